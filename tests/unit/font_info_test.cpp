// -info's facts computed in this process for DejaVu Sans: every key of the
// table in its order, the values the libraries give, the text's characters.
#include "font_info.h"

#include "font.h"
#include "shutdown.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Fact {
    std::string key, value;
};

// Splits each line at its first ": ", so a value may hold that separator but a key may not.
std::vector<Fact> factsOf(const std::string& text) {
    std::vector<Fact> facts;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(": ");
        facts.push_back({line.substr(0, colon), line.substr(colon + 2)});
    }
    return facts;
}

// Opens the face as a run does, its file read first. A fatal failure in SetUp keeps the test's
// body from running.
class FontFacts : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        options_.fontPath = SANS_FONT;
        options_.pointSize = 18;
        readFontFile(SANS_FONT);
        font_ = openFontFace(SANS_FONT, 18, 0);
        ASSERT_NE(font_, nullptr);
    }
    void TearDown() override {
        // What the run's shutdown would release.
        TTF_CloseFont(font_);
        // After the font is closed, since an open face may still read from the file's mapping, and
        // before the library itself is shut down.
        releaseFontResources();
        TTF_Quit();
    }
    PreviewOptions options_;
    TTF_Font* font_ = nullptr;
};

TEST_F(FontFacts, EveryKeyInTheTablesOrderWithTheLibrariesValues) {
    options_.encoding = TextEncoding::Utf8;
    options_.shape = true;  // and its key
    // Characters of 1, 3, 4 and 3 bytes: the count of 4 expected below is of code points, not of
    // the 11 bytes or 5 UTF-16 units.
    options_.textArg =
        "A\xe2\x82\xac\xf0\x9f\x98\x80\xe5\xad\x97";  // A, euro, an emoji, a CJK ideograph
    const std::vector<Fact> facts = factsOf(fontFactsText(font_, options_));
    std::vector<std::string> keys;
    for (const Fact& f : facts) {
        // Keys that carry a number or a name are folded to the placeholder the table lists them
        // under.
        std::string key = f.key.rfind("face ", 0) == 0    ? "face <n>"
                          : f.key.rfind("block ", 0) == 0 ? "block <name>"
                                                          : f.key;
        // Only neighbours are merged, so a key that turns up again out of its place still fails
        // the comparison.
        if (keys.empty() || keys.back() != key) keys.push_back(key);
    }
    std::vector<std::string> table;
    for (const InfoKey& k : infoKeys()) table.push_back(k.name);
    EXPECT_EQ(keys, table);
    auto value = [&](const std::string& key) {
        for (const Fact& f : facts)
            if (f.key == key) return f.value;
        // A key not found yields a text naming it, which the failed expectation then prints.
        return "<no " + key + ">";
    };
    EXPECT_EQ(value("faces"), "1");
    EXPECT_EQ(value("face 0"),
              std::string(TTF_FontFaceFamilyName(font_)) + " " + TTF_FontFaceStyleName(font_));
    EXPECT_EQ(value("family"), "DejaVu Sans");
    EXPECT_EQ(value("format"), "TrueType");
    EXPECT_EQ(value("fixed width"), "no");
    EXPECT_EQ(value("height"), std::to_string(TTF_FontHeight(font_)));
    EXPECT_EQ(value("line skip"), std::to_string(TTF_FontLineSkip(font_)));
    EXPECT_EQ(value("text"), "4 characters");
    EXPECT_EQ(value("missing"), "U+5B57");
    // Only the start is compared; the rest of the shaped line is left open.
    EXPECT_EQ(value("shaped").rfind("[A=0|Euro=1|", 0), 0u) << value("shaped");
    EXPECT_EQ(value("not drawable"), "none");  // the views draw every plane
    // The block's 128 codes less 32 controls and DEL leave 95.
    EXPECT_EQ(value("block Basic Latin"), "95 of 128");
}

}  // namespace
