#pragma once

#include <SDL.h>

#include <bitset>
#include <string>
#include <vector>

// A Unicode block of the 16-bit range and how many characters Unicode assigns in it.
struct UnicodeBlock {
    Uint16 first;
    Uint16 last;
    const char* name;
    int assigned;
};

// The blocks of U+0000..U+FFFF in code order, from Unicode's own data files.
const std::vector<UnicodeBlock>& unicodeBlocks();
const char* unicodeVersion();

// Which of U+0000..U+FFFF a face provides.
using ProvidedCharacters = std::bitset<65536>;

struct BlockCoverage {
    const UnicodeBlock* block;
    int provided;
};

// The blocks in which at least one character is provided, in code order.
std::vector<BlockCoverage> blockCoverage(const ProvidedCharacters& provided);

// The characters not provided, each once, in order of first appearance.
std::vector<Uint16> missingCharacters(const std::vector<Uint16>& characters,
                                      const ProvidedCharacters& provided);

// "U+0041 U+00E9", or "none" for no characters.
std::string codePointList(const std::vector<Uint16>& characters);
