#pragma once

// The image formats -o writes, chosen by the file name's ending: one row each,
// read by the option parsing, --help, the messages, the encoders and the tests.
#include <array>
#include <cstddef>
#include <optional>
#include <string>

enum class ImageFormat { Png, Bmp };

struct ImageFormatRow {
    ImageFormat format;
    const char* ending;  // lower case; matched in either case
    const char* name;
};

// In ImageFormat's order: a format's row is kImageFormats[int(format)].
inline constexpr ImageFormatRow kImageFormats[] = {
    {ImageFormat::Png, ".png", "PNG"},
    {ImageFormat::Bmp, ".bmp", "BMP"},
};
inline constexpr size_t kImageFormatCount = sizeof kImageFormats / sizeof kImageFormats[0];

constexpr bool rowsInFormatOrder() {
    for (size_t i = 0; i < kImageFormatCount; ++i)
        if (static_cast<size_t>(kImageFormats[i].format) != i) return false;
    return true;
}
static_assert(rowsInFormatOrder(), "kImageFormats lists each ImageFormat once, in order");

namespace image_formats_detail {

constexpr size_t length(const char* text) {
    size_t n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

constexpr size_t valueNameSize() {
    size_t size = sizeof "<file>";  // its zero included
    for (const ImageFormatRow& row : kImageFormats) size += length(row.ending) + 1;
    return size - 1;  // one separator fewer than endings
}

constexpr std::array<char, valueNameSize()> valueName() {
    std::array<char, valueNameSize()> text = {};
    size_t at = 0;
    for (const char c : "<file>")
        if (c != '\0') text[at++] = c;
    for (size_t i = 0; i < kImageFormatCount; ++i) {
        if (i > 0) text[at++] = '|';
        for (const char* c = kImageFormats[i].ending; *c != '\0'; ++c) text[at++] = *c;
    }
    return text;
}

}  // namespace image_formats_detail

// -o's value as the usage line and the help name it: "<file>.png|.bmp".
inline constexpr std::array<char, image_formats_detail::valueNameSize()> kImageFileValueName =
    image_formats_detail::valueName();

// The format whose ending name has (in either case, after at least one other
// character); none when no row's.
std::optional<ImageFormat> imageFormatOf(const char* name);

// The endings, joined by separator, the last two by lastSeparator
// (".png|.bmp"; ".png or .bmp").
std::string imageEndings(const char* separator, const char* lastSeparator);
