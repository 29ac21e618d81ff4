#include "comparisons.h"

#include "bench_fonts.h"
#include "glyph_dump.h"
#include "glyph_renderer.h"
#include "options.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The bodies of the renderer's rows: 2,000 glyphs from U+0100 on, 3,000 words.
constexpr int kRendererGlyphs = 2000;
constexpr const char* kWordsText[] = {"The", "quick", "brown",  "fox",    "jumped", "over",  "lazy",
                                      "dog", "AVAST", "Tyrant", "office", "WAVE",   "Yo-yo", "To"};

std::vector<char32_t> rendererCodes() {
    std::vector<char32_t> codes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&library);
    if (FT_New_Face(library, fontPath().c_str(), 0, &face) == 0) {
        FT_UInt glyph = 0;
        for (FT_ULong c = FT_Get_Next_Char(face, 0xFF, &glyph);
             glyph != 0 && codes.size() < kRendererGlyphs; c = FT_Get_Next_Char(face, c, &glyph))
            if (c <= 0xFFFF) codes.push_back(static_cast<char32_t>(c));
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return codes;
}

// A renderer of DejaVu Sans at 18 pt, shaded, with FreeType of its own.
struct BenchRenderer {
    FT_Library library = nullptr;
    FaceRenderer renderer;
    BenchRenderer() {
        FT_Init_FreeType(&library);
        FT_Error error = 0;
        openRenderer(renderer, library, nullptr, 0, fontPath().c_str(), 0, RenderLook{}, false,
                     error);
    }
    ~BenchRenderer() {
        closeRenderer(renderer);
        FT_Done_FreeType(library);
    }
};

void rendererGlyphs() {
    static const std::vector<char32_t> codes = rendererCodes();
    BenchRenderer r;
    std::string why;
    for (const char32_t code : codes)
        SDL_FreeSurface(renderGlyphAlone(r.renderer, glyphIndexOf(r.renderer, code), why));
}

void libraryGlyphs() {
    static const std::vector<char32_t> codes = rendererCodes();
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(fontPath().c_str(), 18);
    for (const char32_t code : codes)
        SDL_FreeSurface(TTF_RenderGlyph_Shaded(font, static_cast<Uint16>(code), {255, 255, 255, 0},
                                               {0, 0, 0, 0}));
    TTF_CloseFont(font);
}

void rendererWords() {
    BenchRenderer r;
    std::string why;
    for (int i = 0; i < 3000; ++i) {
        const std::string word = kWordsText[i % std::size(kWordsText)];
        SDL_FreeSurface(renderRun(
            r.renderer, glyphsOfCodes(r.renderer, std::vector<char32_t>(word.begin(), word.end())),
            false, why));
    }
}

void libraryWords() {
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(fontPath().c_str(), 18);
    for (int i = 0; i < 3000; ++i)
        SDL_FreeSurface(TTF_RenderUTF8_Shaded(font, kWordsText[i % std::size(kWordsText)],
                                              {255, 255, 255, 0}, {0, 0, 0, 0}));
    TTF_CloseFont(font);
}

// Given to both fontglance and the bare preview, so that they use the same video driver and the
// same UTF-8 locale whatever the caller's environment says.
const std::vector<std::pair<std::string, std::string>> kPreviewEnv = {{"SDL_VIDEODRIVER", "x11"},
                                                                      {"LC_ALL", "C.UTF-8"}};

// The common settings go in front and the caller's follow: one extra variable ends up third.
Program fontglance(const std::string& size, const std::string& text,
                   std::vector<std::pair<std::string, std::string>> env = {}) {
    env.insert(env.begin(), kPreviewEnv.begin(), kPreviewEnv.end());
    return {"fontglance", {FONTGLANCE_BIN, fontPath(), size, text}, env};
}

// With sameSetUp, Xlib is pointed at an empty compose file and has no compose table to parse when
// the program starts. The label changes too, so the two baselines can be told apart in the rows.
Program bare(const std::string& size, const std::string& text, bool sameSetUp) {
    std::vector<std::pair<std::string, std::string>> env = kPreviewEnv;
    if (sameSetUp) env.push_back({"XCOMPOSEFILE", "/dev/null"});
    return {sameSetUp ? "bare calls, same set-up" : "bare calls",
            {BARE_PREVIEW_BIN, fontPath(), size, text},
            env};
}

const char* const kText = "The quick brown fox jumped over the lazy dog";

// The bare loop of a dump's calls, into the working directory.
void bareDump(TTF_Font* font) {
    const SDL_Color fg = {0, 0, 0, 0}, bg = {255, 255, 255, 0};
    for (int code = kFirstGlyphCode; code <= kLastGlyphCode; ++code) {
        SDL_Surface* image = TTF_RenderGlyph_Shaded(font, static_cast<Uint16>(code), fg, bg);
        // A glyph that cannot be rendered leaves no file and the loop goes on. For the others, the
        // final 1 in the save call makes SDL close the file stream.
        if (image == nullptr) continue;
        const std::string name = "glyph-" + std::to_string(code) + ".bmp";
        SDL_SaveBMP_RW(image, SDL_RWFromFile(name.c_str(), "wb"), 1);
        SDL_FreeSurface(image);
    }
}

// ImageMagick writing the same 75 glyphs, one process for all.
std::vector<std::string> magickDump() {
    // The settings precede the first label because ImageMagick applies them to the images that
    // come after them.
    std::vector<std::string> args = {"/usr/bin/convert", "-font", fontPath(), "-pointsize", "18",
                                     "-background",      "white", "-fill",    "black"};
    for (int code = kFirstGlyphCode; code <= kLastGlyphCode; ++code) {
        std::string label(1, static_cast<char>(code));
        if (label == "\\" || label == "%") label += label;  // its escapes
        if (label == "@") label = "\\@";                    // @ would read a file
        const std::string file = "BMP3:glyph-" + std::to_string(code) + ".bmp";
        args.push_back("label:" + label);
        // -write saves an image in mid-command and +delete drops it, so the next label starts with
        // an empty list. Code 65 would add label:A, -write, BMP3:glyph-65.bmp and +delete. The
        // last glyph differs because the command must end in an output name.
        if (code < kLastGlyphCode)
            args.insert(args.end(), {"-write", file, "+delete"});
        else
            args.push_back(file);  // the last one is the command's own output
    }
    return args;
}

}  // namespace

std::vector<Comparison> comparisons(bool quick, TTF_Font* font18) {
    const int pairs = quick ? 3 : 30;
    // Three events a click (motion, press, release): SDL 1.2 queues at most 128
    // events, and a burst larger than that would lose clicks.
    const int clicks = quick ? 10 : 30;
    const int growthPairs = quick ? 2 : 10;
    const int runtimePairs = quick ? 2 : 30;
    using F = Figure;
    const std::vector<Figure> allPreview = {F::FirstFrame, F::Pss, F::Dirty, F::Stamp};
    const std::vector<Figure> whole = {F::RunTime, F::RunPeak};
    const Program us = fontglance("18", kText);
    const Program ftview = {
        "ftview", {"/usr/bin/ftview", "-e", "unic", "-m", kText, "18", fontPath()}, {}, XK_q};
    std::vector<Comparison> table;
    table.push_back(Comparison("", us, bare("18", kText, false))
                        .measuring(allPreview)
                        .over(pairs)
                        .clicking(clicks)
                        .inPhaseColumn("bare"));
    table.push_back(Comparison("", us, bare("18", kText, true))
                        .measuring(allPreview)
                        .over(pairs)
                        .clicking(clicks)
                        .inPhaseColumn("bare+set-up"));
    table.push_back(Comparison("", us, ftview)
                        .measuring({F::FirstFrame, F::Pss, F::Dirty, F::IdleWakeups})
                        .over(pairs)
                        .limit(F::IdleWakeups, 1.0));
    for (int length : {10, 100, 1000}) {
        std::string text;
        while (text.size() < static_cast<size_t>(length)) text += kText + std::string(" ");
        text.resize(length);
        table.push_back(Comparison("growth: " + std::to_string(length) + " characters",
                                   fontglance("18", text), bare("18", text, true))
                            .measuring({F::FirstFrame, F::Stamp})
                            .over(growthPairs)
                            .clicking(clicks)
                            .chartedAt("text length (characters)", std::to_string(length)));
    }
    for (const char* size : {"12", "48", "200"}) {
        table.push_back(Comparison(std::string("growth: ") + size + " pt", fontglance(size, kText),
                                   bare(size, kText, true))
                            .measuring({F::FirstFrame, F::Stamp})
                            .over(growthPairs)
                            .clicking(clicks)
                            .chartedAt("point size", size));
    }
    const std::string compat = SDL12_COMPAT_DIR;
    if (std::filesystem::exists(compat + "/libSDL-1.2.so.0")) {
        Program classic = us;
        classic.label = "classic SDL";
        // As fontglance runs there: SDL 2's software renderer unless told otherwise.
        Program onCompat = fontglance("18", kText, {{"LD_LIBRARY_PATH", compat}});
        onCompat.label = "sdl12-compat";
        table.push_back(Comparison("", onCompat, classic)
                            .measuring({F::FirstFrame, F::Pss})
                            .over(runtimePairs)
                            .target(F::FirstFrame, 1.5)
                            .target(F::Pss, 2.0));
        // SDL 2's own default: its accelerated (OpenGL) renderer behind the window.
        Program accelerated = fontglance(
            "18", kText, {{"LD_LIBRARY_PATH", compat}, {"SDL_FRAMEBUFFER_ACCELERATION", "1"}});
        accelerated.label = "sdl12-compat, SDL 2's default";
        table.push_back(Comparison("", accelerated, classic)
                            .measuring({F::FirstFrame, F::Pss})
                            .over(runtimePairs));
        table.push_back(Comparison("", onCompat, ftview)
                            .measuring({F::IdleWakeups})
                            .over(runtimePairs)
                            .limit(F::IdleWakeups, 1.0));
    }
    // Whole dumps: in this process, dumpGlyphs against the bare loop of the
    // same calls; as programs, fontglance against ImageMagick.
    const PreviewOptions defaults;
    table.push_back(Comparison("dump, in-process",
                               inProcess("dumpGlyphs", [=] { dumpGlyphs(font18, defaults); }),
                               inProcess("bare loop", [=] { bareDump(font18); }))
                        .measuring({F::RunTime})
                        .over(pairs * 4));
    table.push_back(Comparison("dump, 75 glyphs",
                               {"fontglance", {FONTGLANCE_BIN, "-dump", fontPath()}},
                               {"ImageMagick", magickDump()})
                        .measuring({F::RunTime})
                        .over(pairs));
    // The font library keeps every glyph it renders until the font closes; the
    // dump empties that cache after each glyph, the bare loop does not.
    for (const int size : {18, 1000, 5000}) {
        const std::string pt = std::to_string(size);
        const std::string font = fontPath();
        table.push_back(Comparison("dump, " + pt + " pt",
                                   {"fontglance", {FONTGLANCE_BIN, "-dump", font, pt}},
                                   inProcess("bare loop",
                                             [=] {
                                                 TTF_Init();
                                                 bareDump(TTF_OpenFont(font.c_str(), size));
                                             }))
                            .measuring({F::RunPeak})
                            .over(size == 5000 ? 1 : std::max(1, pairs / 10)));
    }
    // The renderer against the library, in this process: every glyph of
    // DejaVu Sans from U+0100 on alone (the library keeps one such glyph at a
    // time, so each is made anew on both sides), then 3,000 words from warm
    // caches (the library keeps Latin-1's glyphs, the renderer every glyph).
    table.push_back(Comparison("glyphs alone, 2,000 of DejaVu Sans",
                               inProcess("renderer", [] { rendererGlyphs(); }),
                               inProcess("library", [] { libraryGlyphs(); }))
                        .measuring({F::RunTime})
                        .over(pairs * 2)
                        .target(F::RunTime, 1.0));
    table.push_back(Comparison("3,000 words, kerned",
                               inProcess("renderer", [] { rendererWords(); }),
                               inProcess("library", [] { libraryWords(); }))
                        .measuring({F::RunTime})
                        .over(pairs * 2)
                        .target(F::RunTime, 1.2));
    // Two fonts compared: every character of both drawn alone on each side and
    // counted, the frame written; against the route users take today, two
    // previews and ImageMagick's count of their differing pixels (which names
    // no character). DejaVu Sans with itself: the whole work, nothing differing.
    {
        const std::string font = fontPath();
        const std::string route =
            "\"$0\" -o a.png \"$1\" 18 >/dev/null && \"$0\" -o b.png \"$1\" 18 "
            ">/dev/null && /usr/bin/compare -metric AE a.png b.png null:";
        table.push_back(
            Comparison("two fonts compared, DejaVu Sans",
                       {"fontglance -compare",
                        {FONTGLANCE_BIN, "-compare", font, "-o", "compare.png", font, "18"}},
                       {"-o twice and compare", {"/bin/sh", "-c", route, FONTGLANCE_BIN, font}})
                .measuring({F::RunTime})
                .over(pairs));
    }
    // A contact sheet of the installed fonts (listed again up to the count
    // where fewer are installed), on two cores: -sheet against the route
    // users take today, -o per font on two processes and ImageMagick's montage.
    {
        const std::string listed =
            "{ for k in 1 2 3 4 5 6 7 8 9 10; do fc-list --format '%{file}\\n'; done; } | "
            "head -n \"$1\"";
        const std::string sheet =
            listed + " | taskset -c 0,1 \"$0\" -sheet - -o sheet.png >/dev/null";
        // A font -o refuses (a colour or OTB face drawn as nothing) leaves no tile;
        // ImageMagick's policy refuses a montage of more than about a hundred, so
        // a hundred tiles a page.
        const std::string route =
            "rm -rf tiles page.* && mkdir tiles && " + listed +
            " | nl -nln | taskset -c 0,1 xargs -P2 -L1 sh -c '\"$0\" -o \"tiles/$1.png\" \"$2\" "
            "24 >/dev/null 2>&1 || true' \"$0\"; ls tiles/*.png | split -l 100 - page. && for p in "
            "page.*; do taskset -c 0,1 /usr/bin/montage $(cat \"$p\") \"montage-$p.png\" || exit "
            "1; "
            "done";
        for (const char* count : {"100", "1000"}) {
            Comparison row(
                std::string("contact sheet of ") + count + " fonts, 2 cores",
                {"fontglance -sheet", {"/bin/sh", "-c", sheet, FONTGLANCE_BIN, count}},
                {"-o each and montage", {"/bin/sh", "-c", route, FONTGLANCE_BIN, count}});
            table.push_back(
                row.measuring({F::RunTime}).over(std::string(count) == "100" ? pairs : 1));
        }
    }
    // The preview as an image file: the same font, size and text; the others
    // draw the text alone, fontglance its whole 640x480 frame.
    const Program image = {"fontglance -o",
                           {FONTGLANCE_BIN, "-o", "fontglance.png", fontPath(), "18", kText}};
    const std::vector<Program> imagePeers = {
        {"hb-view", {"/usr/bin/hb-view", "--font-size=18", "-o", "hb-view.png", fontPath(), kText}},
        {"pango-view",
         {"/usr/bin/pango-view", "-q", "--font=DejaVu Sans 18", "-o", "pango-view.png", "-t",
          kText}},
        {"ImageMagick",
         {"/usr/bin/convert", "-font", fontPath(), "-pointsize", "18",
          std::string("label:") + kText, "magick.png"}},
    };
    for (const Program& peer : imagePeers)
        table.push_back(Comparison("image, 18 pt", image, peer)
                            .measuring(whole)
                            .over(pairs)
                            .target(F::RunTime, 1.0)
                            .target(F::RunPeak, 1.0));
    // The font's facts: one face, and a collection of ten (Noto Sans CJK's,
    // bench/run installs it; else one made of the default font's family),
    // against fc-query and ftdump, and against the same library calls bare.
    std::vector<std::pair<std::string, std::string>> infoFonts = {{"DejaVu Sans", fontPath()}};
    const std::string noto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    if (std::filesystem::exists(noto)) {
        infoFonts.emplace_back("Noto Sans CJK, ten faces", noto);
    } else {
        std::fprintf(stderr, "bench: no %s (fonts-noto-cjk): ten faces made instead\n",
                     noto.c_str());
        const std::string collection = tenFaceCollection();
        if (!collection.empty()) infoFonts.emplace_back("ten faces", collection);
    }
    for (const auto& [what, file] : infoFonts) {
        const Program info = {"fontglance -info", {FONTGLANCE_BIN, "-info", file}};
        Comparison fcQuery("facts, " + what, info, {"fc-query", {"/usr/bin/fc-query", file}});
        table.push_back(
            fcQuery.measuring(whole).over(pairs).target(F::RunTime, 1.0).target(F::RunPeak, 1.0));
        table.push_back(Comparison("facts, " + what, info, {"ftdump", {"/usr/bin/ftdump", file}})
                            .measuring(whole)
                            .over(pairs));
        table.push_back(Comparison("facts, " + what, info, {"bare calls", {BARE_INFO_BIN, file}})
                            .measuring(whole)
                            .over(pairs)
                            .target(F::RunTime, 1.05));
    }
    // The views: a waterfall up to 72 pt (ftview's waterfall mode in batch
    // with the same text, its own PNG written with its P key; pango-view's up
    // to the same size), grids of blocks that fit one screen on both
    // (Cyrillic, Greek: ftview's glyph grid from the block's first code, its
    // PNG written), and the CJK ideographs' block from U+4E00 beside one
    // window of ftview's grid from there.
    const std::string waterfallText = kText;
    for (const Program& peer :
         {Program{"ftview",
                  {"/usr/bin/ftview", "-e", "unic", "-m", waterfallText, "-k", "5Pq", "72",
                   fontPath()}},
          Program{"pango-view",
                  {"/usr/bin/pango-view", "-q", "--waterfall", "--font=DejaVu Sans 72", "-o",
                   "pango-waterfall.png", "-t", waterfallText}}})
        table.push_back(Comparison("waterfall, 72 pt",
                                   {"fontglance -o -waterfall",
                                    {FONTGLANCE_BIN, "-o", "waterfall.png", "-waterfall",
                                     fontPath(), "72", waterfallText}},
                                   peer)
                            .measuring(whole)
                            .over(pairs)
                            .target(F::RunTime, 1.0)
                            .target(F::RunPeak, 1.0));
    for (const auto& [block, first] : {std::pair{"cyrillic", "1024"}, {"greek and coptic", "880"}})
        table.push_back(
            Comparison(
                std::string("grid of ") + block + ", one screen",
                {"fontglance -o -grid",
                 {FONTGLANCE_BIN, "-o", "grid.png", "-grid", block, fontPath(), "12"}},
                {"ftview",
                 {"/usr/bin/ftview", "-e", "unic", "-f", first, "-k", "Pq", "12", fontPath()}})
                .measuring(whole)
                .over(pairs)
                .target(F::RunTime, 1.0));
    const std::string cjk =
        std::filesystem::exists(noto) ? noto : "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    table.push_back(
        Comparison(
            "grid of U+4E00's block",
            {"fontglance -o -grid",
             {FONTGLANCE_BIN, "-o", "grid.png", "-grid", "U+4E00", cjk, "12"}},
            {"ftview", {"/usr/bin/ftview", "-e", "unic", "-f", "19968", "-k", "Pq", "12", cjk}})
            .measuring(whole)
            .over(quick ? pairs : pairs / 3)
            .target(F::RunTime, 1.0)
            .target(F::RunPeak, 1.0));
    // The same chart on the cores the process may use against one thread:
    // the same bytes, in at most 0.6 of the time.
    table.push_back(Comparison("grid of U+4E00's block, workers",
                               {"fontglance -o -grid",
                                {FONTGLANCE_BIN, "-o", "grid.png", "-grid", "U+4E00", cjk, "12"}},
                               {"fontglance -jobs 1 -o -grid",
                                {FONTGLANCE_BIN, "-jobs", "1", "-o", "grid1.png", "-grid", "U+4E00",
                                 cjk, "12"}})
                        .measuring(whole)
                        .over(quick ? pairs : pairs / 3)
                        .target(F::RunTime, 0.6));
    return table;
}
