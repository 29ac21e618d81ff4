#include "unicode_coverage.h"

#include <cstdio>

namespace {

#include "unicode_blocks.inc"

}  // namespace

const std::vector<UnicodeBlock>& unicodeBlocks() {
    static const std::vector<UnicodeBlock> blocks(std::begin(kUnicodeBlocks),
                                                  std::end(kUnicodeBlocks));
    return blocks;
}

const char* unicodeVersion() { return kUnicodeVersion; }

std::vector<BlockCoverage> blockCoverage(const ProvidedCharacters& provided) {
    std::vector<BlockCoverage> covered;
    for (const UnicodeBlock& block : unicodeBlocks()) {
        int count = 0;
        for (unsigned code = block.first; code <= block.last; ++code) count += provided[code];
        if (count > 0) covered.push_back({&block, count});
    }
    return covered;
}

std::vector<Uint16> missingCharacters(const std::vector<Uint16>& characters,
                                      const ProvidedCharacters& provided) {
    std::vector<Uint16> missing;
    ProvidedCharacters seen;
    for (const Uint16 ch : characters) {
        if (provided[ch] || seen[ch]) continue;
        seen[ch] = true;
        missing.push_back(ch);
    }
    return missing;
}

std::string codePointList(const std::vector<Uint16>& characters) {
    if (characters.empty()) return "none";
    std::string list;
    for (const Uint16 ch : characters) {
        char code[8];  // "U+FFFF" and its end
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
        list += (list.empty() ? "" : " ") + std::string(code);
    }
    return list;
}
