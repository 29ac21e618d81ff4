// -font: the font fontconfig names, held to fc-match's own answer (file and
// face index); refused where fontconfig offers another family.
#include "fixtures.h"
#include "needs.h"
#include "processes.h"
#include "test_fonts.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The machine's own fontconfig, for both sides.
constexpr const char* kSystemFontconfig = "/etc/fonts/fonts.conf";

RunResult fontglanceWith(std::vector<std::string> args) {
    ChildProcess::Options run = fontglanceRun(std::move(args), "");
    run.env["FONTCONFIG_FILE"] = kSystemFontconfig;
    return runToEnd(run);
}

std::string valueOf(const std::string& facts, const std::string& key) {
    std::istringstream in(facts);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
    return "<no " + key + ">";
}

TEST(FontNames, TheFileAndFaceFcMatchGives) {
    SKIP_IF_MISSING(missingCommand("/usr/bin/fc-match", "fontconfig"),
                    missingFile(kSystemFontconfig, "fontconfig-config"),
                    missingFonts({"bytecode", "variable", "devanagari"}));
    // A family, a generic one, an alias (Arial, bound to Liberation Sans), a
    // style, a named instance (fontconfig's index holds it), a language.
    for (const std::string pattern : {"DejaVu Serif", "monospace", "Arial", "DejaVu Sans:bold",
                                      "Inter:weight=200", ":lang=hi"}) {
        SCOPED_TRACE(pattern);
        const RunResult theirs =
            runCommand({"/usr/bin/env", std::string("FONTCONFIG_FILE=") + kSystemFontconfig,
                        "/usr/bin/fc-match", "-f", "%{file}\n%{index}\n", pattern});
        ASSERT_EQ(theirs.status, 0) << theirs.err;
        std::istringstream answer(theirs.out);
        std::string file;
        long index = 0;
        std::getline(answer, file);
        answer >> index;
        const RunResult ours = fontglanceWith({"-info", "-font", pattern});
        ASSERT_EQ(ours.status, 0) << ours.err;
        EXPECT_EQ(valueOf(ours.out, "file"), file);
        EXPECT_EQ(valueOf(ours.out, "index"), std::to_string(index & 0xFFFF));
    }
    // The point size comes first after the options.
    const RunResult sized = fontglanceWith({"-info", "-font", "DejaVu Serif", "24", "Hello"});
    EXPECT_EQ(valueOf(sized.out, "point size"), "24");
    EXPECT_EQ(valueOf(sized.out, "text"), "5 characters");
}

TEST(FontNames, AFamilyFontconfigDoesNotHaveIsRefused) {
    SKIP_IF_MISSING(missingCommand("/usr/bin/fc-match", "fontconfig"),
                    missingFile(kSystemFontconfig, "fontconfig-config"));
    const RunResult nearest =
        runCommand({"/usr/bin/env", std::string("FONTCONFIG_FILE=") + kSystemFontconfig,
                    "/usr/bin/fc-match", "-f", "%{family[0]}", "No Such Family"});
    ASSERT_EQ(nearest.status, 0) << nearest.err;
    TempDir dir;
    const RunResult r = fontglanceWith({"-o", dir / "x.png", "-font", "No Such Family"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "Couldn't find a font named \"No Such Family\" (the nearest fontconfig offers is " +
                  nearest.out + ")\n");
    // A path is read as before, its messages unchanged.
    const RunResult path = fontglanceWith({"-o", dir / "x.png", "DejaVuSans.tff"});
    EXPECT_EQ(path.status, 2);
    EXPECT_EQ(path.err.rfind("Couldn't load 18 pt font from DejaVuSans.tff: ", 0), 0u) << path.err;
}

}  // namespace
