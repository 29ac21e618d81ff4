// --help and --version, and the README and the man page kept in step with the
// program: every option of its list and every message in its sources.
#include "fixtures.h"
#include "options.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

const std::string kFont = SANS_FONT;

TEST(InfoOptions, HelpAndVersionOnlyAsTheOnlyArgument) {
    // No video driver could start: neither may start a library.
    const RunResult help = runToEnd(fontglanceRun({"--help"}, "nosuchdriver"));
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    std::string expected = std::string("Usage: fontglance") + kUsageTail +
                           "       fontglance -dump [options] <font> [ptsize]\n"
                           "Options come before the font path:\n";
    for (const OptionHelp& h : optionHelp()) {
        std::string line = std::string("  ") + h.words;
        line.resize(36, ' ');
        expected += line + h.effect + "\n";
    }
    EXPECT_EQ(help.out, expected);

    const RunResult version = runToEnd(fontglanceRun({"--version"}, "nosuchdriver"));
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "fontglance " PROJECT_VERSION "\n");
    EXPECT_EQ(version.err, "");

    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help", kFont},
                                                 {"-b", "--help"},
                                                 {"--version", "x"},
                                                 {"--verbose"},
                                                 {"-help"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const RunResult r = runToEnd(fontglanceRun(args, "nosuchdriver"));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Usage: fontglance" + std::string(kUsageTail));
    }

    ChildProcess::Options full = fontglanceRun({"--version"}, "nosuchdriver");
    full.stdoutFile = "/dev/full";
    const RunResult lost = runToEnd(full);
    EXPECT_EQ(lost.status, 2);
    EXPECT_EQ(lost.err, "Couldn't write to standard output: No space left on device\n");
}

// Runs of white space as one blank, so that wrapped lines read as one.
std::string collapsed(const std::string& text) {
    return std::regex_replace(text, std::regex("\\s+"), " ");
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
    const std::regex literal("\"((?:Couldn't|Warning: |SDL_PullEvent)[^\"]*)\"");
    for (const std::string& name : listDir(SOURCE_DIR "/src")) {
        const std::string source = readFile(SOURCE_DIR "/src/" + name);
        for (std::sregex_iterator m(source.begin(), source.end(), literal), end; m != end; ++m) {
            std::string text = std::regex_replace((*m)[1].str(), std::regex("\\\\n$"), "");
            text = std::regex_replace(text, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&");
            patterns.push_back(std::regex_replace(text, std::regex("%h?[ds]"), ".+?"));
        }
    }
    return patterns;
}

TEST(Documentation, ReadmeOptionTableIsTheProgramsList) {
    const std::string readme = readmeText();
    const std::regex row("\\n\\| `(-[^|]*)` \\| ([^|]*) \\|");
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::sregex_iterator m(readme.begin(), readme.end(), row), end; m != end; ++m)
        rows.emplace_back(std::regex_replace((*m)[1].str(), std::regex("`"), ""), (*m)[2].str());
    ASSERT_EQ(rows.size(), optionHelp().size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].first, optionHelp()[i].words);
        EXPECT_EQ(rows[i].second, optionHelp()[i].effect);
    }
}

TEST(Documentation, ReadmeAndManPageNameEveryOptionAndMessage) {
    const std::string readme =
        collapsed(std::regex_replace(readmeText(), std::regex("`|\\\\"), ""));
    const std::string man = manPageText();
    const std::vector<std::string> messages = messagePatterns();
    ASSERT_GE(messages.size(), 15u);  // the scan found the sources' messages
    for (const std::string& pattern : messages) {
        SCOPED_TRACE(pattern);
        EXPECT_TRUE(std::regex_search(readme, std::regex(pattern))) << "not in README";
        EXPECT_TRUE(std::regex_search(man, std::regex(pattern))) << "not in the man page";
    }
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

}  // namespace
