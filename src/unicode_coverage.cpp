/*
 * Answers questions about code points from the sorted tables in unicode_blocks.inc and relates
 * those tables to the codes a face provides. A provided list has to arrive sorted ascending,
 * because lookups bisect it and nothing here sorts or checks it. Range tables go through inRanges,
 * while blocks are walked through unicodeBlocks(), whose elements the returned pointers refer to.
 * autoText joins both: it ranks blocks by their text characters, then takes codes from the best
 * one that has ink.
 */
#include "unicode_coverage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

#include "unicode_blocks.inc"

bool has(const std::vector<char32_t>& sorted, char32_t code) {
    return std::binary_search(sorted.begin(), sorted.end(), code);
}

// The characters of text that are (or are not) in provided, each once, in order of first
// appearance.
std::vector<char32_t> charactersWhere(const std::vector<char32_t>& characters,
                                      const std::vector<char32_t>& provided, bool present) {
    std::vector<char32_t> chosen;
    // Order comes from characters, and provided is just searched: for a b c a against a provided
    // list of b alone, present false gives a c and present true gives b.
    for (const char32_t ch : characters)
        if (has(provided, ch) == present &&
            std::find(chosen.begin(), chosen.end(), ch) == chosen.end())
            chosen.push_back(ch);
    return chosen;
}

}  // namespace

const std::vector<UnicodeBlock>& unicodeBlocks() {
    // Built on the first call and kept until the program ends, so pointers to its elements stay
    // valid for callers that store them.
    static const std::vector<UnicodeBlock> blocks(std::begin(kUnicodeBlocks),
                                                  std::end(kUnicodeBlocks));
    return blocks;
}

const char* unicodeVersion() { return kUnicodeVersion; }

namespace {

bool inRanges(const CodeRange* first, const CodeRange* last, char32_t code) {
    // Finds the first range that starts beyond code, so the range before it is the one candidate.
    // This needs ranges sorted by first and not overlapping. With 41-5A and 61-7A, code 5F lands
    // on the second range, and the first ends at 5A, so the answer is false; code 30 lands on the
    // first range and has none before it.
    const CodeRange* after = std::upper_bound(
        first, last, code, [](char32_t c, const CodeRange& r) { return c < r.first; });
    return after != first && code <= (after - 1)->last;
}

}  // namespace

bool isTextCharacter(char32_t code) {
    return inRanges(std::begin(kTextRanges), std::end(kTextRanges), code);
}

bool isPrivateUse(char32_t code) {
    return inRanges(std::begin(kPrivateUseRanges), std::end(kPrivateUseRanges), code);
}

bool isCompatibilityBlock(const UnicodeBlock& block) {
    // Blocks are matched by the exact text of their names, so a spelling in kCompatibilityBlocks
    // that differs from the table's would leave that block among the ordinary ones.
    for (const char* name : kCompatibilityBlocks)
        if (std::strcmp(block.name, name) == 0) return true;
    return false;
}

namespace {

// Up to kAutoTextLength of the provided codes from first to last that pass
// keep, in code order.
std::vector<char32_t> firstOf(const std::vector<char32_t>& provided, char32_t first, char32_t last,
                              const std::function<bool(char32_t)>& keep) {
    std::vector<char32_t> text;
    const auto from = std::lower_bound(provided.begin(), provided.end(), first);
    // The limit counts kept codes, not visited ones, so codes that keep turns down do not use up
    // places.
    for (auto it = from; it != provided.end() && *it <= last && text.size() < kAutoTextLength; ++it)
        if (keep(*it)) text.push_back(*it);
    return text;
}

}  // namespace

std::vector<char32_t> autoText(const std::vector<char32_t>& provided,
                               const std::function<bool(char32_t)>& hasInk) {
    const auto has = [&](char32_t c) {
        // The search comes first, so hasInk is asked here just about codes the face provides.
        return std::binary_search(provided.begin(), provided.end(), c) && hasInk(c);
    };
    std::vector<char32_t> text;
    bool latin = true;
    // Stops at the first letter missing in either case; c - 'A' + 'a' turns 43 (C) into 63 (c).
    for (char32_t c = 'A'; c <= 'Z' && latin; ++c) latin = has(c) && has(c - 'A' + 'a');
    if (latin) {
        for (char32_t c = 'A'; c <= 'Z'; ++c) text.push_back(c);
        for (char32_t c = 'a'; c <= 'z'; ++c) text.push_back(c);
        // Cuts the 52 letters to 32, which leaves A-Z and a-f.
        text.resize(kAutoTextLength);
        return text;
    }
    const auto inkedText = [&](char32_t c) { return isTextCharacter(c) && hasInk(c); };
    // The ordinary blocks first: presentation and compatibility forms stand
    // in only where no other block has a letter.
    for (const bool compatibility : {false, true}) {
        struct Ranked {
            const UnicodeBlock* block;
            int count;
        };
        std::vector<Ranked> ranked;
        for (const UnicodeBlock& b : unicodeBlocks()) {
            if (isCompatibilityBlock(b) != compatibility) continue;
            // Bisects to the slice of provided inside the block: from is its first code not below
            // b.first, to is one past its last code not above b.last.
            const auto from = std::lower_bound(provided.begin(), provided.end(), b.first);
            const auto to = std::upper_bound(provided.begin(), provided.end(), b.last);
            // Ink plays no part in the ranking; firstOf asks about it afterwards, and just for the
            // blocks tried.
            const int count = static_cast<int>(std::count_if(from, to, isTextCharacter));
            if (count > 0) ranked.push_back({&b, count});
        }
        // The most first, the lower on a tie; a block whose letters all lack
        // ink gives way to the next.
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const Ranked& a, const Ranked& b) { return a.count > b.count; });
        for (const Ranked& r : ranked) {
            // The first block in rank order to yield a character wins, even with fewer than
            // kAutoTextLength of them; later blocks do not fill it up.
            text = firstOf(provided, r.block->first, r.block->last, inkedText);
            if (!text.empty()) return text;
        }
    }
    // An icon font: its private-use characters.
    return firstOf(provided, 0, 0x10FFFF, [&](char32_t c) { return isPrivateUse(c) && hasInk(c); });
}

bool isAssigned(char32_t code) {
    return inRanges(std::begin(kAssignedRanges), std::end(kAssignedRanges), code);
}

std::vector<BlockCoverage> blockCoverage(const std::vector<char32_t>& provided) {
    std::vector<BlockCoverage> covered;
    auto from = provided.begin();
    for (const UnicodeBlock& block : unicodeBlocks()) {
        // Resumes from the previous block's start instead of the list's, which works because the
        // blocks are in code order. Codes that lie between two blocks are skipped here.
        from = std::lower_bound(from, provided.end(), block.first);
        int count = 0;
        for (auto at = from; at != provided.end() && *at <= block.last; ++at)
            count += isAssigned(*at);
        if (count > 0) covered.push_back({&block, count});
    }
    return covered;
}

std::vector<char32_t> missingCharacters(const std::vector<char32_t>& characters,
                                        const std::vector<char32_t>& provided) {
    return charactersWhere(characters, provided, false);
}

std::vector<char32_t> presentCharacters(const std::vector<char32_t>& characters,
                                        const std::vector<char32_t>& provided) {
    return charactersWhere(characters, provided, true);
}

std::string codePointList(const std::vector<char32_t>& characters) {
    if (characters.empty()) return "none";
    std::string list;
    for (const char32_t ch : characters) {
        char code[16];  // "U+10FFFF" and its end
        // Pads to at least four digits and lets longer codes run on: 41 becomes U+0041, 1D538
        // stays U+1D538. Even a full 32-bit value takes ten characters and the end, so the buffer
        // holds it.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
        list += (list.empty() ? "" : " ") + std::string(code);
    }
    return list;
}

namespace {

std::string blockKey(const char* name) {
    // Both sides of blockNamed's comparison pass through here: "Latin-1 Supplement" and
    // "latin1_supplement" both become "latin1supplement". Case is folded for A-Z alone.
    std::string key;
    for (const char* p = name; *p != '\0'; ++p) {
        const char c = *p;
        if (c == ' ' || c == '-' || c == '_') continue;
        key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

}  // namespace

std::vector<const UnicodeBlock*> blocksHolding(const char* words) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    std::string wanted;
    for (const char* p = words; *p != '\0'; ++p) wanted += lower(*p);
    std::vector<const UnicodeBlock*> found;
    // An empty text would be found at the start of every name, so it is answered before the
    // search.
    if (wanted.empty()) return found;
    for (const UnicodeBlock& b : unicodeBlocks()) {
        std::string name;
        for (const char* p = b.name; *p != '\0'; ++p) name += lower(*p);
        // Goes on past a match inside a word, since a later one may begin a word. In "basic
        // latin", "latin" is found at 6 after a space and counts; "atin" is found at 7 after an l
        // and does not. The break keeps a name with two matches from being listed twice.
        for (size_t at = name.find(wanted); at != std::string::npos; at = name.find(wanted, at + 1))
            if (at == 0 || name[at - 1] == ' ' || name[at - 1] == '-') {
                found.push_back(&b);
                break;
            }
    }
    return found;
}

const UnicodeBlock* blockNamed(const char* name) {
    // A name that starts with U+ is read as a code and does not fall back to the block names.
    // name[1] is read only after a U, so an empty name is not read past its end.
    if ((name[0] == 'U' || name[0] == 'u') && name[1] == '+') {
        const char* digits = name + 2;
        char32_t code = 0;
        int count = 0;
        for (const char* p = digits; *p != '\0'; ++p, ++count) {
            const char c = *p;
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : -1;
            // Refusing a seventh digit also keeps code from overflowing, as six hex digits reach
            // FFFFFF at most.
            if (digit < 0 || count >= 6) return nullptr;
            code = code * 16 + static_cast<char32_t>(digit);
        }
        // Takes four to six digits: U+0041 passes, U+41 is too short, and U+110000 has six digits
        // but lies beyond the last code point.
        if (count < 4 || code > 0x10FFFF) return nullptr;
        for (const UnicodeBlock& b : unicodeBlocks())
            if (code >= b.first && code <= b.last) return &b;
        return nullptr;
    }
    const std::string key = blockKey(name);
    // A name made of nothing but spaces, hyphens and underscores ends here too.
    if (key.empty()) return nullptr;
    for (const UnicodeBlock& b : unicodeBlocks())
        if (blockKey(b.name) == key) return &b;
    return nullptr;
}
