// --help and --version, and the README and the man page kept in step with the
// program: every option of its list and every message in its sources.
#include "fixtures.h"
#include "image_files.h"
#include "options.h"
#include "test_fonts.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kFont = SANS_FONT;

TEST(InfoOptions, HelpAndVersionOnlyAsTheOnlyArgument) {
    // No video driver could start: neither may start a library.
    const RunResult help = runToEnd(fontglanceRun({"--help"}, "nosuchdriver"));
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // The program's own help, as the option table makes it (its lines are held
    // to the table by the unit tests), whole on standard output.
    EXPECT_EQ(help.out, helpText("fontglance"));

    const RunResult version = runToEnd(fontglanceRun({"--version"}, "nosuchdriver"));
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "fontglance " PROJECT_VERSION "\n");
    EXPECT_EQ(version.err, "");

    // The help names the program as it was invoked.
    ChildProcess::Options asInvoked = fontglanceRun({"--help"}, "nosuchdriver");
    asInvoked.argv[0] = "./bin/fg";
    const RunResult invoked = runToEnd(asInvoked);
    EXPECT_EQ(invoked.status, 0);
    EXPECT_EQ(invoked.out.rfind("Usage: ./bin/fg [-solid]", 0), 0u) << invoked.out;
    EXPECT_NE(invoked.out.find("\n       ./bin/fg -dump [options]"), std::string::npos);

    const std::string onlyAlone = " must be the only argument";
    for (const auto& [args, why] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--help", kFont}, "--help" + onlyAlone},
             {{"-b", "--help"}, "--help" + onlyAlone},
             {{"--version", "x"}, "--version" + onlyAlone},
             {{"--verbose"}, "unknown option --verbose"},
             {{"--helpme"}, "unknown option --helpme"},
             {{"--versions"}, "unknown option --versions"},
             {{"-help"}, "unknown option -help"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const RunResult r = runToEnd(fontglanceRun(args, "nosuchdriver"));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Couldn't read the command line: " + why + "\n" + "Usage: fontglance" +
                             std::string(kUsageTail));
    }

    // Output that cannot be written is a failure, full or closed.
    for (const char* request : {"--help", "--version"}) {
        for (const LostOutput& lost : kLostOutputs) {
            SCOPED_TRACE(std::string(request) + ", " + lost.error);
            const RunResult r =
                runToEnd(losingOutput(fontglanceRun({request}, "nosuchdriver"), lost));
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err,
                      std::string("Couldn't write to standard output: ") + lost.error + "\n");
        }
    }
}

// Runs of white space as one blank, so that wrapped lines read as one.
std::string collapsed(const std::string& text) {
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

// The text as a regular expression that matches it literally.
std::string escaped(const std::string& text) {
    return std::regex_replace(text, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&");
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

std::string readmeText() { return readFile(SOURCE_DIR "/README.md"); }

std::string manPageText() {
    ChildProcess::Options man;
    man.program = "/usr/bin/man";
    man.argv = {"man", "-E", "ascii", "-l", MAN_PAGE};
    man.env = {{"MANWIDTH", "100"}, {"LC_ALL", "C.UTF-8"}};
    const RunResult r = runToEnd(man);
    EXPECT_EQ(r.status, 0) << r.err;
    return collapsed(r.out);
}

// Each message format in the program's sources, as a pattern that the
// documents' spelling of it (<path>, %s, code) matches.
std::vector<std::string> messagePatterns() {
    std::vector<std::string> patterns;
    const std::regex literal("\"((?:Couldn't|Warning: |SDL_PullEvent)(?:[^\"\\\\]|\\\\.)*)\"");
    for (const std::string& name : listDir(SOURCE_DIR "/src")) {
        const std::string source = readFile(SOURCE_DIR "/src/" + name);
        for (std::sregex_iterator m(source.begin(), source.end(), literal), end; m != end; ++m) {
            std::string text = std::regex_replace((*m)[1].str(), std::regex("\\\\n$"), "");
            text = std::regex_replace(text, std::regex("\\\\\""), "\"");  // \" in the source
            // Bounded: std::regex recurses for each character a wildcard spans,
            // and an unbounded one searching the whole page overflows the
            // stack of a sanitizer build.
            patterns.push_back(
                std::regex_replace(escaped(text), std::regex("%[hl]?[ds]"), ".{1,80}?"));
        }
    }
    return patterns;
}

// README's ranger recipe, run as ranger runs scope.sh (the file, the preview's
// width and height, the cache file, whether images are on): a font of any
// kind it names becomes the cached image (status 6), a damaged one is status 1
// with no image, and what is no font falls through to the rest of the script.
TEST(Documentation, ReadmesRangerRecipeCachesAnImageOfEachFontKind) {
    SKIP_IF_MISSING(missingFonts({"pcf", "type 1"}));
    const std::string readme = readmeText();
    const size_t from = readme.find("    case \"${FILE_PATH,,}\" in");
    ASSERT_NE(from, std::string::npos);
    const size_t to = readme.find("    esac\n", from);
    ASSERT_NE(to, std::string::npos);
    TempDir dir;
    writeFile(dir / "scope.sh",
              "FILE_PATH=\"${1}\"\nIMAGE_CACHE_PATH=\"${4}\"\nhandle_image() {\n" +
                  readme.substr(from, to + 9 - from) + "}\nhandle_image\nexit 7\n");
    writeFile(dir / "-dash.ttf", readFile(kFont));
    writeFile(dir / "Broken.TTF", readFile(kFont).substr(0, 600));
    writeFile(dir / "notes.txt", "x");
    const std::string bin = std::filesystem::path(FONTGLANCE_BIN).parent_path().string();
    struct Case {
        std::string font;
        int status;
    };
    for (const Case& c : {Case{kFont, 6},
                          {fontFile("pcf"), 6},
                          {fontFile("type 1"), 6},
                          {dir / "-dash.ttf", 6},
                          {dir / "Broken.TTF", 1},
                          {dir / "notes.txt", 7}}) {
        SCOPED_TRACE(c.font);
        const std::string cache = dir / "cache.jpg";
        std::filesystem::remove(cache);
        const RunResult r =
            runCommand({"/usr/bin/env", "PATH=" + bin + ":/usr/bin:/bin", "/bin/bash",
                        dir / "scope.sh", c.font, "80", "24", cache, "True"});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(readPng(cache).error.empty(), c.status == 6) << readPng(cache).error;
    }
}

TEST(Documentation, ReadmeOptionTableIsTheProgramsList) {
    const std::string readme = readmeText();
    // The words may hold a | escaped as \|, as a table cell must.
    const std::regex row("\\n\\| `(-(?:[^|\\\\]|\\\\\\|)*)` \\| ([^|]*) \\|");
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::sregex_iterator m(readme.begin(), readme.end(), row), end; m != end; ++m) {
        const std::string words = std::regex_replace((*m)[1].str(), std::regex("`"), "");
        rows.emplace_back(std::regex_replace(words, std::regex("\\\\\\|"), "|"), (*m)[2].str());
    }
    ASSERT_EQ(rows.size(), optionHelp().size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].first, optionHelp()[i].words);
        EXPECT_EQ(rows[i].second, optionHelp()[i].effect);
    }
}

TEST(Documentation, ManPageNamesEveryMessageAndBothEveryOption) {
    SKIP_IF_MISSING(missingCommand("/usr/bin/man", "man-db"));
    const std::string readme =
        collapsed(std::regex_replace(readmeText(), std::regex("`|\\\\"), ""));
    const std::string man = manPageText();
    // The man page is the reference for every message; the README names none.
    const std::vector<std::string> messages = messagePatterns();
    ASSERT_GE(messages.size(), 15u);  // the scan found the sources' messages
    for (const std::string& pattern : messages) {
        SCOPED_TRACE(pattern);
        EXPECT_TRUE(std::regex_search(man, std::regex(pattern))) << "not in the man page";
    }
    EXPECT_NE(readme.find(kKeysThatDoNotEnd), std::string::npos) << "keys not in README";
    EXPECT_NE(man.find(kKeysThatDoNotEnd), std::string::npos) << "keys not in the man page";
    const std::regex optionWord("--?[a-z0-9]+");
    for (const OptionHelp& h : optionHelp()) {
        const std::string words = h.words;
        for (std::sregex_iterator m(words.begin(), words.end(), optionWord), end; m != end; ++m) {
            SCOPED_TRACE(m->str());
            const std::regex word("(^|[^-a-z0-9])" + m->str() + "([^-a-z0-9]|$)");
            EXPECT_TRUE(std::regex_search(readme, word)) << "not in README";
            EXPECT_TRUE(std::regex_search(man, word)) << "not in the man page";
        }
    }
}

// Before its option list, the README says what a user typing beyond ASCII
// needs: the text is read as Latin-1 without -utf8, the caption always.
// The man page's SYNOPSIS is the help's usage lines, form by form: their words with the
// <placeholders> in italics (which the rendered page shows bare), then the
// form of --help and --version.
TEST(Documentation, ManPageSynopsisIsTheUsageLine) {
    SKIP_IF_MISSING(missingCommand("/usr/bin/man", "man-db"));
    const std::string man = manPageText();
    const size_t from = man.find("SYNOPSIS ");
    const size_t to = man.find(" DESCRIPTION ");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const std::string synopsis = man.substr(from + 9, to - from - 9);
    std::string usage;
    // The usage line, then the help's lines of the other forms.
    for (const std::string& line : split(helpText("fontglance"), '\n')) {
        if (line.rfind("Usage: ", 0) != 0 && line.rfind("       fontglance ", 0) != 0) break;
        const std::string form = std::regex_replace(line, std::regex("^(Usage:)? *"), "");
        usage +=
            (usage.empty() ? "" : " ") + std::regex_replace(form, std::regex("<(\\w+)>"), "$1");
    }
    EXPECT_EQ(synopsis, usage + " fontglance --help | --version");
}

// The man page's OPTIONS are the help's option lines, entry by entry, in order:
// the words of each (its <placeholders> in italics, shown bare).
TEST(Documentation, ManPageOptionsAreTheHelpsOptionLines) {
    std::vector<std::string> help;
    bool inOptions = false;
    for (const std::string& line : split(helpText("fontglance"), '\n')) {
        if (line.rfind("Options come", 0) == 0) inOptions = true;
        if (!inOptions || line.rfind("  ", 0) != 0) continue;
        const std::string words = line.substr(2, line.find("  ", 2) - 2);
        help.push_back(std::regex_replace(words, std::regex("<(\\w+)>"), "$1"));
    }
    ASSERT_GE(help.size(), 10u);
    const std::string page = readFile(MAN_PAGE);
    const size_t from = page.find("\n.SH OPTIONS");
    ASSERT_NE(from, std::string::npos);
    const std::string section = page.substr(from, page.find("\n.SH", from + 1) - from);
    // ".B word", or ".BR"/".BI" alternating fonts: the arguments joined, quotes off.
    std::vector<std::string> man;
    const std::regex entry("\\n\\.TP\\n\\.B[RI]? ([^\\n]*)");
    const std::regex argument("\"([^\"]*)\"|([^ \"]+)");
    for (std::sregex_iterator m(section.begin(), section.end(), entry), end; m != end; ++m) {
        const std::string line = (*m)[1];
        std::string words;
        for (std::sregex_iterator a(line.begin(), line.end(), argument), none; a != none; ++a)
            words += (*a)[1].matched ? (*a)[1].str() : (*a)[2].str();
        words = std::regex_replace(words, std::regex("\\\\f[BIR]"), "");
        man.push_back(std::regex_replace(words, std::regex("\\\\-"), "-"));
    }
    EXPECT_EQ(man, help);
}

TEST(Documentation, ReadmeOpensWithHowTheTextIsRead) {
    const std::string readme = readmeText();
    const std::string intro = collapsed(readme.substr(0, readme.find("\n## ")));
    EXPECT_NE(intro.find("The text is read as Latin-1"), std::string::npos);
    EXPECT_NE(intro.find("needs `-utf8`"), std::string::npos);
    EXPECT_NE(intro.find("The caption is always read as Latin-1"), std::string::npos);
}

// The README's line for a completion installed under another prefix, run as
// it stands (the example prefix replaced), lets bash-completion find it.
TEST(Documentation, ReadmesCompletionLineForAnotherPrefixFindsIt) {
    const char* const loader = "/usr/share/bash-completion/bash_completion";
    SKIP_IF_MISSING(missingFile(loader, "bash-completion"));
    const std::string readme = readmeText();
    std::smatch line;
    ASSERT_TRUE(std::regex_search(readme, line, std::regex("\n    (export XDG_DATA_DIRS=[^\n]*)")));
    TempDir prefix;
    const std::string completions = prefix / "share/bash-completion/completions";
    std::filesystem::create_directories(completions);
    writeFile(completions + "/fontglance", readFile(SOURCE_DIR "/dist/completion.bash"));
    const std::string exported =
        std::regex_replace(line[1].str(), std::regex("/opt/fontglance"), prefix.path());
    ASSERT_NE(exported, line[1].str()) << "the example prefix is not /opt/fontglance";
    const RunResult r =
        runCommand({"/bin/bash", "-c",
                    std::string("source ") + loader + " && " + exported +
                        " && __load_completion fontglance && complete -p fontglance"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "complete -F _fontglance fontglance\n");
}

// The package list that setup.sh installs from and configure names is the
// README's and the packager's: every Debian and Fedora name in the README's
// Install section, and each library, test library and font in Build-Depends
// (the tests' as <!nocheck>).
TEST(Documentation, PackageListIsTheReadmesAndTheBuildDepends) {
    const std::string readme = readmeText();
    const size_t from = readme.find("\n## Install\n");
    ASSERT_NE(from, std::string::npos);
    const std::string install = readme.substr(from, readme.find("\n## ", from + 1) - from);
    const std::string control = readFile(SOURCE_DIR "/tests/packaging/debian/control");
    const std::regex build("\nBuild-Depends:([^:]*)\n[A-Z]");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(control, m, build));
    std::vector<std::string> depends;
    for (std::string entry : split(m[1].str(), ',')) {
        entry = std::regex_replace(entry, std::regex("^\\s+|\\s+$"), "");
        depends.push_back(entry);
    }
    int listed = 0;
    for (const std::string& line : readLines(SOURCE_DIR "/scripts/packages.txt")) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string debian, fedora, need;
        fields >> debian >> fedora >> need;
        SCOPED_TRACE(line);
        ++listed;
        for (const std::string& name : split(debian, '|')) {
            EXPECT_TRUE(std::regex_search(install, std::regex("[ `]" + escaped(name) + "[ `]")))
                << name << " not in README";
        }
        if (fedora != "-") {
            EXPECT_TRUE(std::regex_search(install, std::regex("[ `]" + escaped(fedora) + "[ `\n]")))
                << fedora << " not in README";
        }
        if (need == "tools") continue;
        const std::string entry = std::regex_replace(debian, std::regex("\\|"), " | ") +
                                  (need == "tests" ? " <!nocheck>" : "");
        EXPECT_NE(std::find(depends.begin(), depends.end(), entry), depends.end())
            << entry << " not in Build-Depends";
    }
    EXPECT_GE(listed, 10);  // the list was read
}

// The README's lines for scripts, run as they stand: the loop writes one image
// per font of the directory; the coverage check says 0 for a text the font
// has, 1 for one it lacks and 2 for a font it cannot read.
TEST(Documentation, ReadmesScriptLinesDoWhatTheySay) {
    const std::string readme = readmeText();
    std::smatch loop, check;
    ASSERT_TRUE(std::regex_search(readme, loop,
                                  std::regex("\n    (for f in ([^ ]+); do\n[^\n]*\n    done)")));
    ASSERT_TRUE(std::regex_search(
        readme, check,
        std::regex("\n    (facts=\\$\\(fontglance -info [^\n]*\n    grep -qx [^\n]*)")));
    const std::string fontDir = std::filesystem::path(loop[2].str()).parent_path().string();
    SKIP_IF_MISSING(missingFile(fontDir, "fonts-dejavu-core"));
    TempDir dir;
    const std::string path =
        "PATH=" + std::filesystem::path(FONTGLANCE_BIN).parent_path().string() + ":$PATH; cd '" +
        dir.path() + "' && ";
    const RunResult wrote = runCommand({"/bin/bash", "-c", path + loop[1].str()});
    EXPECT_EQ(wrote.status, 0) << wrote.err;
    size_t images = 0;
    for (const std::string& name : listDir(dir.path())) {
        EXPECT_EQ(readPng(dir / name).error, "") << name;
        ++images;
    }
    const RunResult fonts = runCommand({"/bin/bash", "-c", "ls " + loop[2].str()});
    EXPECT_EQ(images, split(fonts.out, '\n').size());
    EXPECT_GT(images, 0u);
    // DejaVu Sans has every character of the README's text, and of a Thai one
    // only one; a font path mistyped cannot be read.
    const std::string has = check[1].str();
    const std::string lacks =
        std::regex_replace(has, std::regex("'[^']*'"), "'\xe0\xb8\x81\xe0\xb8\x82'");
    const std::string unread = std::regex_replace(has, std::regex("\\.ttf "), ".tff ");
    ASSERT_NE(unread, has);
    EXPECT_EQ(runCommand({"/bin/bash", "-c", path + has}).status, 0);
    EXPECT_EQ(runCommand({"/bin/bash", "-c", path + lacks}).status, 1);
    const RunResult missing = runCommand({"/bin/bash", "-c", path + unread});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("Couldn't load 18 pt font from"), std::string::npos) << missing.err;
}

// Every fontglance line of the README runs as written, its fonts those the
// README's install brings (or named beside the line): in a directory of its own,
// a line that would open a window read with -info instead.
TEST(Documentation, ReadmesExamplesRunAsWritten) {
    const std::string readme = readmeText();
    const std::regex line("\n    (?:\\$ )?(fontglance (-[^\n]*))");
    std::vector<std::string> examples;
    for (std::sregex_iterator m(readme.begin(), readme.end(), line), end; m != end; ++m)
        if ((*m)[1].str().find('<') == std::string::npos) examples.push_back((*m)[1].str());
    ASSERT_GE(examples.size(), 4u);
    // The README's install brings DejaVu; the collection's package is named beside its line.
    std::string missing;
    for (const std::string& example : examples) {
        const std::regex fontPath("/usr/share/fonts/[^ ']+");
        for (std::sregex_iterator m(example.begin(), example.end(), fontPath), end; m != end; ++m) {
            // A test font's own package, where the table names it.
            bool known = false;
            for (const TestFont& f : testFonts()) known = known || f.path == m->str();
            const std::string lacking =
                known ? missingFontFile(m->str()) : missingFile(m->str(), "fonts-dejavu-core");
            if (missing.find(m->str()) == std::string::npos)
                missing = allMissing({missing, lacking});
        }
        // A font named for fontconfig: the family fontconfig knows.
        const std::regex named("-font '([^']+)'|-font ([^ ']+)");
        for (std::sregex_iterator m(example.begin(), example.end(), named), end; m != end; ++m) {
            const std::string family = (*m)[1].matched ? (*m)[1].str() : (*m)[2].str();
            const RunResult known = runCommand({"/usr/bin/fc-list", family, "family"});
            if (known.out.empty() && missing.find(family) == std::string::npos)
                missing = allMissing({missing, "the family " + family + " (fc-list knows it not)"});
        }
    }
    SKIP_IF_MISSING(missing);
    const std::string bin = std::filesystem::path(FONTGLANCE_BIN).parent_path().string();
    for (std::string example : examples) {
        SCOPED_TRACE(example);
        const bool window = example.find(" -o ") == std::string::npos &&
                            example.find(" -info ") == std::string::npos &&
                            example.find(" -dump ") == std::string::npos;
        if (window) example.insert(std::string("fontglance").size(), " -info");
        TempDir dir;
        const RunResult r = runCommand(
            {"/bin/bash", "-c", "PATH=" + bin + ":$PATH; cd '" + dir.path() + "' && " + example});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
}

// The test fonts' packages are those ./test installs and the installed-fonts
// pass reads: a font added to the table with a package of its own fails here
// until the package is listed.
// Every font a test names, in any tier, is in the test-font table: the name
// of a display test's font is found here, before the tier that runs it.
TEST(TestFonts, EveryFontTheTestsNameIsInTheTable) {
    std::vector<std::string> known;
    for (const TestFont& f : testFonts()) known.push_back(f.name);
    int named = 0;
    const std::regex call("(?:fontFile|missingFonts)\\(\\{?((?:\"[^\"]*\"(?:, *)?)+)\\}?\\)");
    const std::regex quoted("\"([^\"]*)\"");
    for (const std::string dir : {"/tests/e2e", "/tests/support", "/tests/unit"}) {
        for (const std::string& name : listDir(SOURCE_DIR + dir)) {
            const std::string source = readFile(SOURCE_DIR + dir + "/" + name);
            for (std::sregex_iterator m(source.begin(), source.end(), call), end; m != end; ++m) {
                const std::string list = (*m)[1];
                for (std::sregex_iterator f(list.begin(), list.end(), quoted), none; f != none;
                     ++f) {
                    ++named;
                    EXPECT_NE(std::find(known.begin(), known.end(), (*f)[1].str()), known.end())
                        << name << " names the font \"" << (*f)[1]
                        << "\", not in the test-font table";
                }
            }
        }
    }
    EXPECT_GT(named, 20);
}

TEST(TestFonts, EachPackageIsInTheFontPackageList) {
    std::vector<std::string> listed;
    for (const std::string& line : readLines(SOURCE_DIR "/tests/font_packages.txt"))
        if (!line.empty() && line[0] != '#') listed.push_back(line);
    ASSERT_FALSE(listed.empty());
    for (const TestFont& f : testFonts()) {
        SCOPED_TRACE(f.name);
        EXPECT_NE(std::find(listed.begin(), listed.end(), f.package), listed.end())
            << f.package << " is not in tests/font_packages.txt";
    }
}

// The completion's option lists held to the option table: every option is
// offered, nothing else; a value is awaited exactly after the options that
// take one (nothing offered), and after a flag the next word is open again.
TEST(Completion, OffersTheOptionTable) {
    SKIP_IF_MISSING(missingFile("/usr/share/bash-completion/bash_completion", "bash-completion"));
    TempDir dir;
    writeFile(dir / "a.ttf", "");
    std::vector<std::vector<std::string>> lines = {{"-"}};
    for (const OptionSpec& spec : optionSpecs()) {
        if (spec.valueName != nullptr) {
            lines.push_back({spec.name, ""});
            lines.push_back({spec.name, "1", "-"});
        } else {
            lines.push_back({spec.name, ""});
            lines.push_back({spec.name, "-"});
        }
    }
    std::string script =
        "source /usr/share/bash-completion/bash_completion && source \"$1\" && "
        "cd \"$2\" || exit 1\n"
        // The completion reads the options from the help of the command it completes.
        "PATH=\"$3:$PATH\"\n"
        "offer() { COMP_WORDS=(fontglance \"$@\"); COMP_CWORD=$#; "
        "COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}; COMPREPLY=(); "
        "_fontglance fontglance \"${COMP_WORDS[$#]}\" \"${COMP_WORDS[$# - 1]}\"; "
        "((${#COMPREPLY[@]})) && printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort | tr '\\n' ' "
        "'; "
        "echo; }\n";
    for (const std::vector<std::string>& words : lines) {
        script += "offer";
        for (const std::string& w : words) script += " '" + w + "'";
        script += "\n";
    }
    const RunResult r =
        runCommand({"/bin/bash", "-c", script, "bash", SOURCE_DIR "/dist/completion.bash",
                    dir.path(), std::filesystem::path(FONTGLANCE_BIN).parent_path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> offers;
    for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
        offers.push_back(r.out.substr(at, end - at));
    ASSERT_EQ(offers.size(), lines.size()) << r.out;

    std::vector<std::string> names;
    for (const OptionSpec& spec : optionSpecs()) names.push_back(spec.name);
    names.push_back(kEndOfOptions);  // offered wherever an option may stand
    auto sortedLine = [](std::vector<std::string> words) {
        std::sort(words.begin(), words.end());
        std::string line;
        for (const std::string& w : words) line += w + " ";
        return line;
    };
    std::vector<std::string> first = names;
    first.insert(first.end(), {"--help", "--version"});
    EXPECT_EQ(offers[0], sortedLine(first));
    for (size_t i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(::testing::PrintToString(lines[i]));
        const bool awaitsValue = lines[i].size() == 2 && lines[i][1].empty() &&
                                 optionSpecs()[(i - 1) / 2].valueName != nullptr;
        const bool families = std::string(optionSpecs()[(i - 1) / 2].name) == "-font";
        if (awaitsValue && families) {
            // The installed families, where fontconfig lists them (the script test has them).
            EXPECT_EQ(offers[i].empty(), !missingCommand("/usr/bin/fc-list", "fontconfig").empty());
        } else if (awaitsValue) {
            EXPECT_EQ(offers[i], "");
        } else if (lines[i].back() == "-") {
            EXPECT_EQ(offers[i], sortedLine(names));
        } else {
            EXPECT_EQ(offers[i], "a.ttf ");
        }
    }
}

// Each unit of src/ (a header and its source) includes none that includes it
// back: the units form layers, each built on those below it.
TEST(Sources, NoUnitIncludesOneThatIncludesItBack) {
    std::map<std::string, std::set<std::string>> includes;
    const std::regex include("#include \"([a-z_0-9]+)\\.h\"");
    for (const std::string& name : listDir(SOURCE_DIR "/src")) {
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos || (name.substr(dot) != ".h" && name.substr(dot) != ".cpp"))
            continue;
        const std::string unit = name.substr(0, dot);
        const std::string source = readFile(SOURCE_DIR "/src/" + name);
        for (std::sregex_iterator m(source.begin(), source.end(), include), end; m != end; ++m)
            if ((*m)[1].str() != unit) includes[unit].insert((*m)[1].str());
    }
    ASSERT_GT(includes.size(), 20u);  // the scan read the units
    for (const auto& [unit, others] : includes)
        for (const std::string& other : others)
            EXPECT_EQ(includes[other].count(unit), 0u) << unit << " and " << other;
}

}  // namespace
