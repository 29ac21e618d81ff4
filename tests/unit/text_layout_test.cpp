// Where the font library puts a line's glyphs, and the characters it draws
// from 16-bit units.
#include "text_layout.h"
#include "text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LineStaysInImage, FollowsTheLibrarysPenRule) {
    struct Case {
        std::string name;
        std::vector<LineGlyph> line;  // minX, advance, kerning with the one before
        bool inside;
    };
    const std::vector<Case> cases = {
        {"empty line", {}, true},
        {"plain glyphs", {{0, 10, 0}, {1, 9, 0}, {0, 8, 0}}, true},
        // The first glyph's overhang moves the whole line right.
        {"first glyph reaching left", {{-3, 10, 0}}, true},
        {"first reaching left, second at the edge", {{-3, 0, 0}, {-3, 5, 0}}, true},
        {"first reaching left, second beyond it", {{-3, 0, 0}, {-4, 5, 0}}, false},
        // A dot that sits on the digit before it.
        {"zero advance after a narrow glyph", {{1, 2, 0}, {-2, 0, 0}}, true},
        {"zero advance after a narrower one", {{0, 1, 0}, {-2, 0, 0}}, false},
        {"zero advances throughout", {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}}, true},
        // Kerning moves the pen before the glyph is written.
        {"negative kerning within the advance", {{0, 10, 0}, {0, 10, -10}}, true},
        {"negative kerning past the start", {{0, 0, 0}, {0, 0, -3}}, false},
        {"negative kerning taken back by a shift", {{-3, 0, 0}, {3, 0, -6}}, true},
        {"kerning pulls later glyphs too", {{0, 2, 0}, {0, 0, -2}, {-1, 0, 0}}, false},
        {"positive kerning makes room", {{0, 0, 0}, {-2, 0, 2}}, true},
        // A glyph that writes nothing (no ink, or every row clipped) may land anywhere,
        // but still moves the pen for the glyphs after it.
        {"nothing written far left", {{0, 5, 0}, {-40, 0, 0, false}}, true},
        {"kerned far left, nothing written", {{0, 5, 0}, {0, 0, -30, false}, {0, 5, 0}}, false},
        {"kerned far left and back, nothing written",
         {{0, 5, 0}, {0, 30, -30, false}, {0, 5, 0}},
         true},
    };
    for (const Case& c : cases) EXPECT_EQ(lineStaysInImage(c.line), c.inside) << c.name;
}

TEST(DrawnCharacters, MarksAreNotDrawnAndSwapWhatFollows) {
    struct Case {
        std::vector<Uint16> units;  // zero-terminated
        std::vector<Uint16> drawn;
    };
    const std::vector<Case> cases = {
        {{0}, {}},
        {{'A', 'b', 0}, {'A', 'b'}},
        {{0xFEFF, 'H', 'i', 0}, {'H', 'i'}},
        {{0xFFFE, 0x4800, 0x6900, 0}, {'H', 'i'}},
        {{'a', 0xFFFE, 0x6200, 0xFEFF, 'c', 0}, {'a', 'b', 'c'}},
        {{'a', 0, 'b', 0}, {'a'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawnCharacters(c.units.data()), c.drawn) << ::testing::PrintToString(c.units);
}

}  // namespace
