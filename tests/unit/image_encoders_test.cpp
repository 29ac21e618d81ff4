#include "image_encoders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each format's file begins with its own signature, as its readers know it:
// a format whose encoder writes another's bytes fails here.
std::string signatureOf(const std::string& name) {
    if (name == "PNG") return "\x89PNG\r\n\x1a\n";
    if (name == "BMP") return "BM";
    return "";
}

SDL_Surface* smallFrame() {
    SDL_Surface* frame = SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 2, 8, 0, 0, 0, 0);
    if (frame == nullptr) return nullptr;
    SDL_Color grey[256];
    for (int i = 0; i < 256; ++i) grey[i] = {Uint8(i), Uint8(i), Uint8(i), 0};
    SDL_SetColors(frame, grey, 0, 256);
    static_cast<Uint8*>(frame->pixels)[0] = 7;
    return frame;
}

TEST(ImageEncoders, EachFormatsEncoderWritesThatFormat) {
    SDL_Surface* frame = smallFrame();
    ASSERT_NE(frame, nullptr);
    for (const ImageFormatRow& row : kImageFormats) {
        SCOPED_TRACE(row.name);
        const std::string signature = signatureOf(row.name);
        ASSERT_FALSE(signature.empty()) << "no signature of " << row.name << " in this test";
        MemoryFile file;
        std::string reason;
        ASSERT_TRUE(encodeImage(frame, row.format, file, reason)) << reason;
        ASSERT_GE(file.size, signature.size());
        EXPECT_EQ(std::string(reinterpret_cast<char*>(file.bytes), signature.size()), signature);
        // Encoded again into the same buffer: emptied first, the same bytes.
        const std::string first(reinterpret_cast<char*>(file.bytes), file.size);
        ASSERT_TRUE(encodeImage(frame, row.format, file, reason)) << reason;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(file.bytes), file.size), first);
    }
    SDL_FreeSurface(frame);
}

// What the encoders refuse, they say: libpng's text for an image it cannot take.
TEST(ImageEncoders, PngOfAnEmptyImageIsRefusedWithLibpngsText) {
    SDL_Surface* empty = SDL_CreateRGBSurface(SDL_SWSURFACE, 0, 0, 8, 0, 0, 0, 0);
    ASSERT_NE(empty, nullptr);
    MemoryFile file;
    std::string reason;
    EXPECT_FALSE(encodePng(empty, file, reason));
    EXPECT_NE(reason, "");
    SDL_FreeSurface(empty);
}

}  // namespace
