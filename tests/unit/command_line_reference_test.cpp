// The fuzz target's second reading of the command line, held here without the
// fuzzer: it knows every option of the table, and agrees with the program on
// each input of the fuzz corpus (a difference aborts, naming the invariant).
#include "command_line_reference.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(CommandLineReference, KnowsEveryOptionOfTheTable) {
    EXPECT_EQ(optionUnknownToReference(), "");
}

TEST(CommandLineReference, AgreesWithTheProgramOnTheFuzzCorpus) {
    DIR* corpus = opendir(FUZZ_CORPUS);
    ASSERT_NE(corpus, nullptr) << FUZZ_CORPUS;
    int inputs = 0;
    while (const dirent* entry = readdir(corpus)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream in(std::string(FUZZ_CORPUS "/") + entry->d_name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // Split at NUL bytes into an argument vector, as the fuzz target does.
        std::vector<std::string> args;
        std::istringstream parts(bytes.str());
        for (std::string part; std::getline(parts, part, '\0');) args.push_back(part);
        if (bytes.str().empty() || bytes.str().back() == '\0') args.emplace_back();
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        SCOPED_TRACE(entry->d_name);
        checkParse(static_cast<int>(args.size()), argv.data());
        checkUsage(argv[0]);
        for (char* arg : argv)
            if (arg != nullptr) {
                checkPointSize(arg);
                checkUtf8(arg);
            }
        ++inputs;
    }
    closedir(corpus);
    EXPECT_GT(inputs, 10);
}

}  // namespace
