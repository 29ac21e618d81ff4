/*
 * Makes damaged copies of one real font. The font is loaded once, its table directory is parsed
 * into positions, and each builder changes its own copy of the bytes, so the source stays intact.
 * One function returns a whole kind of damage as labelled variants in memory; two others each
 * write a single special font to a directory and return its path. Checksums in the directory are
 * never recomputed after a change.
 */
#include "damaged_fonts.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <tuple>

namespace {

// The real font and its table directory, read once.
struct SourceFont {
    std::string bytes;
    struct Table {
        std::string tag;
        size_t record;  // where its directory entry is
        // Both as the directory states them, with offset counted from the start of the file.
        uint32_t offset, length;
    };
    std::vector<Table> tables;

    SourceFont() : bytes(readFile(SANS_FONT)) {
        const size_t count = be16(4);
        for (size_t i = 0; i < count; ++i) {
            // The header takes 12 bytes and each entry 16 (tag, checksum, offset, length, four
            // bytes each), so entry 2 starts at 44.
            const size_t r = 12 + 16 * i;
            tables.push_back({bytes.substr(r, 4), r, be32(r + 8), be32(r + 12)});
        }
    }
    uint32_t be16(size_t at) const {
        // Through uint8_t, since a signed char of 0x80 or more would spread its sign over the
        // upper bits. Bytes 01 02 give 258.
        return static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1]);
    }
    uint32_t be32(size_t at) const { return be16(at) << 16 | be16(at + 2); }
    const Table* find(const std::string& tag) const {
        for (const Table& t : tables)
            if (t.tag == tag) return &t;
        return nullptr;
    }
};

const SourceFont& source() {
    static const SourceFont font;
    return font;
}

void put16(std::string& b, size_t at, uint32_t v) {
    b[at] = static_cast<char>(v >> 8);
    b[at + 1] = static_cast<char>(v);
}
void put32(std::string& b, size_t at, uint32_t v) {
    put16(b, at, v >> 16);
    put16(b, at + 2, v & 0xFFFF);
}

}  // namespace

// Seeded by the kind's name.
std::vector<Variant> damaged(const std::string& kind) {
    const SourceFont& f = source();
    const std::string& b = f.bytes;
    // std::hash differs between standard libraries, so the variants repeat from run to run only
    // with the same one.
    std::mt19937 random(static_cast<uint32_t>(std::hash<std::string>{}(kind)&0xFFFFFFFF) ^
                        20261218u);
    // Each draw advances the one generator: a draw added or moved changes all later variants of
    // that kind. n must not be 0.
    auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    std::vector<Variant> out;
    if (kind == "cuts") {
        // Around the edges of the 12-byte header, then the end of the directory: 172 for ten
        // tables.
        std::vector<size_t> at = {
            0, 1, 4, 11, 12, 13, 12 + 16 * f.tables.size(), b.size() / 2, b.size() - 1};
        for (const auto& t : f.tables) at.insert(at.end(), {t.offset, t.offset + t.length / 2});
        for (int i = 0; i < 10; ++i) at.push_back(below(b.size()));
        for (size_t n : at) out.push_back({"cut at " + std::to_string(n), b.substr(0, n)});
    } else if (kind == "directory") {
        for (const uint32_t tables : {0u, 1u, 0xFFFFu}) {
            std::string v = b;
            put16(v, 4, tables);
            out.push_back({"numTables " + std::to_string(tables), v});
        }
        for (const auto& t : f.tables) {
            const std::string name = t.tag + " ";
            // Each variant starts again from the intact bytes, so it carries one damaged field
            // only.
            std::string v = b;
            put32(v, t.record, random());
            out.push_back({name + "tag", v});
            v = b;
            put32(v, t.record + 4, random());
            out.push_back({name + "checksum", v});
            v = b;
            // Added to a length of 16 or more, this offset wraps round in 32 bits: 0xFFFFFFF0 +
            // 0x10 is 0.
            put32(v, t.record + 8, 0xFFFFFFF0u);
            out.push_back({name + "offset past the end", v});
            v = b;
            put32(v, t.record + 8, static_cast<uint32_t>(below(b.size())));
            out.push_back({name + "offset elsewhere", v});
            v = b;
            put32(v, t.record + 12, 0);
            out.push_back({name + "length 0", v});
            v = b;
            put32(v, t.record + 12, 0x7FFFFFFFu);
            out.push_back({name + "length huge", v});
        }
    } else if (kind == "first tables") {
        // Fields the font library reads before any glyph.
        const std::vector<std::tuple<std::string, size_t, std::vector<uint32_t>>> fields = {
            {"head", 18, {0, 1, 0xFFFF}},    // unitsPerEm
            {"head", 50, {2, 0xFFFF}},       // indexToLocFormat
            {"head", 36, {0x7FFF, 0x8000}},  // xMin
            {"hhea", 4, {0x8000, 0x7FFF}},   // ascender
            {"hhea", 6, {0x7FFF, 0x8000}},   // descender
            {"hhea", 34, {0, 1, 0xFFFF}},    // numberOfHMetrics
            {"maxp", 4, {0, 1, 0xFFFF}},     // numGlyphs
            {"maxp", 14, {0, 0xFFFF}},       // maxZones and on
        };
        for (const auto& [tag, at, values] : fields) {
            const SourceFont::Table* t = f.find(tag);
            if (t == nullptr) continue;
            for (uint32_t value : values) {
                std::string v = b;
                put16(v, t->offset + at, value);
                out.push_back({tag + "+" + std::to_string(at) + "=" + std::to_string(value), v});
            }
            std::string v = b;
            for (size_t i = 0; i < t->length; ++i) v[t->offset + i] = static_cast<char>(random());
            out.push_back({tag + " random", v});
            v = b;
            // The directory entry stays as it was, so the table is still found, at full length.
            std::fill(v.begin() + t->offset, v.begin() + t->offset + t->length, '\0');
            out.push_back({tag + " zeroed", v});
        }
    } else if (kind == "zeroed and repeated ranges") {
        for (int i = 0; i < 30; ++i) {
            std::string v = b;
            const size_t at = below(b.size()), n = 1 + below(4096);
            std::fill(v.begin() + at, v.begin() + std::min(b.size(), at + n), '\0');
            out.push_back({"zero " + std::to_string(n) + " at " + std::to_string(at), v});
            v = b;
            const size_t from = below(b.size()), to = below(b.size());
            // Capped so that neither range passes the end: with 1000 bytes, from 900 and to 950,
            // at most 50 are copied. The file keeps its size and other tables their offsets.
            const size_t m =
                std::min({static_cast<size_t>(1 + below(8192)), b.size() - from, b.size() - to});
            v.replace(to, m, b, from, m);
            out.push_back({"repeat " + std::to_string(m) + " from " + std::to_string(from) +
                               " at " + std::to_string(to),
                           v});
        }
    } else if (kind == "random bytes") {
        for (int i = 0; i < 50; ++i) {
            std::string v = b;
            const size_t n = 1 + below(64);
            // Half of them among the tables' first bytes, where damage tells most.
            const size_t span = i % 2 == 0 ? std::min<size_t>(b.size(), 64 * 1024) : b.size();
            // The same place can be drawn twice, so n is an upper bound on the bytes changed.
            for (size_t k = 0; k < n; ++k) v[below(span)] = static_cast<char>(random());
            out.push_back({std::to_string(n) + " random bytes, variant " + std::to_string(i), v});
        }
    }
    // Empty for a kind that matches no branch.
    return out;
}

std::string noAdvancesFont(const TempDir& dir) {
    std::string bytes = source().bytes;
    const SourceFont::Table* hhea = source().find("hhea");
    // Clears the count of advances at offset 34 too, along with ascender and descender.
    std::fill(bytes.begin() + hhea->offset, bytes.begin() + hhea->offset + hhea->length, '\0');
    const std::string path = dir / "no-advances.ttf";
    writeFile(path, bytes);
    return path;
}

std::string noHeightFont(const TempDir& dir) {
    std::string bytes = source().bytes;
    const SourceFont::Table* hhea = source().find("hhea");
    // Ascender 0 and descender 1, a difference of -1. The explicit length 4 is needed because the
    // literal would otherwise end at its first NUL.
    bytes.replace(hhea->offset + 4, 4, std::string("\0\0\0\1", 4));
    const std::string path = dir / "no-height.ttf";
    writeFile(path, bytes);
    return path;
}
