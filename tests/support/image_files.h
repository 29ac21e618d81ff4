#pragma once

// Image files read back as the pixels they show, by decoders the program does
// not use for writing them (libpng's reader, SDL's BMP loader).
#include "image_formats.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct DecodedImage {
    std::string error;  // empty when the file was read
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
    bool indexed = false;          // a PNG colour-mapped image, or a BMP of 8 bits a pixel
    int paletteSize = 0;
};

DecodedImage readPng(const std::string& path);
DecodedImage readBmp(const std::string& path);

// A reader of each format of the program's table, and the first bytes its files
// begin with. A format the tests have no reader of reads as an error naming it,
// so that a format added to the table without one fails the tests that write it.
struct FormatReader {
    const char* name;  // as the table names the format
    const char* signature;
    DecodedImage (*read)(const std::string&);
};
const FormatReader* readerOf(ImageFormat format);
DecodedImage readImage(ImageFormat format, const std::string& path);

// image as a view's frame shows it: blitted onto an 8-bit surface with the
// frame's palette from fg to bg, as the program draws it, then in 0xRRGGBB.
struct SDL_Surface;
struct SDL_Color;
DecodedImage shownInFrame(SDL_Surface* image, SDL_Color fg, SDL_Color bg);

// Where part stands in whole at or below row from; {-1, -1} where nowhere.
std::pair<int, int> findIn(const DecodedImage& whole, const DecodedImage& part, int from);
