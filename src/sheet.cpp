/*
 * Draws a contact sheet, one labelled tile for each face of the fonts found in a directory, a list
 * or a single file. The run first gathers the candidate files, then opens and measures their
 * faces, because the largest tile decides the grid that all pages share. Only then does it build a
 * frame of draw steps for each page and hand it to showView. Fonts are closed after measuring and
 * opened again to draw, so the steps refer back to the files and tiles by pointer, and both lists
 * must stay unchanged until the last page is shown.
 */
#include "sheet.h"

#include "font.h"
#include "font_facts.h"
#include "frame.h"
#include "interface_font.h"
#include "sample_text.h"
#include "shutdown.h"
#include "standard_streams.h"
#include "text_encoding.h"
#include "unicode_coverage.h"
#include "view.h"
#include "view_text.h"
#include "workers.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kMargin = 4;
constexpr int kGap = 8;  // between tiles, and under a tile's label
// A tile is worth this many of a grid's cells to the workers.
constexpr long kCellsPerTile = 64;

// The font library's faces are made and freed one at a time, whichever
// worker opens its tile's font.
std::mutex& facesInMaking() {
    // Being local and static, the mutex is constructed once even when several workers arrive
    // together, and they all share it.
    static std::mutex m;
    return m;
}

}  // namespace

// Compares endings without regard to case, so "A.TTF" counts. The path must be longer than the
// ending, so a bare ".ttf" does not. Going through unsigned char keeps tolower defined for bytes
// above 127.
bool namedAsFont(const std::string& path) {
    std::string name;
    for (const char c : path)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* ending : {".ttf", ".otf", ".ttc", ".otc", ".otb", ".pfb", ".pfa", ".t1",
                               ".pcf", ".pcf.gz", ".bdf", ".woff", ".woff2"}) {
        const std::string e = ending;
        if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0)
            return true;
    }
    return false;
}

// Sizes the grid from the largest tile, with top being the height taken above the first row. Zero
// tiles still give one column and one page, so later divisions have no zero divisor.
SheetLayout layoutSheet(size_t tiles, ImageSize tile, int top) {
    SheetLayout l;
    l.tileWidth = std::max(1, std::min(tile.width, kMaxTileWidth));
    l.tileHeight = std::max(1, tile.height);
    // A row of n tiles has n - 1 gaps, so one gap is added to the room before dividing by tile
    // plus gap. With 1000 pixels of sheet and tiles of 240, (1000 - 8 + 8) / 248 gives 4 columns,
    // which take 992 pixels.
    const int across = (kMaxSheetWidth - 2 * kMargin + kGap) / (l.tileWidth + kGap);
    l.columns = std::max(1, std::min<int>(across, static_cast<int>(std::max<size_t>(1, tiles))));
    l.rowsPerPage = std::max(1, (kMaxFrameSide - top - kMargin + kGap) / (l.tileHeight + kGap));
    // Rounds up, as the page count below does: 10 tiles in 4 columns make 13 / 4 = 3 rows, and at
    // 2 rows a page those make 2 pages.
    const size_t rows = (tiles + l.columns - 1) / l.columns;
    l.pages = std::max<int>(1, static_cast<int>((rows + l.rowsPerPage - 1) / l.rowsPerPage));
    return l;
}

// Puts the page number before the ending: page 2 of "out/a.png" is "out/a-2.png". A single page
// keeps the name as given.
std::string pageFile(const std::string& name, int page, int pages) {
    if (pages <= 1) return name;
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    // A dot in a directory's name is no ending, so "out.d/sheet" becomes "out.d/sheet-2".
    const bool ending = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = ending ? name.substr(0, dot) : name;
    return stem + "-" + std::to_string(page) + (ending ? name.substr(dot) : "");
}

namespace {

// A file of the sheet: its path, as shown (from where), and whether listed
// or named as a font (so that one that does not open is a tile saying so).
struct SheetFile {
    std::string path;
    // For a directory this is the path below it; for a list or a single font it is the path as
    // given.
    std::string shown;
};

// A tile: its face, label, text and what was measured of it.
struct Tile {
    // Index into runSheet's list of accepted files, not into its candidates, which may include
    // files passed over.
    size_t file = 0;
    long face = 0;
    std::string label;
    std::string failure;         // where the face does not open or draw: why, its tile says so
    std::string text;            // the text it draws (UTF-8 where -autotext chose it)
    std::vector<long> instance;  // -var's coordinates for its face
    // Set when text replaces the run's own text for this tile; tileOptions then passes it on as
    // UTF-8.
    bool chosen = false;
    // How many characters of the text drawn the face does not provide.
    size_t missing = 0;
    // Beneath the label goes either the text or the failure, so one of the last two sizes counts
    // for the layout.
    ImageSize labelSize, textSize, failureSize;
};

// More files than any font collection has (a walk from /, a device, an
// endless pipe) are refused before they fill memory, as is a line no path
// can be.
constexpr size_t kMostFiles = 100000;
constexpr long kMostListBytes = 16L << 20;
constexpr size_t kLongestListedPath = 4096;
constexpr const char* kTooManyFiles = "a sheet takes at most 100000 files";

// Every file under dir, recursively, up to one past kMostFiles, each directory once (a link
// followed, never round a loop).
void walk(const std::string& dir, const std::string& shownDir,
          std::set<std::pair<dev_t, ino_t>>& seen, std::vector<SheetFile>& files) {
    struct stat s;
    // stat follows links, so a link back to a visited directory yields a device and inode already
    // in seen, and the walk stops there.
    if (stat(dir.c_str(), &s) != 0 || !seen.insert({s.st_dev, s.st_ino}).second) return;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        report("Couldn't read the directory %s: %s\n", oneLine(dir.c_str()).c_str(),
               std::strerror(errno));
        return;
    }
    // The names are collected and the directory closed before descending, so a deep tree does not
    // hold a directory open at each level.
    std::vector<std::string> names;
    while (const dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    closedir(d);
    // readdir promises no order; sorting keeps the tiles in the same order from run to run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // Stops once there are 100001 files, one past the limit, which is how filesOf tells too
        // many from exactly enough. The callers up the recursion stop at the same test.
        if (files.size() > kMostFiles) return;
        const std::string path = dir + "/" + name;
        const std::string shown = shownDir.empty() ? name : shownDir + "/" + name;
        struct stat entry;
        // A dangling link, or an entry gone since it was read, is passed over silently.
        if (stat(path.c_str(), &entry) != 0) continue;
        if (S_ISDIR(entry.st_mode))
            walk(path, shown, seen, files);
        else if (S_ISREG(entry.st_mode))
            files.push_back({path, shown});
    }
}

// One path a line, from the list shown as `shown` in messages.
std::vector<SheetFile> readList(std::FILE* in, const std::string& shown) {
    std::vector<SheetFile> files;
    std::string line;
    long bytes = 0;
    // Ends the run through fail, so the loop below does not go on after a refusal.
    const auto refuse = [&shown](const char* why) {
        fail(kStatusFailed, "Couldn't read %s: %s\n", oneLine(shown.c_str()).c_str(), why);
    };
    // c is an int so that a byte of 0xFF is not mistaken for EOF.
    for (int c; (c = std::getc(in)) != EOF;) {
        if (++bytes > kMostListBytes) refuse("a list of fonts is at most 16 MiB");
        if (c != '\n') {
            line += static_cast<char>(c);
            if (line.size() > kLongestListedPath) refuse("a line is longer than any path");
            continue;
        }
        // Blank lines are skipped. The line serves as both the path to open and the path shown.
        if (!line.empty()) files.push_back({line, line});
        if (files.size() > kMostFiles) refuse(kTooManyFiles);
        line.clear();
    }
    // getc returns EOF for a read error too, so a list cut short by one is refused instead of
    // passing as complete.
    if (std::ferror(in)) refuse(std::strerror(errno));
    // Takes a last line that has no newline after it.
    if (!line.empty()) files.push_back({line, line});
    return files;
}

// The files the sheet is of, and whether each was listed or found in a
// directory (where one that is not named as a font is tried, and passed over
// when FreeType does not open it).
std::vector<SheetFile> filesOf(const char* where, bool& found) {
    // Set to true for a directory alone. A file from a list or named directly was asked for, so if
    // it does not open it gets a tile instead of being passed over.
    found = false;
    if (std::strcmp(where, "-") == 0) return readList(stdin, "standard input");
    struct stat s;
    if (stat(where, &s) != 0)
        fail(kStatusFailed, "Couldn't read %s: %s\n", oneLine(where).c_str(), std::strerror(errno));
    if (S_ISDIR(s.st_mode)) {
        found = true;
        std::set<std::pair<dev_t, ino_t>> seen;
        std::vector<SheetFile> files;
        walk(where, "", seen, files);
        if (files.size() > kMostFiles)
            fail(kStatusFailed, "Couldn't read %s: %s\n", oneLine(where).c_str(), kTooManyFiles);
        return files;
    }
    // The name alone decides: a path with a font's ending is the one font, and any other file is
    // read as a list of paths.
    if (namedAsFont(where)) return {{where, where}};
    std::FILE* list = std::fopen(where, "re");
    if (list == nullptr)
        fail(kStatusFailed, "Couldn't read %s: %s\n", oneLine(where).c_str(), std::strerror(errno));
    std::vector<SheetFile> files = readList(list, where);
    std::fclose(list);
    return files;
}

// A render cut at the tile's edge, never scaled.
Rendered cutTo(Rendered r, int width) {
    // Takes over r.image: the caller gets back the same surface when it fits, or a new one after
    // the old is freed. A failed render passes through with its reason.
    if (r.image == nullptr || r.image->w <= width) return r;
    SDL_Surface* cut = SDL_CreateRGBSurface(SDL_SWSURFACE, width, r.image->h, 8, 0, 0, 0, 0);
    if (cut == nullptr) {
        SDL_FreeSurface(r.image);
        return {nullptr, SDL_GetError()};
    }
    // The pixels are copied as palette indices, so the cut surface needs the same palette to show
    // the same colours.
    SDL_SetColors(cut, r.image->format->palette->colors, 0, r.image->format->palette->ncolors);
    // Keeps a transparent background transparent, with index 0 as the key.
    if (r.image->flags & SDL_SRCCOLORKEY) SDL_SetColorKey(cut, SDL_SRCCOLORKEY, 0);
    // Copies row by row because the two surfaces can differ in pitch; at 8 bits a pixel, width is
    // also the number of bytes.
    for (int y = 0; y < r.image->h; ++y)
        std::memcpy(static_cast<Uint8*>(cut->pixels) + y * cut->pitch,
                    static_cast<Uint8*>(r.image->pixels) + y * r.image->pitch, width);
    SDL_FreeSurface(r.image);
    return {cut, ""};
}

// The tile's own run: its face, at the sheet's size, with its text.
PreviewOptions tileOptions(const PreviewOptions& options, const SheetFile& file, const Tile& t) {
    // The copy points into file.path and, for a chosen text, t.text, so both must outlive it and
    // stay unmodified while it is in use.
    PreviewOptions o = options;
    o.fontPath = file.path.c_str();
    o.faceIndex = t.face;
    if (t.chosen) {
        o.textArg = t.text.c_str();
        o.encoding = TextEncoding::Utf8;
        o.textChosen = true;
    }
    return o;
}

}  // namespace

int runSheet(const PreviewOptions& given) {
    PreviewOptions options = given;
    // Without a size on the command line, a sheet uses its own default instead of the preview's.
    if (options.sizeArg == nullptr) options.pointSize = kSheetPointSize;
    requireLoadablePointSize(options);
    lookUpInterfaceFontAhead();
    bool inDirectory = false;
    const std::vector<SheetFile> candidates = filesOf(options.sheetWhere, inDirectory);
    FT_Library freetype = nullptr;
    if (FT_Init_FreeType(&freetype) != 0)
        fail(kStatusFailed, "Couldn't read the font's facts: FreeType would not start\n");
    runResources().sheetFreetype = freetype;

    // Each file's faces, measured: the label, and the text as its preview draws it.
    std::vector<SheetFile> files;
    std::vector<Tile> tiles;
    long notFonts = 0;
    openLettering(options);
    const std::vector<char32_t> givenText = sampleTextCharacters(options);
    for (const SheetFile& candidate : candidates) {
        // Only a regular file is opened: a FIFO would wait for a writer.
        struct stat s;
        const bool found = stat(candidate.path.c_str(), &s) == 0;
        // Read straight after stat, before another call can change errno.
        const std::string unfound = found ? "not a regular file" : std::strerror(errno);
        const bool regular = found && S_ISREG(s.st_mode);
        FT_Face face = nullptr;
        // Index -1 asks FreeType just to recognise the file and count its faces; the handle it
        // returns still has to be released.
        const FT_Error error = regular ? FT_New_Face(freetype, candidate.path.c_str(), -1, &face)
                                       : FT_Err_Cannot_Open_Resource;
        // A stray file in a directory is merely counted, but one with a font's ending goes on to a
        // tile that gives the error.
        if (error != 0 && inDirectory && !namedAsFont(candidate.path)) {
            ++notFonts;
            continue;
        }
        files.push_back(candidate);
        const size_t file = files.size() - 1;
        if (error != 0) {
            const std::string why = regular ? formatted("FreeType error %d", error) : unfound;
            report("Couldn't open %s: %s; its tile says so\n",
                   oneLine(candidate.path.c_str()).c_str(), why.c_str());
            Tile t;
            // A file that does not open has no face count, so it gets a single tile, labelled by
            // its path alone.
            t.file = file;
            t.label = oneLine(candidate.shown.c_str());
            t.failure = "not opened: " + why;
            tiles.push_back(t);
            continue;
        }
        const long faces = std::min<long>(face->num_faces, kMaxFaceIndex + 1);
        FT_Done_Face(face);
        for (long index = 0; index < faces; ++index) {
            Tile t;
            t.file = file;
            t.face = index;
            FT_Face f = nullptr;
            // Stays empty when FreeType does not open this face; openFontFace below then decides
            // whether the tile is a failure.
            std::vector<char32_t> provided;
            std::string refused;
            if (FT_New_Face(freetype, candidate.path.c_str(), index, &f) == 0) {
                provided = everyCharacter(f);
                if (!options.axes.empty()) t.instance = instanceOf(f, options, refused);
                // The face's own text is sought only when the given text has characters it lacks.
                // If that comes back empty, chosen stays false and the given text is kept.
                if (options.autoText && !missingCharacters(givenText, provided).empty()) {
                    for (const char32_t c : faceOwnText(f, provided)) t.text += utf8Of(c);
                    t.chosen = !t.text.empty();
                }
                FT_Done_Face(f);
            }
            const std::vector<char32_t> drawn =
                t.chosen ? codePointsOfUnits(utf16Units(*utf8CodePoints(t.text.c_str())))
                         : givenText;
            // Counted against the text this tile draws, which differs from the given one when the
            // face's own was chosen.
            t.missing = missingCharacters(drawn, provided).size();
            const PreviewOptions o = tileOptions(options, candidate, t);
            TTF_Font* font = openFontFace(o.fontPath, o.pointSize, o.faceIndex);
            const std::string shown = oneLine(candidate.shown.c_str());
            if (font == nullptr) {
                t.label = shown;
                t.failure = std::string("not opened: ") + SDL_GetError();
                report("Couldn't open %s: %s; its tile says so\n", shown.c_str(), SDL_GetError());
                tiles.push_back(t);
                continue;
            }
            applyFontOptions(font, o);
            t.label = faceName(font) + ", " + shown;
            std::string why;
            // The instance is set apart from the font, so it has to be in place before measuring,
            // and is set again before the tile is drawn.
            useInstance(t.instance);
            // A face that cannot take -var is a tile that says why.
            if (!refused.empty()) why = refused.substr(0, refused.size() - 1);
            // Skipped when the axes were refused, so that reason stays the one shown.
            if (why.empty()) t.textSize = measureViewText(font, o, why);
            if (!why.empty()) t.failure = (refused.empty() ? "not drawn: " : "") + why;
            TTF_CloseFont(font);
            tiles.push_back(t);
        }
    }
    size_t drawn = 0;
    std::string lines;
    ImageSize tile;
    for (Tile& t : tiles) {
        t.labelSize = measureLabel(t.label);
        if (!t.failure.empty()) t.failureSize = measureLabel(t.failure);
        const ImageSize body = t.failure.empty() ? t.textSize : t.failureSize;
        // The tile grows to the widest and tallest needs of all tiles, failures included. Half a
        // gap separates label from body: a label 13 high over a body of 40 needs 13 + 4 + 40 = 57.
        tile = {std::max({tile.width, t.labelSize.width, body.width}),
                std::max(tile.height, t.labelSize.height + kGap / 2 + body.height)};
        // Failed tiles take up room on the sheet but get no line in the report and do not count as
        // drawn.
        if (!t.failure.empty()) continue;
        ++drawn;
        lines += formatted("%zu/%zu %s face %ld \"%s\" missing %zu\n", t.file + 1, files.size(),
                           oneLine(files[t.file].shown.c_str()).c_str(), t.face,
                           t.label.substr(0, t.label.rfind(", ")).c_str(), t.missing);
    }
    lines += formatted("%zu files, %zu faces drawn, %ld files not fonts\n", files.size(), drawn,
                       notFonts);
    printReportText(lines);
    if (tiles.empty()) {
        report("Couldn't make a sheet: no font file in %s\n",
               std::strcmp(options.sheetWhere, "-") == 0 ? "standard input"
                                                         : oneLine(options.sheetWhere).c_str());
        // Pairs with openLettering on this early way out, as the call near the end does on the
        // normal one.
        closeLettering();
        return kStatusFailed;
    }

    const std::string caption =
        formatted("%s: %zu faces of %zu files", oneLine(options.sheetWhere).c_str(), tiles.size(),
                  files.size());
    const ImageSize captionBox = captionSize(caption);
    const int top = kMargin + captionBox.height + kMargin;
    const SheetLayout layout = layoutSheet(tiles.size(), tile, top);
    // Widened before multiplying, so the product is not computed in int.
    const size_t perPage = static_cast<size_t>(layout.columns) * layout.rowsPerPage;
    // The library's tiles rendered on workers, each opening its own font;
    // a worker's own font (one of the first face's) is only its place in the order.
    std::vector<TTF_Font*> workers;
    // Looks for the first tile the library draws and opens the worker fonts once from it. If there
    // is none, workers stays empty.
    for (const Tile& t : tiles)
        if (t.failure.empty() && libraryDrawsText(tileOptions(options, files[t.file], t))) {
            const PreviewOptions first = tileOptions(options, files[t.file], t);
            workers = openWorkerFonts(
                first, first.pointSize,
                workerCount(options, static_cast<long>(tiles.size()) * kCellsPerTile));
            break;
        }
    int status = kStatusOk;
    for (int page = 1; page <= layout.pages; ++page) {
        // With 12 tiles a page, page 2 covers tiles 12 to 23, or fewer if the tiles run out.
        const size_t first = (page - 1) * perPage;
        const size_t last = std::min(tiles.size(), first + perPage);
        // Counts the rows this page really has, so a last page with few tiles is shorter.
        const size_t rows = (last - first + layout.columns - 1) / layout.columns;
        const int width = std::max(kPreviewWidth, 2 * kMargin + layout.columns * layout.tileWidth +
                                                      (layout.columns - 1) * kGap);
        const int height = std::max(
            kPreviewHeight, top + static_cast<int>(rows) * (layout.tileHeight + kGap) + kMargin);
        PreviewOptions paged = options;
        // Declared inside the loop body because paged.outputPath points into it until showView
        // returns.
        std::string file;
        if (options.outputPath != nullptr) {
            file = pageFile(options.outputPath, page, layout.pages);
            paged.outputPath = file.c_str();
            if (layout.pages > 1) report("Page %d of %d: %s\n", page, layout.pages, file.c_str());
        }
        Frame frame = viewFrame("sheet", width, height);
        frame.workerFonts = workers;
        frame.steps.push_back(labelStep(options, caption, {kMargin, kMargin}));
        for (size_t k = first; k < last; ++k) {
            const Tile& t = tiles[k];
            // Tiles fill row by row: with 4 columns, the tile 6 after the page's first lands in
            // column 2 of row 1, both counted from 0.
            const int x = kMargin + static_cast<int>((k - first) % layout.columns) *
                                        (layout.tileWidth + kGap);
            const int y =
                top + static_cast<int>((k - first) / layout.columns) * (layout.tileHeight + kGap);
            frame.steps.push_back(labelStep(options, t.label, {x, y}));
            const Place body = {x, y + t.labelSize.height + kGap / 2};
            if (!t.failure.empty()) {
                frame.steps.push_back(labelStep(options, t.failure, body));
                continue;
            }
            const PreviewOptions o = tileOptions(options, files[t.file], t);
            const int cut = layout.tileWidth;
            const std::vector<long> instance = t.instance;
            if (libraryDrawsText(o)) {
                // The library's own: on a worker, the face made under the lock.
                DrawStep step = renderedImageStep({}, body);
                // The worker's own font is ignored, since each tile needs its own face. The
                // options are captured by value, but their pointers still lead into files and
                // tiles.
                step.renderWith = [o, cut](TTF_Font*) {
                    TTF_Font* font = nullptr;
                    {
                        std::lock_guard<std::mutex> lock(facesInMaking());
                        font = openFontFace(o.fontPath, o.pointSize, o.faceIndex);
                        if (font != nullptr) applyFontOptions(font, o);
                    }
                    if (font == nullptr) return Rendered{nullptr, "the font did not open again"};
                    // Rendering runs outside the lock so that workers can draw at the same time;
                    // opening and closing the font take turns.
                    Rendered r = cutTo(renderTextImage(font, o), cut);
                    std::lock_guard<std::mutex> lock(facesInMaking());
                    TTF_CloseFont(font);
                    return r;
                };
                frame.steps.push_back(std::move(step));
                continue;
            }
            // The renderer's (its one face), on this thread.
            frame.steps.push_back(renderedImageStep(
                [o, cut, instance] {
                    // Set inside the step, just before drawing, because the measuring pass and
                    // other tiles' steps set instances of their own.
                    useInstance(instance);
                    TTF_Font* font = openFontFace(o.fontPath, o.pointSize, o.faceIndex);
                    if (font == nullptr) return Rendered{nullptr, SDL_GetError()};
                    applyFontOptions(font, o);
                    Rendered r = cutTo(renderViewText(font, o), cut);
                    TTF_CloseFont(font);
                    return r;
                },
                body));
        }
        // Keeps the highest status of the pages shown; a failing status from one page does not
        // stop the next.
        status = std::max(status, showView(std::move(frame), paged));
        if (runResources().frame != nullptr) {  // the page written: the next its own
            SDL_FreeSurface(runResources().frame);
            // Cleared along with the free, so that nothing later reaches the freed surface through
            // runResources.
            runResources().frame = nullptr;
        }
        if (options.outputPath == nullptr) break;  // a window shows the first page
    }
    closeLettering();
    // When no face could be drawn the run fails, even if pages showing the reasons were written.
    return drawn > 0 ? status : kStatusFailed;
}
