#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

// A Unicode block and how many characters Unicode assigns in it.
struct UnicodeBlock {
    char32_t first;
    char32_t last;
    const char* name;
    int assigned;
};

// A run of codes, both ends included.
struct CodeRange {
    char32_t first;
    char32_t last;
};

// The blocks of every plane in code order, from Unicode's own data files.
const std::vector<UnicodeBlock>& unicodeBlocks();
const char* unicodeVersion();

// Whether UnicodeData.txt lists code (private use and surrogates included;
// noncharacters and unassigned codes are not).
bool isAssigned(char32_t code);

struct BlockCoverage {
    const UnicodeBlock* block;
    int provided;
};

// The blocks in which at least one of the provided codes (sorted, each once)
// is assigned, in code order, counting only assigned ones.
std::vector<BlockCoverage> blockCoverage(const std::vector<char32_t>& provided);

// The characters not among provided (sorted, each once), each listed once, in
// order of first appearance.
std::vector<char32_t> missingCharacters(const std::vector<char32_t>& characters,
                                        const std::vector<char32_t>& provided);

// The characters that are among provided (sorted), each once, in order of first appearance.
std::vector<char32_t> presentCharacters(const std::vector<char32_t>& characters,
                                        const std::vector<char32_t>& provided);

// "U+0041 U+1D538", or "none" for no characters.
std::string codePointList(const std::vector<char32_t>& characters);

// The block a -grid argument names: a block's name as -info prints it (case,
// spaces, hyphens and underscores ignored: "latin-1 supplement"), or "U+XXXX"
// for the block holding that code; null when it names none.
const UnicodeBlock* blockNamed(const char* name);

// The blocks, in code order, whose names hold words where a word of theirs
// begins (case aside): "greek" names Greek and Coptic and Ancient Greek
// Numbers, not a name with "greek" inside a word; none for empty words.
std::vector<const UnicodeBlock*> blocksHolding(const char* words);

// Whether code is a letter, a number or punctuation (general categories L, N
// and P).
bool isTextCharacter(char32_t code);

// Whether code is for private use (general category Co).
bool isPrivateUse(char32_t code);

// The presentation-form and compatibility blocks: other blocks' letters in
// other forms (an Arabic face's FB50... are its letters' shapes, their first
// spacing vowel marks floating above the line).
constexpr const char* kCompatibilityBlocks[] = {
    "Alphabetic Presentation Forms", "Arabic Presentation Forms-A", "Arabic Presentation Forms-B",
    "Halfwidth and Fullwidth Forms", "CJK Compatibility Ideographs"};
bool isCompatibilityBlock(const UnicodeBlock& block);

// How many characters -autotext's text takes at most.
constexpr size_t kAutoTextLength = 32;

// The face's own text for -autotext, from provided (the codes the run draws,
// sorted: those up to U+FFFF the library draws, for a preview) and only of characters hasInk says
// have ink: Basic Latin's A-Z and a-z where it has all 52, else the letters, numbers and
// punctuation it has in the block where it has the most of them (the lower
// block on a tie; the next where none of them has ink), the compatibility
// blocks only where no other block has any, else its private-use characters;
// the first kAutoTextLength of them in code order. Empty when it has none.
std::vector<char32_t> autoText(const std::vector<char32_t>& provided,
                               const std::function<bool(char32_t)>& hasInk);
