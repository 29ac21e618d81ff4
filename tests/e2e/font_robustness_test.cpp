// No font file makes fontglance crash or hang: damaged copies of a real font,
// made here with a fixed seed, and every installed font, each through a dump
// and a preview. Each run ends with a status and messages from the exit table.
#include "fixtures.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using std::chrono::seconds;

const std::string kFont = SANS_FONT;

// Sanitizer builds run several times slower.
seconds runLimit() {
#if defined(__SANITIZE_ADDRESS__)
    return seconds(90);
#else
    return seconds(30);
#endif
}

// The program's lines of text; the sanitizer's note of a refused allocation is its own.
std::vector<std::string> lines(const std::string& text) {
    const std::regex refused("==[0-9]+==WARNING: AddressSanitizer failed to allocate .*");
    std::vector<std::string> result;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        if (!std::regex_match(text.substr(start, end - start), refused))
            result.push_back(text.substr(start, end - start));
    if (start < text.size()) result.push_back(text.substr(start) + "(no line end)");
    return result;
}

// A dump ends with 0 and all 75 files, or with 2 and one message for each
// glyph file not written (or the one load message, and no file).
void expectDumpEndsCleanly(const std::string& font) {
    TempDir dir;
    Dump run(dir, {font});
    // FreeType's own leak with some WOFF fonts (see lsan-woff.supp): its stack,
    // which reaches SDL_ttf's open only when unwound in full, is suppressed for
    // these fonts alone.
    if (std::regex_search(font, std::regex("\\.woff2?$", std::regex::icase))) {
        const ChildProcess::Options plain = run.options();
        run.with("LSAN_OPTIONS", WOFF_LSAN_OPTIONS);
        run.with("ASAN_OPTIONS", plain.env.at("ASAN_OPTIONS") + ":fast_unwind_on_malloc=0");
    }
    ChildProcess app(run.options());
    const int status = app.wait(runLimit());
    ASSERT_FALSE(app.hung()) << "dump hung";
    ASSERT_EQ(app.signal(), 0) << "dump ended by signal " << app.signal() << ": " << app.err();
    EXPECT_EQ(app.out(), "");
    std::set<std::string> files;
    for (const std::string& name : listDir(dir.path())) files.insert(name);
    if (status == 0) {
        EXPECT_TRUE(lines(app.err()).empty()) << app.err();
        EXPECT_EQ(files.size(), kDumpedGlyphs);
        return;
    }
    ASSERT_EQ(status, 2) << app.err();
    const std::vector<std::string> messages = lines(app.err());
    const std::regex load("Couldn't load 18 pt font from " +
                          std::regex_replace(font, std::regex("[.+]"), "\\$&") + ": .+");
    if (messages.size() == 1 && std::regex_match(messages[0], load)) {
        EXPECT_TRUE(files.empty());
        return;
    }
    const std::regex glyph("Couldn't (render glyph |write glyph-)([0-9]+)(\\.bmp)?: .+");
    std::set<int> codes;
    for (const std::string& m : messages) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(m, match, glyph)) << m;
        const int code = std::stoi(match[2]);
        EXPECT_TRUE(code >= kFirstDumpedCode && code <= kLastDumpedCode) << m;
        EXPECT_TRUE(codes.insert(code).second) << "two messages for " << code;
        EXPECT_EQ(files.count("glyph-" + std::to_string(code) + ".bmp"), 0u) << m;
    }
    EXPECT_EQ(codes.size() + files.size(), kDumpedGlyphs);
}

// A preview reaches its report line and waits, or ends with 2 and one message.
void expectPreviewEndsCleanly(const std::string& font) {
    ChildProcess app(fontglanceRun({font}));
    if (app.waitForStdout("\n", runLimit())) {
        EXPECT_TRUE(std::regex_match(
            app.out(), std::regex("Font is generally -?[0-9]+ big, and string is [0-9]+ big\n")))
            << app.out();
        EXPECT_TRUE(lines(app.err()).empty()) << app.err();
        return;  // waiting for input: the destructor kills it
    }
    ASSERT_FALSE(app.running()) << "preview hung before its report line";
    const int status = app.wait(seconds(5));
    ASSERT_EQ(app.signal(), 0) << "preview ended by signal " << app.signal() << ": " << app.err();
    EXPECT_EQ(status, 2);
    const std::vector<std::string> messages = lines(app.err());
    ASSERT_EQ(messages.size(), 1u) << app.err();
    EXPECT_TRUE(std::regex_match(messages[0],
                                 std::regex("Couldn't (load 18 pt font from .*|render text): .+")))
        << messages[0];
}

void expectFontEndsCleanly(const std::string& path, const std::string& label) {
    SCOPED_TRACE(label);
    expectDumpEndsCleanly(path);
    expectPreviewEndsCleanly(path);
}

// The real font and its table directory, read once.
struct SourceFont {
    std::string bytes;
    struct Table {
        std::string tag;
        size_t record;  // where its directory entry is
        uint32_t offset, length;
    };
    std::vector<Table> tables;

    SourceFont() : bytes(readFile(kFont)) {
        const size_t count = be16(4);
        for (size_t i = 0; i < count; ++i) {
            const size_t r = 12 + 16 * i;
            tables.push_back({bytes.substr(r, 4), r, be32(r + 8), be32(r + 12)});
        }
    }
    uint32_t be16(size_t at) const {
        return static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1]);
    }
    uint32_t be32(size_t at) const { return be16(at) << 16 | be16(at + 2); }
    const Table* find(const std::string& tag) const {
        for (const Table& t : tables)
            if (t.tag == tag) return &t;
        return nullptr;
    }
};

const SourceFont& source() {
    static const SourceFont font;
    return font;
}

void put16(std::string& b, size_t at, uint32_t v) {
    b[at] = static_cast<char>(v >> 8);
    b[at + 1] = static_cast<char>(v);
}
void put32(std::string& b, size_t at, uint32_t v) {
    put16(b, at, v >> 16);
    put16(b, at + 2, v & 0xFFFF);
}

using Variant = std::pair<std::string, std::string>;  // label, bytes

// Damage of one kind, always the same for the same kind: seeded by its name.
std::vector<Variant> damaged(const std::string& kind) {
    const SourceFont& f = source();
    const std::string& b = f.bytes;
    std::mt19937 random(static_cast<uint32_t>(std::hash<std::string>{}(kind)&0xFFFFFFFF) ^
                        20261218u);
    auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    std::vector<Variant> out;
    if (kind == "cuts") {
        std::vector<size_t> at = {
            0, 1, 4, 11, 12, 13, 12 + 16 * f.tables.size(), b.size() / 2, b.size() - 1};
        for (const auto& t : f.tables) at.insert(at.end(), {t.offset, t.offset + t.length / 2});
        for (int i = 0; i < 10; ++i) at.push_back(below(b.size()));
        for (size_t n : at) out.push_back({"cut at " + std::to_string(n), b.substr(0, n)});
    } else if (kind == "directory") {
        for (const uint32_t tables : {0u, 1u, 0xFFFFu}) {
            std::string v = b;
            put16(v, 4, tables);
            out.push_back({"numTables " + std::to_string(tables), v});
        }
        for (const auto& t : f.tables) {
            const std::string name = t.tag + " ";
            std::string v = b;
            put32(v, t.record, random());
            out.push_back({name + "tag", v});
            v = b;
            put32(v, t.record + 4, random());
            out.push_back({name + "checksum", v});
            v = b;
            put32(v, t.record + 8, 0xFFFFFFF0u);
            out.push_back({name + "offset past the end", v});
            v = b;
            put32(v, t.record + 8, static_cast<uint32_t>(below(b.size())));
            out.push_back({name + "offset elsewhere", v});
            v = b;
            put32(v, t.record + 12, 0);
            out.push_back({name + "length 0", v});
            v = b;
            put32(v, t.record + 12, 0x7FFFFFFFu);
            out.push_back({name + "length huge", v});
        }
    } else if (kind == "first tables") {
        // Fields the font library reads before any glyph.
        const std::vector<std::tuple<std::string, size_t, std::vector<uint32_t>>> fields = {
            {"head", 18, {0, 1, 0xFFFF}},    // unitsPerEm
            {"head", 50, {2, 0xFFFF}},       // indexToLocFormat
            {"head", 36, {0x7FFF, 0x8000}},  // xMin
            {"hhea", 4, {0x8000, 0x7FFF}},   // ascender
            {"hhea", 6, {0x7FFF, 0x8000}},   // descender
            {"hhea", 34, {0, 1, 0xFFFF}},    // numberOfHMetrics
            {"maxp", 4, {0, 1, 0xFFFF}},     // numGlyphs
            {"maxp", 14, {0, 0xFFFF}},       // maxZones and on
        };
        for (const auto& [tag, at, values] : fields) {
            const SourceFont::Table* t = f.find(tag);
            if (t == nullptr) continue;
            for (uint32_t value : values) {
                std::string v = b;
                put16(v, t->offset + at, value);
                out.push_back({tag + "+" + std::to_string(at) + "=" + std::to_string(value), v});
            }
            std::string v = b;
            for (size_t i = 0; i < t->length; ++i) v[t->offset + i] = static_cast<char>(random());
            out.push_back({tag + " random", v});
            v = b;
            std::fill(v.begin() + t->offset, v.begin() + t->offset + t->length, '\0');
            out.push_back({tag + " zeroed", v});
        }
    } else if (kind == "zeroed and repeated ranges") {
        for (int i = 0; i < 30; ++i) {
            std::string v = b;
            const size_t at = below(b.size()), n = 1 + below(4096);
            std::fill(v.begin() + at, v.begin() + std::min(b.size(), at + n), '\0');
            out.push_back({"zero " + std::to_string(n) + " at " + std::to_string(at), v});
            v = b;
            const size_t from = below(b.size()), to = below(b.size());
            const size_t m =
                std::min({static_cast<size_t>(1 + below(8192)), b.size() - from, b.size() - to});
            v.replace(to, m, b, from, m);
            out.push_back({"repeat " + std::to_string(m) + " from " + std::to_string(from) +
                               " at " + std::to_string(to),
                           v});
        }
    } else if (kind == "random bytes") {
        for (int i = 0; i < 50; ++i) {
            std::string v = b;
            const size_t n = 1 + below(64);
            // Half of them among the tables' first bytes, where damage tells most.
            const size_t span = i % 2 == 0 ? std::min<size_t>(b.size(), 64 * 1024) : b.size();
            for (size_t k = 0; k < n; ++k) v[below(span)] = static_cast<char>(random());
            out.push_back({std::to_string(n) + " random bytes, variant " + std::to_string(i), v});
        }
    }
    return out;
}

// The zeroed hhea table: no glyph has an advance width.
std::string noAdvancesFont(const TempDir& dir) {
    std::string bytes = source().bytes;
    const SourceFont::Table* hhea = source().find("hhea");
    std::fill(bytes.begin() + hhea->offset, bytes.begin() + hhea->offset + hhea->length, '\0');
    const std::string path = dir / "no-advances.ttf";
    writeFile(path, bytes);
    return path;
}

// hhea's ascender 0 and descender +1: a font the library gives no height.
std::string noHeightFont(const TempDir& dir) {
    std::string bytes = source().bytes;
    const SourceFont::Table* hhea = source().find("hhea");
    bytes.replace(hhea->offset + 4, 4, std::string("\0\0\0\1", 4));
    const std::string path = dir / "no-height.ttf";
    writeFile(path, bytes);
    return path;
}

const std::string kDseg = "/usr/share/fonts/truetype/dseg/DSEG7Classic-Regular.ttf";
const std::string kTexSymbols = "/usr/share/fonts/truetype/lyx/cmsy10.ttf";
const std::string kTerminus = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";
const std::string kTexSmall = "/usr/share/fonts/truetype/jsmath/jsMath-wasyb10.ttf";
const std::string kRomanKana = "/usr/share/fonts/X11/misc/12x24rk.pcf.gz";

// Previews that end at their first wait (made to fail), so that a run that
// draws ends with 0 after the report line.
struct LayoutRow {
    std::string name;
    std::vector<std::string> args;
    bool drawn;  // the report line comes, status 0
    std::string err;
    int surfacesFreed;      // 0: no caption drawn either
    std::string fail = "";  // calls made to fail before the first wait
};

// The fonts of the layout rows, and the packages that bring them.
std::string missingLayoutFonts() {
    std::string missing = missingFile(kDseg, "fonts-dseg");
    if (missing.empty()) missing = missingFile(kTexSymbols, "fonts-lyx");
    if (missing.empty()) missing = missingFile(kTerminus, "fonts-terminus-otb");
    if (missing.empty()) missing = missingFile(kTexSmall, "fonts-jsmath");
    if (missing.empty()) missing = missingFile(kRomanKana, "xfonts-base");
    return missing;
}

std::vector<LayoutRow> layoutRows(const std::string& noAdvances, const std::string& noHeight) {
    const std::string outside = "Couldn't render text: a glyph would be drawn outside the image\n";
    return {
        // Every pen stays at 0; "AV" kerns the second glyph left of the image,
        // and "Fo" of the caption too.
        {"no advances, kerned", {noAdvances, "24", "AV"}, false, outside, 0},
        {"no advances, unkerned", {"-nokerning", noAdvances, "24", "AV"}, true, "", 3},
        // Zero-advance glyphs on purpose: the display font's "." sits on the
        // digit before it, the TeX font's "6" and "7" are combining symbols.
        {"segment display", {kDseg, "24", "12:34.56"}, true, "", 3},
        {"segment display, a dot first", {kDseg, "24", ".5"}, true, "", 3},
        {"TeX symbols", {kTexSymbols}, true, "", 3},
        {"TeX symbols, zero-advance digits", {kTexSymbols, "8", "67"}, true, "", 3},
        // A bitmap font the library asks for a size it cannot draw: blank
        // glyphs are refused, while an underline's ink is drawn.
        {"empty bitmap text",
         {kTerminus},
         false,
         "Couldn't render text: the font library drew an empty image\n",
         2},
        {"empty bitmap text, underlined", {"-u", kTerminus}, true, "", 3},
        // An image that cannot be read cannot be judged blank: it is drawn.
        {"empty bitmap text, its pixels unreadable", {kTerminus}, true, "", 3, "SDL_LockSurface,"},
        // Blank rightly: a space has no ink, nor a character the font lacks,
        // drawn as a bitmap font's blank missing glyph; a font 3 pixels high
        // may draw its glyphs as nothing.
        {"a space", {SANS_FONT, "24", " "}, true, "", 3},
        {"a character a bitmap font lacks",
         {"-utf8", kRomanKana, "13", "\xe4\xb8\x80"},
         true,
         "",
         3},
        {"TeX symbols at 1 pt", {kTexSmall, "1"}, true, "", 3},
        // No height: no image the library could draw into.
        {"a font of no height", {noHeight, "24", "Hello"}, false, outside, 0},
    };
}

TEST(TextLayout, TextDrawnOutsideItsImageOrAsNothingIsRefused) {
    SKIP_IF_MISSING(missingLayoutFonts());
    TempDir dir;
    for (const LayoutRow& row : layoutRows(noAdvancesFont(dir), noHeightFont(dir))) {
        SCOPED_TRACE(row.name);
        ChildProcess::Options run = fontglanceRun(row.args);
        injectFaults(run, row.fail + "SDL_WaitEvent", dir / "calls.log");
        std::remove((dir / "calls.log").c_str());
        const RunResult r = runToEnd(run);
        EXPECT_EQ(r.status, row.drawn ? 0 : 2);
        EXPECT_EQ(r.err, row.drawn ? "SDL_PullEvent() error: injected SDL_WaitEvent\n" : row.err);
        if (row.drawn)
            EXPECT_TRUE(std::regex_match(
                r.out, std::regex("Font is generally [0-9]+ big, and string is [0-9]+ big\n")));
        else
            EXPECT_EQ(r.out, "");
        EXPECT_EQ(readLines(dir / "calls.log"), resourceCalls(row.surfacesFreed));
    }
    // The dump renders glyphs one by one, without kerning: all 75 are written.
    TempDir out;
    EXPECT_EQ(Dump(out, {noAdvancesFont(dir)}).run().status, 0);
    EXPECT_EQ(listDir(out.path()).size(), kDumpedGlyphs);
}

// What the library draws of fonts with zero advances, damaged or meant, makes
// no invalid access: the layout check refuses exactly what would.
TEST(TextLayout, PreviewsOfZeroAdvanceAndDamagedFontsAreCleanUnderMemcheck) {
    if (const std::string why = whyNoMemcheck(); !why.empty()) GTEST_SKIP() << why;
    SKIP_IF_MISSING(missingCommand("/usr/bin/valgrind", "valgrind"));
    SKIP_IF_MISSING(missingLayoutFonts());
    TempDir dir;
    const std::string noAdvances = noAdvancesFont(dir);
    const std::string damagedPath = dir / "damaged.ttf";
    struct Run {
        std::vector<std::string> args;
        std::string bytes;  // written to damagedPath first, when not empty
    };
    std::vector<Run> runs;
    for (const LayoutRow& row : layoutRows(noAdvances, noHeightFont(dir)))
        runs.push_back({row.args, ""});
    for (const char* size : {"8", "18", "72"})
        for (const char* text : {"The quick brown fox jumped over the lazy dog", "0123456789:.-!"})
            for (const char* style : {"-b", "-solid"})
                runs.push_back({{style, noAdvances, size, text}, ""});
    for (const auto& [label, bytes] : damaged("first tables"))
        runs.push_back({{damagedPath, "18", label}, bytes});
    for (const Run& r : runs) {
        SCOPED_TRACE(::testing::PrintToString(r.args));
        if (!r.bytes.empty()) writeFile(damagedPath, r.bytes);
        ChildProcess::Options run = fontglanceRun(r.args);
        injectFaults(run, "SDL_WaitEvent", "");
        ChildProcess app(underMemcheck(run));
        const int status = app.wait(seconds(120));
        EXPECT_TRUE(status == 0 || status == 2) << status << "\n" << app.err();
        EXPECT_EQ(app.err().find("=="), std::string::npos) << app.err();
    }
}

class DamagedFont : public ::testing::TestWithParam<std::string> {};

TEST_P(DamagedFont, EndsWithAStatusFromTheExitTable) {
    const std::vector<Variant> variants = damaged(GetParam());
    ASSERT_GE(variants.size(), 20u);
    TempDir dir;
    const std::string path = dir / "damaged.ttf";
    for (const auto& [label, bytes] : variants) {
        writeFile(path, bytes);
        expectFontEndsCleanly(path, label);
        if (HasFatalFailure()) return;
    }
    std::printf("%zu damaged fonts of kind \"%s\"\n", variants.size(), GetParam().c_str());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFont,
                         ::testing::Values("cuts", "directory", "first tables",
                                           "zeroed and repeated ranges", "random bytes"),
                         [](const auto& info) {
                             return std::regex_replace(info.param, std::regex("[^a-z]"), "_");
                         });

// The font files of the packages ./test installs (tests/font_packages.txt),
// whatever their format; with FONTGLANCE_ALL_FONTS=1, every font file under
// /usr/share/fonts instead, for a wider pass on demand.
std::vector<std::string> fontFilesToTry(std::string& missing) {
    const std::regex fontFile(
        ".*\\.(ttf|otf|ttc|otc|pfb|pfa|t1|pcf|pcf\\.gz|bdf|bdf\\.gz|woff|woff2)",
        std::regex::icase);
    std::vector<std::string> files;
    const char* all = std::getenv("FONTGLANCE_ALL_FONTS");
    if (all != nullptr && std::string(all) == "1") {
        for (const auto& e : std::filesystem::recursive_directory_iterator("/usr/share/fonts"))
            if (e.is_regular_file()) files.push_back(e.path().string());
    } else {
        for (std::string line : readLines(SOURCE_DIR "/tests/font_packages.txt")) {
            line = std::regex_replace(line, std::regex("\\s*(#.*)?$"), "");
            if (line.empty()) continue;
            const RunResult listed = runCommand({"/usr/bin/dpkg-query", "-L", line});
            if (listed.status != 0) missing += (missing.empty() ? "" : ", ") + line;
            for (size_t at = 0, end; (end = listed.out.find('\n', at)) != std::string::npos;
                 at = end + 1)
                files.push_back(listed.out.substr(at, end - at));
        }
    }
    std::vector<std::string> fonts;
    for (const std::string& f : files)
        if (std::regex_match(f, fontFile) && std::filesystem::is_regular_file(f))
            fonts.push_back(f);
    return fonts;
}

TEST(InstalledFonts, EachEndsWithAStatusFromTheExitTable) {
    SKIP_IF_MISSING(missingCommand("/usr/bin/dpkg-query", "dpkg"));
    std::string missing;
    std::vector<std::string> fonts = fontFilesToTry(missing);
    SKIP_IF_MISSING(missing.empty() ? "" : "font packages " + missing);
    std::sort(fonts.begin(), fonts.end());
    // The packages hold one font of each format; without them this proves little.
    for (const char* format :
         {".ttf", ".otf", ".ttc", ".pfb", ".t1", ".pcf.gz", "Emoji.ttf", ".var.ttf"}) {
        const auto has = [&](const std::string& f) {
            return f.size() >= std::strlen(format) &&
                   f.compare(f.size() - std::strlen(format), std::string::npos, format) == 0;
        };
        EXPECT_TRUE(std::any_of(fonts.begin(), fonts.end(), has)) << "no font file *" << format;
    }
    for (const std::string& font : fonts) {
        expectFontEndsCleanly(font, font);
        if (HasFatalFailure()) return;
    }
    std::printf("%zu installed fonts\n", fonts.size());
}

}  // namespace
