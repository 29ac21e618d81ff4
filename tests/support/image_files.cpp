/*
 * Brings PNG files, BMP files and SDL surfaces to one form, 0xRRGGBB pixels row by row, so that
 * images from different sources can be compared directly. readImage finds the decoder through the
 * reader table, shownInFrame gives the same form for a surface as drawn in a palette frame, and
 * findIn looks for one such image inside another. A file that cannot be read comes back with error
 * set and no pixels.
 */
#include "image_files.h"

#include "screen.h"

#include <SDL.h>
#include <png.h>

#include <cstring>

DecodedImage readPng(const std::string& path) {
    DecodedImage out;
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified reader expects a zeroed structure with its version filled in before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        out.error = image.message;
        return out;
    }
    // The file's own format has to be noted here, because the assignment of PNG_FORMAT_RGB below
    // overwrites the colour-map flag.
    out.indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    out.paletteSize = static_cast<int>(image.colormap_entries);
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, so the loop below can walk the buffer three
    // bytes at a time: 0x12, 0x34, 0x56 become 0x123456.
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        out.error = image.message;
        return out;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        out.pixels.push_back((uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2]);
    return out;
}

DecodedImage readBmp(const std::string& path) {
    DecodedImage out;
    SDL_Surface* image = SDL_LoadBMP(path.c_str());
    if (image == nullptr) {
        out.error = SDL_GetError();
        return out;
    }
    out.width = image->w;
    out.height = image->h;
    const SDL_PixelFormat* format = image->format;
    out.indexed = format->BitsPerPixel == 8 && format->palette != nullptr;
    out.paletteSize = out.indexed ? format->palette->ncolors : 0;
    SDL_LockSurface(image);
    for (int y = 0; y < image->h; ++y) {
        // Rows are found by pitch, not by width, as they can be padded: 5 pixels of 3 bytes take
        // 15 bytes, but SDL rounds the row up to 16.
        const auto* row = static_cast<const Uint8*>(image->pixels) + y * image->pitch;
        for (int x = 0; x < image->w; ++x) {
            Uint32 value = 0;
            // Copying just the pixel's own bytes avoids an unaligned read and, for 3-byte pixels,
            // a read beyond the last one. The bytes not copied stay 0.
            std::memcpy(&value, row + x * format->BytesPerPixel, format->BytesPerPixel);
            Uint8 r, g, b;
            SDL_GetRGB(value, image->format, &r, &g, &b);
            out.pixels.push_back((uint32_t{r} << 16) | (uint32_t{g} << 8) | b);
        }
    }
    SDL_UnlockSurface(image);
    SDL_FreeSurface(image);
    return out;
}

namespace {

const FormatReader kReaders[] = {{"PNG", "\x89PNG\r\n\x1a\n", readPng}, {"BMP", "BM", readBmp}};

}  // namespace

// The enum value is used as an index into kImageFormats, so both must keep the same order. The
// reader is then matched by name, and null means that none has that name.
const FormatReader* readerOf(ImageFormat format) {
    const std::string name = kImageFormats[static_cast<size_t>(format)].name;
    for (const FormatReader& reader : kReaders)
        if (name == reader.name) return &reader;
    return nullptr;
}

DecodedImage readImage(ImageFormat format, const std::string& path) {
    const FormatReader* reader = readerOf(format);
    if (reader != nullptr) return reader->read(path);
    DecodedImage none;
    none.error = std::string("no reader of ") + kImageFormats[static_cast<size_t>(format)].name +
                 " in the tests";
    return none;
}

DecodedImage shownInFrame(SDL_Surface* image, SDL_Color fg, SDL_Color bg) {
    DecodedImage shown;
    SDL_Surface* frame = SDL_CreateRGBSurface(SDL_SWSURFACE, image->w, image->h, 8, 0, 0, 0, 0);
    const GradientPalette palette = buildGradientPalette(fg, bg);
    // The palette has to be set before the fill and the blit, since both choose their indices from
    // the frame's colours.
    SDL_SetColors(frame, const_cast<SDL_Color*>(palette.data()), 0, 256);
    SDL_FillRect(frame, nullptr, SDL_MapRGB(frame->format, bg.r, bg.g, bg.b));
    SDL_BlitSurface(image, nullptr, frame, nullptr);
    shown.width = image->w;
    shown.height = image->h;
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x) {
            // The frame holds indices, which are turned back into colours through the same palette
            // it was given.
            const SDL_Color c = palette[static_cast<Uint8*>(frame->pixels)[y * frame->pitch + x]];
            shown.pixels.push_back(static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b);
        }
    SDL_FreeSurface(frame);
    return shown;
}

// Scans from the top down and from left to right, so the topmost match wins, then the leftmost.
// from must not be negative, as it goes into the pixel index. A part larger than whole is never
// found, while an empty one, such as a failed read, matches at once at {0, from}.
std::pair<int, int> findIn(const DecodedImage& whole, const DecodedImage& part, int from) {
    for (int y = from; y + part.height <= whole.height; ++y)
        for (int x = 0; x + part.width <= whole.width; ++x) {
            bool same = true;
            // The first differing pixel ends both inner loops, which keeps the search over all
            // positions cheap.
            for (int py = 0; same && py < part.height; ++py)
                for (int px = 0; same && px < part.width; ++px)
                    same = whole.pixels[static_cast<size_t>(y + py) * whole.width + x + px] ==
                           part.pixels[static_cast<size_t>(py) * part.width + px];
            if (same) return {x, y};
        }
    return {-1, -1};
}
