// The bare baseline of -info: the same library calls on the same mapping of
// the file (the chosen face opened by the font library, every other by
// FreeType for its names, the chosen one by FreeType for its facts and its
// character maps, walked), printed
// plainly, with none of fontglance's checks, cleaning or block table.
// Usage: bare_info <font> [index]
#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <ft2build.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_TABLES_H

#include <cstdio>
#include <cstdlib>

namespace {

// The stream reads straight from the caller's memory without copying it, so the mapping must
// outlive the font. The 1 hands the stream to the font library to close, though the memory stays
// the caller's. The height, ascent, descent and line skip printed later are those of 18 pt.
TTF_Font* openFace(void* data, off_t size, long index) {
    return TTF_OpenFontIndexRW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, 18, index);
}

// Counts the codes from first to last, both included, in whichever character map is selected on
// the face. FreeType reports the end of the map with glyph 0.
long walk(FT_Face face, FT_ULong first, FT_ULong last) {
    long count = 0;
    FT_UInt glyph = 0;
    // The walk starts at the map's first code, not at first: with first 0x10000, a code such as
    // 0x41 is visited but adds 0.
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0 && code <= last;
         code = FT_Get_Next_Char(face, code, &glyph))
        count += code >= first;
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const long index = argc > 2 ? std::atol(argv[2]) : 0;
    const int fd = open(argv[1], O_RDONLY);
    struct stat st = {};
    if (fd < 0 || fstat(fd, &st) != 0) return 2;
    // The mapping stays valid after the descriptor is closed.
    void* data = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (data == MAP_FAILED) return 2;
    SDL_Init(0);
    TTF_Init();
    TTF_Font* font = openFace(data, st.st_size, index);
    if (font == nullptr) return 2;
    std::printf("file: %s\nfaces: %ld\n", argv[1], TTF_FontFaces(font));
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return 2;
    for (long i = 0; i < TTF_FontFaces(font); ++i) {
        if (i == index) {
            std::printf("face %ld: %s %s\n", i, TTF_FontFaceFamilyName(font),
                        TTF_FontFaceStyleName(font));
            continue;
        }
        FT_Face other = nullptr;
        // A face that cannot be opened is left out of the list, and the run goes on.
        if (FT_New_Memory_Face(library, static_cast<FT_Byte*>(data), st.st_size, i, &other) != 0)
            continue;
        std::printf("face %ld: %s %s\n", i, other->family_name, other->style_name);
        FT_Done_Face(other);
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, static_cast<FT_Byte*>(data), st.st_size, index, &face) != 0)
        return 2;
    // Null for a font without this table, and the revision then prints as 0. Otherwise it prints
    // as the raw 16.16 value, so 1.0 shows as 65536.
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    std::printf("postscript name: %s\nformat: %s\nrevision: %ld\nglyphs: %ld\n",
                FT_Get_Postscript_Name(face), FT_Get_Font_Format(face),
                head != nullptr ? head->Font_Revision : 0L, face->num_glyphs);
    FT_MM_Var* variation = nullptr;
    if (FT_HAS_MULTIPLE_MASTERS(face) && FT_Get_MM_Var(face, &variation) == 0) {
        std::printf("axes: %u\n", variation->num_axis);
        FT_Done_MM_Var(library, variation);
    }
    std::printf("fixed width: %d\nheight: %d\nascent: %d\ndescent: %d\nline skip: %d\n",
                TTF_FontFaceIsFixedWidth(font), TTF_FontHeight(font), TTF_FontAscent(font),
                TTF_FontDescent(font), TTF_FontLineSkip(font));
    // Without a (3, 1) map the one FreeType selected on opening stays, which may reach past
    // U+FFFF; hence the upper bound in the walk below.
    for (FT_Int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]->platform_id == 3 && face->charmaps[i]->encoding_id == 1)
            FT_Set_Charmap(face, face->charmaps[i]);
    std::printf("characters: %ld\n", walk(face, 0, 0xFFFF));
    // Stays 0 when no (3, 10) map can be selected. This comes after the first count because it
    // changes the selected map.
    long above = 0;
    for (FT_Int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]->platform_id == 3 && face->charmaps[i]->encoding_id == 10 &&
            FT_Set_Charmap(face, face->charmaps[i]) == 0)
            above = walk(face, 0x10000, 0x10FFFF);
    std::printf("characters above U+FFFF: %ld\n", above);
    // Both the font and the face read from the mapping, so they are closed before it is unmapped.
    TTF_CloseFont(font);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    munmap(data, static_cast<size_t>(st.st_size));
    TTF_Quit();
    SDL_Quit();
    return 0;
}
