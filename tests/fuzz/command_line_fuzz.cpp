// libFuzzer target over the pure core: arbitrary bytes, split at NUL bytes
// into an argument vector, through parseOptions, usageLine, pointSizeFor and
// the UTF-8 check, each compared with an independent reading of the same rules.
#include "command_line_reference.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Before any input: the reference reading must know every option of the
// program's table, or the fuzzing would never compare the options added since.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string unknown = optionUnknownToReference();
    if (unknown.empty()) return 0;
    std::fprintf(stderr, "the reference reading does not know %s\n", unknown.c_str());
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each argument in a heap block of exactly its size: a read past the
    // terminator is an address error.
    std::vector<char*> argv;
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != 0) continue;
        const size_t length = i - start;
        char* arg = static_cast<char*>(std::malloc(length + 1));
        std::memcpy(arg, data + start, length);
        arg[length] = '\0';
        argv.push_back(arg);
        start = i + 1;
    }
    const int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);

    checkParse(argc, argv.data());
    checkUsage(argv[0]);
    for (int i = 0; i < argc; ++i) {
        checkPointSize(argv[i]);
        checkUtf8(argv[i]);
    }
    for (char* arg : argv) std::free(arg);
    return 0;
}
