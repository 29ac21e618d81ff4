/*
 * Looks up an image format by a file name's ending and lists the endings for messages, both from
 * kImageFormats.
 */
#include "image_formats.h"

#include <strings.h>

#include <cstring>

std::optional<ImageFormat> imageFormatOf(const char* name) {
    const size_t length = std::strlen(name);
    for (const ImageFormatRow& row : kImageFormats) {
        const size_t ending = std::strlen(row.ending);
        // An ending alone names no file.
        if (length > ending && strcasecmp(name + length - ending, row.ending) == 0)
            return row.format;
    }
    return std::nullopt;
}

std::string imageEndings(const char* separator, const char* lastSeparator) {
    std::string text;
    for (size_t i = 0; i < kImageFormatCount; ++i) {
        // With two rows, i = 1 is already the last, so only lastSeparator appears: ".png or .bmp".
        if (i > 0) text += i + 1 == kImageFormatCount ? lastSeparator : separator;
        text += kImageFormats[i].ending;
    }
    return text;
}
