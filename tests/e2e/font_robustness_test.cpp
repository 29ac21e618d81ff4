// No font file makes fontglance crash or hang: damaged copies of a real font,
// made here with a fixed seed, and every installed font, each through a dump
// and a preview. Each run ends with a status and messages from the exit table.
#include "damaged_fonts.h"
#include "fixtures.h"
#include "font_info.h"
#include "test_fonts.h"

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
#include <thread>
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

// -info prints its facts, one "key: value" a line, or ends with 2 and the one
// load message; -o writes its image, or ends with 2 and one message, no file.
void expectInfoAndImageEndCleanly(const std::string& font) {
    ChildProcess info(fontglanceRun({"-info", font}, ""));
    const int status = info.wait(runLimit());
    ASSERT_FALSE(info.hung()) << "-info hung";
    ASSERT_EQ(info.signal(), 0) << "-info ended by signal " << info.signal() << ": " << info.err();
    if (status == 0) {
        EXPECT_TRUE(lines(info.err()).empty()) << info.err();
        for (const std::string& line : lines(info.out()))
            EXPECT_TRUE(std::regex_match(line, std::regex("[a-z][^:]*: .*"))) << line;
        EXPECT_EQ(lines(info.out()).back().rfind(std::string(infoKeys().back().name) + ": ", 0), 0u)
            << info.out();
    } else {
        EXPECT_EQ(status, 2);
        EXPECT_EQ(info.out(), "");
        const std::vector<std::string> messages = lines(info.err());
        ASSERT_EQ(messages.size(), 1u) << info.err();
        EXPECT_EQ(messages[0].rfind("Couldn't load 18 pt font from ", 0), 0u) << messages[0];
    }
    TempDir dir;
    ChildProcess image(Dump(dir, {font}).making({"-o", "x.png"}).onDriver("").options());
    const int wrote = image.wait(runLimit());
    ASSERT_FALSE(image.hung()) << "-o hung";
    ASSERT_EQ(image.signal(), 0) << "-o ended by signal " << image.signal() << ": " << image.err();
    if (wrote == 0) {
        EXPECT_TRUE(lines(image.err()).empty()) << image.err();
        EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"x.png"});
    } else {
        EXPECT_EQ(wrote, 2) << image.err();
        EXPECT_EQ(lines(image.err()).size(), 1u) << image.err();
        EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{});
    }
}

void expectFontEndsCleanly(const std::string& path, const std::string& label) {
    SCOPED_TRACE(label);
    expectDumpEndsCleanly(path);
    expectPreviewEndsCleanly(path);
    expectInfoAndImageEndCleanly(path);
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
    // Several at a time: each font is four runs, and there are hundreds.
    constexpr size_t kWorkers = 4;
    std::vector<std::thread> workers;
    for (size_t w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&fonts, w] {
            for (size_t i = w; i < fonts.size() && !HasFatalFailure(); i += kWorkers)
                expectFontEndsCleanly(fonts[i], fonts[i]);
        });
    }
    for (std::thread& t : workers) t.join();
    std::printf("%zu installed fonts\n", fonts.size());
}

}  // namespace
