/*
 * Checks that a file name's ending picks the image format and that the texts listing the endings
 * follow the same table. Both tests walk kImageFormats, so a new row is covered at once, except in
 * the literal ".png|.bmp" at the end, which must be changed by hand.
 */
#include "image_formats.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// toupper is undefined for a negative char, hence the step through unsigned char.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(ImageFormats, EachRowsEndingNamesItsFormatInEitherCase) {
    for (const ImageFormatRow& row : kImageFormats) {
        SCOPED_TRACE(row.ending);
        for (const std::string& name :
             {"a" + std::string(row.ending), "dir.x/A" + upper(row.ending),
              "-" + std::string(row.ending)})
            EXPECT_EQ(imageFormatOf(name.c_str()), row.format) << name;
        // The ending alone, and the ending not at the end, name no file of it.
        EXPECT_EQ(imageFormatOf(row.ending), std::nullopt);
        EXPECT_EQ(imageFormatOf(("a" + std::string(row.ending) + ".txt").c_str()), std::nullopt);
    }
    // "a.png." closes with a dot and "apng" has none before its png: the whole ending, dot
    // included, must end the name.
    for (const char* name : {"a", "a.", "a.jpeg", "a.png.", "apng", ""})
        EXPECT_EQ(imageFormatOf(name), std::nullopt) << name;
}

TEST(ImageFormats, HelpAndMessagesListTheTablesEndings) {
    std::string bars, words;
    // With two rows bars is ".png|.bmp" and words ".png or .bmp"; a comma would appear only from
    // three rows on.
    for (size_t i = 0; i < kImageFormatCount; ++i) {
        bars += (i > 0 ? "|" : "") + std::string(kImageFormats[i].ending);
        words += (i == 0                       ? ""
                  : i + 1 == kImageFormatCount ? " or "
                                               : ", ") +
                 std::string(kImageFormats[i].ending);
    }
    EXPECT_EQ(std::string(kImageFileValueName.data()), "<file>" + bars);
    EXPECT_EQ(imageEndings("|", "|"), bars);
    EXPECT_EQ(imageEndings(", ", " or "), words);
    EXPECT_EQ(std::string(kImageFileValueName.data()), "<file>.png|.bmp");  // as the man page says
}

}  // namespace
