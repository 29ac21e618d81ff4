#pragma once

// The encoders of the image formats, one for each row of kImageFormats, into
// a MemoryFile (emptied first); on failure reason says why.
#include "file_output.h"
#include "image_formats.h"

#include <SDL.h>

#include <string>

// The 8-bit image as an indexed PNG, its palette as PLTE.
bool encodePng(SDL_Surface* image, MemoryFile& file, std::string& reason);

// The image as SDL's BMP writer writes it.
bool encodeBmp(SDL_Surface* image, MemoryFile& file, std::string& reason);

// The image in format.
bool encodeImage(SDL_Surface* image, ImageFormat format, MemoryFile& file, std::string& reason);
