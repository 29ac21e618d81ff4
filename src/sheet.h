#pragma once

// -sheet: a contact sheet of many fonts, a tile per face: its label above
// its text as its preview draws it, in pages where SDL cannot hold one.
#include "composition.h"
#include "options.h"

#include <string>
#include <vector>

// The point size of a sheet that names none.
constexpr int kSheetPointSize = 24;

// The widest tile, and how wide a sheet may stand.
constexpr int kMaxTileWidth = 1024;
constexpr int kMaxSheetWidth = 4096;

// Whether a file's name ends as a font file's (.ttf, .otf, .ttc, .otc, .otb,
// .pfb, .pfa, .t1, .pcf, .pcf.gz, .bdf, .woff, .woff2), case aside.
bool namedAsFont(const std::string& path);

// Where the tiles of a sheet stand: columns across within kMaxSheetWidth,
// rows down, pages of at most the rows SDL addresses.
struct SheetLayout {
    int columns = 1;
    int rowsPerPage = 1;
    int pages = 1;
    int tileWidth = 0;
    int tileHeight = 0;
};
SheetLayout layoutSheet(size_t tiles, ImageSize tile, int top);

// The page's file for -o's name: the name itself for a sheet of one page,
// else name-<page>.<ending> (sheet.png: sheet-1.png, sheet-2.png).
std::string pageFile(const std::string& name, int page, int pages);

// The whole run. Returns its status (0 when any tile was drawn, 2 when
// none), or ends the run.
int runSheet(const PreviewOptions& options);
