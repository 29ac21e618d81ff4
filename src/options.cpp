/*
 * Turns the command line into a PreviewOptions, or into one line saying why it is refused, and
 * builds the usage and help texts from the same table. parseOptions walks the leading arguments
 * that begin with '-', finds each in kOptionTable and has applyOption check and store its value.
 * Rules that span several options are tested after that loop, since options may come in any order,
 * and the kind of run is settled first because later checks read it. Some results, such as
 * gridBlock and faceNumber, point into the arguments, so argv must outlive them.
 */
#include "options.h"

#include "text_encoding.h"
#include "unicode_coverage.h"

#include <climits>
#include <cstring>

#include <strings.h>

namespace {

// strchr also finds the string's own terminator, so the test for '\0' keeps the end of the text
// from counting as a space; without it scanInt would skip past the end.
bool isScanSpace(char c) { return std::strchr(" \t\n\v\f\r", c) != nullptr && c != '\0'; }

}  // namespace

// Skips white space, takes an optional sign and needs at least one digit. Returns where the digits
// end, or null with out untouched when there are none. out gets the number twice: value, held to a
// bounded size, for range checks, and lowByte, exact modulo 256, for colours.
const char* scanInt(const char* p, ScannedInt& out) {
    while (isScanSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return nullptr;
    constexpr long long kCap = 1LL << 40;  // far beyond any int; no overflow
    long long magnitude = 0;
    unsigned low = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const int digit = *p - '0';
        // The magnitude can pass kCap by one digit, to about 1.1e13, and the next digit sets it
        // back to kCap. A number of any length thus stays above INT_MAX and far inside long long.
        magnitude = magnitude >= kCap ? kCap : magnitude * 10 + digit;
        // Reducing at each digit keeps the low byte right however long the number is: 300 goes 3,
        // 30, then 300 & 255 = 44.
        low = (low * 10 + static_cast<unsigned>(digit)) & 0xFFu;
    }
    out.value = negative ? -magnitude : magnitude;
    // The low byte of a negative number as two's complement has it: -1 gives 256 - 1 = 255. The
    // mask turns the 256 that -0 would give back into 0.
    out.lowByte = negative ? (256u - low) & 0xFFu : low;
    return p;
}

namespace {

// "%d": one integer, trailing characters ignored.
bool readOutline(const char* text, int& outline) {
    ScannedInt v;
    if (scanInt(text, v) == nullptr) return false;
    // Compared while still a long long, so that a huge number is refused here instead of being cut
    // down by the cast to one that looks valid.
    if (v.value < -kMaxOutline || v.value > kMaxOutline) return false;
    outline = static_cast<int>(v.value);
    return true;
}

// A whole number from 1 to kMaxJobs, digits only.
bool readJobs(const char* text, int& jobs) {
    int value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
        // Tested at each digit, so that a long run of digits ends the reading as soon as the limit
        // is passed.
        if (value > kMaxJobs) return false;
    }
    // An empty text goes through the loop without a digit, and "0" or "000" leave value at 0; all
    // are refused. Leading zeros before another digit are accepted.
    if (*text == '\0' || value < 1) return false;
    jobs = value;
    return true;
}

}  // namespace

// Reads a list such as "wght=700,wdth=75", all of it or nothing: the pairs gather in read and
// replace axes only once the whole text has passed. A refused text leaves axes as it was, and a
// second -var replaces the settings of the first instead of adding to them.
bool readAxisSettings(const char* text, std::vector<AxisSetting>& axes) {
    std::vector<AxisSetting> read;
    const char* p = text;
    while (true) {
        AxisSetting axis;
        int length = 0;
        for (; *p != '=' && *p != '\0' && *p != ','; ++p, ++length) {
            // A fifth character, or one outside printable ASCII, refuses the tag.
            if (length == 4 || *p < 0x20 || *p > 0x7E) return false;
            // The first character ends up in the highest byte, as OpenType packs its tags: "wght"
            // becomes 0x77676874.
            axis.tag = (axis.tag << 8) | static_cast<unsigned char>(*p);
        }
        if (length == 0 || *p != '=') return false;
        // OpenType tags have four characters, shorter ones filled up with blanks, so a tag of two
        // letters gets two blanks here.
        for (; length < 4; ++length) axis.tag = (axis.tag << 8) | ' ';
        ++p;
        // A decimal number: a sign, up to five digits, a point and up to four
        // decimals (16.16 holds no finer), from -32767 to 32767.
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        long whole = 0, fraction = 0, unit = 1;
        int digits = 0, decimals = 0;
        for (; *p >= '0' && *p <= '9'; ++p, ++digits) whole = whole * 10 + (*p - '0');
        if (*p == '.')
            for (++p; *p >= '0' && *p <= '9'; ++p, ++decimals) {
                fraction = fraction * 10 + (*p - '0');
                // Grows with each decimal, so that leading zeros after the point count: "0.05"
                // leaves fraction 5 over unit 100.
                unit *= 10;
            }
        // Either side of the point may be empty, so "5." and ".5" are both read, but a sign or a
        // point alone is not a number.
        if (digits + decimals == 0 || digits > 5 || decimals > 4) return false;
        if (whole > 32767 || (whole == 32767 && fraction > 0)) return false;
        // To 16.16 fixed point, half a unit added so that the division rounds to the nearest step:
        // 87.5 is 87 * 65536 + (5 * 65536 + 5) / 10 = 5701632 + 32768 = 5734400.
        const long fixed = whole * 65536 + (fraction * 65536 + unit / 2) / unit;
        // The sign is applied last, from the flag taken before the digits: in "-0.5" the whole
        // part is 0 and could not carry it.
        axis.value = negative ? -fixed : fixed;
        read.push_back(axis);
        if (*p == '\0') break;
        // After a comma the loop wants another complete pair, so a trailing comma is refused at
        // the empty tag that follows it.
        if (*p++ != ',') return false;
    }
    axes = std::move(read);
    return true;
}

// Accepts four ASCII letters, alone ("deva") or followed by a colon and a language of at least one
// letter, digit or hyphen ("arab:ar"). Only the form is checked here, not whether such a script or
// language exists.
bool readScript(const char* text) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // A shorter text stops here, because its terminator is not a letter; text[4] below is
    // therefore within the string.
    for (int i = 0; i < 4; ++i)
        if (!letter(text[i])) return false;
    if (text[4] == '\0') return true;
    if (text[4] != ':' || text[5] == '\0') return false;
    for (const char* p = text + 5; *p != '\0'; ++p)
        if (!letter(*p) && !(*p >= '0' && *p <= '9') && *p != '-') return false;
    return true;
}

namespace {

// "%d,%d,%d": each comma directly after its integer; each value's low 8 bits.
bool readColor(const char* text, SDL_Color& color) {
    Uint8 channels[3];
    const char* p = text;
    for (int i = 0; i < 3; ++i) {
        // Steps over the comma that scanInt stopped at. scanInt skips blanks before a number but
        // not after it, so "10, 20,30" is read and "10 ,20,30" is refused.
        if (i > 0 && *p++ != ',') return false;
        ScannedInt v;
        p = scanInt(p, v);
        if (p == nullptr) return false;
        // Values outside 0 to 255 wrap instead of being refused: "300,-1,0" gives 44, 255 and 0.
        channels[i] = static_cast<Uint8>(v.lowByte);
    }
    // Assigned only when all three channels were read, so a refused value leaves the colour as it
    // was.
    color = {channels[0], channels[1], channels[2], 0};
    return true;
}

// A whole number of 0 or more, digits only, of any length.
bool readIndex(const char* text, long& index, int& instance, const char*& number) {
    if (*text == '\0') return false;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p < '0' || *p > '9') return false;
    // Drops leading zeros but keeps the last digit, so "007" becomes "7" and "000" becomes "0".
    // number later points at this place in the argument itself.
    const char* digits = text;
    while (digits[0] == '0' && digits[1] != '\0') ++digits;
    // The loop stops with the first value above kMaxInstanceIndex, so that more digits cannot
    // overflow it. Such an index becomes kBeyondAnyFace with instance 0, and still counts as read.
    long long value = 0;
    for (const char* p = digits; *p != '\0' && value <= kMaxInstanceIndex; ++p)
        value = value * 10 + (*p - '0');
    // A named instance in the upper bits, face and instance as FreeType reads them.
    index = value <= kMaxInstanceIndex ? static_cast<long>(value & kMaxFaceIndex) : kBeyondAnyFace;
    instance = value <= kMaxInstanceIndex ? static_cast<int>(value >> 16) : 0;
    number = digits;
    return true;
}

// Besides the index this sets faceNumber, which is how parseOptions later knows that -index was
// given at all, even as "-index 0".
bool readFaceIndex(const char* text, PreviewOptions& o) {
    return readIndex(text, o.faceIndex, o.instance, o.faceNumber);
}

// The ending decides the format while the command line is read, so a name without a known ending
// is refused before anything is drawn.
bool readOutputPath(const char* text, PreviewOptions& o) {
    const std::optional<ImageFormat> format = imageFormatOf(text);
    if (!format) return false;
    o.outputPath = text;
    o.outputFormat = *format;
    return true;
}

// What applying a row does. Rows may share an action and differ only in their value: the four
// styles, the three hintings and the kinds of run that take no argument.
enum class Action {
    Solid,
    Utf8,
    Unicode,
    Style,
    Outline,
    Hinting,
    NoKerning,
    Index,
    Jobs,
    Output,
    Kind,  // value: the RunKind
    Grid,
    AutoText,
    Fg,
    Bg,
    Shape,
    Script,
    Var,
    Instances,
    Names,
    Font,
    Compare,
    CompareIndex,
    Sheet,
    Watch
};

// Where a row stands in the usage line: [-x], |-x inside the row before's
// brackets, on a line of its own (a run of another kind), or only in the
// option list (one that a kind of run alone reads).
enum class Usage { Own, Alternative, OwnForm, ListOnly };

// The order of the rows matters for more than the search. An Alternative goes inside the bracket
// last written to the usage line, and a row without help joins the help line before it, so neither
// can come first.
struct OptionRow {
    const char* name;
    Action action;
    int value;              // the style bit or hinting value, where the action takes one
    const char* valueName;  // the argument it takes ("size"); null when it takes none
    const char* help;       // what it does; null when the line of the row before says it
    Usage usage = Usage::Own;
    const char* form = nullptr;  // OwnForm: the line's words after the option
};

// The one list of the options: the parser, the help (and through it the
// README, the man page and the completion, which tests hold to it) read it.
// Compared in this order; the first exact match applies.
const OptionRow kOptionTable[] = {
    {"-solid", Action::Solid, 0, nullptr,
     "render without smoothing (the glyph dump is always smoothed)"},
    {"-utf8", Action::Utf8, 0, nullptr,
     "read the text as UTF-8 (default: Latin-1); a preview refuses characters above U+FFFF, a "
     "view draws them"},
    {"-unicode", Action::Unicode, 0, nullptr,
     "convert the text from the locale's encoding to UTF-16 before rendering", Usage::Alternative},
    {"-b", Action::Style, 1, nullptr, "bold, italic, underlined, struck through; they combine"},
    {"-i", Action::Style, 2, nullptr, nullptr},
    {"-u", Action::Style, 4, nullptr, nullptr},
    {"-s", Action::Style, 8, nullptr, nullptr},
    {"-outline", Action::Outline, 0, "size", "outline width in pixels"},  // and its range
    {"-hintlight", Action::Hinting, 1, nullptr, "hinting other than the normal one"},
    {"-hintmono", Action::Hinting, 2, nullptr, nullptr, Usage::Alternative},
    {"-hintnone", Action::Hinting, 3, nullptr, nullptr, Usage::Alternative},
    {"-nokerning", Action::NoKerning, 0, nullptr, "turn kerning off"},
    {"-index", Action::Index, 0, "n",
     "the face of a font collection (.ttc, .otc) to open, counting from 0 (default 0)"},
    {"-fgcol", Action::Fg, 0, "r,g,b",
     "text and background colours (default black on white); each value's low 8 bits"},
    {"-bgcol", Action::Bg, 0, "r,g,b", nullptr},
    {"-autotext", Action::AutoText, 0, nullptr,
     "where the face lacks a character of the text, draw 32 of its own letters instead"},
    {"-watch", Action::Watch, 0, nullptr,
     "draw the font again in the window whenever its file changes (a new export, a rename onto "
     "it)"},
    {"-jobs", Action::Jobs, 0, "n",
     "render a grid's cells (or a sheet's tiles) on n threads, each with a font of its own "
     "(default: one for each 1024 cells, up to the cores the process may use)",
     Usage::ListOnly},
    {"-shape", Action::Shape, 0, nullptr,
     "shape the text with HarfBuzz and draw its glyphs where HarfBuzz places them (with "
     "-waterfall or -compare; with -info, print the shaped run)",
     Usage::ListOnly},
    {"-script", Action::Script, 0, "tag[:lang]",
     "with -shape: the script and language to shape for (deva, arab:ar), not HarfBuzz's guess",
     Usage::ListOnly},
    {"-var", Action::Var, 0, "tag=value[,...]",
     "draw a variable face's instance at these axis values in a view (wght=700,wdth=75)",
     Usage::ListOnly},
    {"-instances", Action::Instances, 0, nullptr,
     "with -waterfall: a line per named instance of a variable face instead of per size",
     Usage::ListOnly},
    {"-names", Action::Names, 0, nullptr, "with -grid: each cell's glyph name under its code",
     Usage::ListOnly},
    {"-font", Action::Font, 0, "<pattern>",
     "the font as fontconfig names it ('DejaVu Serif', monospace, 'Inter:weight=200'), in the "
     "font file's place: the point size follows the options",
     Usage::OwnForm, "<pattern> [options] [ptsize] [text]"},
    {"-o", Action::Output, 0, kImageFileValueName.data(),
     "write the first frame to an image file instead of opening a window"},
    {"-compare", Action::Compare, static_cast<int>(RunKind::Compare), "<b>",
     "compare the font with b: both texts, where their pixels differ, and each character "
     "whose glyph differs, in the window or with -o",
     Usage::OwnForm, "<b> [-compareindex n] [options] <a> [ptsize] [text]"},
    {"-sheet", Action::Sheet, static_cast<int>(RunKind::Sheet), "<where>",
     "a contact sheet of every face of the fonts in a directory, a list file or standard "
     "input's list (-), in the font file's place: the point size (24) follows the options",
     Usage::OwnForm, "<where> [-jobs n] [options] [ptsize] [text]"},
    {"-compareindex", Action::CompareIndex, 0, "n", "with -compare: b's face, counting from 0",
     Usage::ListOnly},
    {"-dump", Action::Kind, static_cast<int>(RunKind::Dump), nullptr,
     "write the glyph files instead of opening a window", Usage::OwnForm,
     "[options] <font> [ptsize]"},
    {"-info", Action::Kind, static_cast<int>(RunKind::Info), nullptr,
     "print the font's faces, metrics and coverage instead of opening a window", Usage::OwnForm,
     "[-shape] [options] <font> [ptsize] [text]"},
    {"-waterfall", Action::Kind, static_cast<int>(RunKind::Waterfall), nullptr,
     "draw the text at each size from 8 pt up to ptsize, a line each, in the window or with -o",
     Usage::OwnForm,
     "[-shape [-script tag[:lang]]] [-var tag=value[,...]|-instances] [options] <font> [ptsize] "
     "[text]"},
    {"-grid", Action::Grid, 0, "<block>",
     "draw a block's characters as a chart, the missing ones shaded (a name, U+XXXX, all, or "
     "glyphs: every glyph by index)",
     Usage::OwnForm, "<block> [-jobs n] [-names] [-var tag=value[,...]] [options] <font> [ptsize]"},
};

// -grid's value, as both its rejections say: one the parser refuses, and a
// name that no block has.
constexpr const char* kGridBlockWanted = "a block name, U+XXXX, all or glyphs";

// What an option's value must be, for the line that rejects another.
std::string valueWanted(const OptionRow& row) {
    // Each text completes the sentence "... wants %s, not ..." in parseOptions. The limits for
    // -outline and -jobs are taken from the constants that their readers test, so the message
    // follows a change of either.
    switch (row.action) {
        case Action::Outline:
            return "a whole number from " + std::to_string(-kMaxOutline) + " to " +
                   std::to_string(kMaxOutline);
        case Action::Index:
        case Action::CompareIndex: return "a whole number of 0 or more, in digits";
        case Action::Jobs: return "a whole number from 1 to " + std::to_string(kMaxJobs);
        case Action::Script: return "a four-letter script tag, and :language if any";
        case Action::Var: return "tag=value pairs joined by commas";
        case Action::Grid: return kGridBlockWanted;
        case Action::Output: return "a file name ending in " + imageEndings(", ", " or ");
        case Action::Fg:
        case Action::Bg: return "three whole numbers joined by commas";
        default: return "nothing";  // no other option takes a value
    }
}

// These two have no row in kOptionTable. Knowing them here lets parseOptions say that they must
// stand alone instead of calling them unknown.
bool isHelpOrVersion(const char* arg) {
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "--version") == 0;
}

// Only a whole name matches, never an abbreviation. The row returned belongs to the constant
// table, so the pointer stays valid.
const OptionRow* findOption(const char* arg) {
    for (const OptionRow& row : kOptionTable)
        if (std::strcmp(arg, row.name) == 0) return &row;
    return nullptr;
}

// Applies one option; value is the following argument (null when none).
// Returns how many arguments were used, 0 on a usage failure.
// given collects the kinds of run asked for, a bit each.
int applyOption(const OptionRow& row, const char* value, PreviewOptions& o, unsigned& given) {
    switch (row.action) {
        case Action::Solid: o.solid = true; return 1;
        case Action::Utf8: o.encoding = TextEncoding::Utf8; return 1;
        case Action::Unicode: o.encoding = TextEncoding::Unicode; return 1;
        // Styles add up as bits, so -b with -s gives 1 | 8 = 9. Hinting and the encoding are
        // assigned instead, and there the last option given wins.
        case Action::Style: o.style |= row.value; return 1;
        case Action::Hinting: o.hinting = row.value; return 1;
        case Action::NoKerning: o.kerning = 0; return 1;
        // Only a bit is noted, not options.kind, so that kindConflict can see every kind asked for
        // and name two that clash. The same kind given twice sets the same bit and is no conflict.
        case Action::Kind: given |= 1u << row.value; return 1;
        case Action::AutoText: o.autoText = true; return 1;
        case Action::Grid:
            given |= 1u << static_cast<int>(RunKind::Grid);
            // The comma expression stores the value and yields 2. Any text is accepted at this
            // point; parseOptions looks the block up after the loop.
            return value != nullptr ? (o.gridBlock = value, 2) : 0;
        case Action::Outline: return value != nullptr && readOutline(value, o.outline) ? 2 : 0;
        case Action::Index: return value != nullptr && readFaceIndex(value, o) ? 2 : 0;
        case Action::Jobs: return value != nullptr && readJobs(value, o.jobs) ? 2 : 0;
        case Action::Output: return value != nullptr && readOutputPath(value, o) ? 2 : 0;
        case Action::Fg: return value != nullptr && readColor(value, o.foreground) ? 2 : 0;
        case Action::Bg: return value != nullptr && readColor(value, o.background) ? 2 : 0;
        case Action::Shape: o.shape = true; return 1;
        case Action::Script:
            return value != nullptr && readScript(value) ? (o.script = value, 2) : 0;
        case Action::Var: return value != nullptr && readAxisSettings(value, o.axes) ? 2 : 0;
        case Action::Instances: o.instances = true; return 1;
        case Action::Names: o.names = true; return 1;
        case Action::Watch: o.watch = true; return 1;
        case Action::Font: return value != nullptr ? (o.fontPattern = value, 2) : 0;
        case Action::Compare:
            given |= 1u << row.value;
            return value != nullptr ? (o.compareFont = value, 2) : 0;
        // A value read here leaves compareNumber set, which kPlacements uses to tell that the
        // option was given, whatever the number.
        case Action::CompareIndex:
            return value != nullptr &&
                           readIndex(value, o.compareIndex, o.compareInstance, o.compareNumber)
                       ? 2
                       : 0;
        case Action::Sheet:
            given |= 1u << row.value;
            return value != nullptr ? (o.sheetWhere = value, 2) : 0;
    }
    // Every Action returns in the switch. It has no default case, so a compiler can warn when a
    // new action is not handled.
    return 0;
}

// The choices of what a run makes, in the order a conflict names them: each
// cannot go with an earlier one, but -o writes a preview's or a view's frame.
struct KindChoice {
    const char* name;
    RunKind kind;
    bool output;  // -o, which is no kind of its own
};
// The row for -o bears RunKind::Preview, but its output flag is what counts: kindConflict looks at
// whether a path was given, and does not take a kind from it.
constexpr KindChoice kKindChoices[] = {
    {"-dump", RunKind::Dump, false},  {"-o", RunKind::Preview, true},
    {"-info", RunKind::Info, false},  {"-waterfall", RunKind::Waterfall, false},
    {"-grid", RunKind::Grid, false},  {"-compare", RunKind::Compare, false},
    {"-sheet", RunKind::Sheet, false}};

// One of the two must be -o and the other a view. Two views do not go together, as neither is an
// output, and -o with -dump or -info is refused because those are not views.
bool goTogether(const KindChoice& a, const KindChoice& b) {
    return (a.output && isView(b.kind)) || (b.output && isView(a.kind));
}

// The line refusing two kinds of run, the later named first; empty when the
// kinds given go together, and then kind is the run's.
std::string kindConflict(unsigned given, bool output, RunKind& kind) {
    const auto isGiven = [given, output](const KindChoice& c) {
        return c.output ? output : (given & (1u << static_cast<int>(c.kind))) != 0;
    };
    // Later and earlier mean places in kKindChoices, not on the command line: "-info -dump" and
    // "-dump -info" both report that -info cannot go with -dump.
    for (const KindChoice& later : kKindChoices) {
        if (!isGiven(later)) continue;
        for (const KindChoice& earlier : kKindChoices) {
            // Both loops refer to elements of the same array, so equal addresses mean the same
            // row. Stopping there compares each pair once.
            if (&earlier == &later) break;
            if (isGiven(earlier) && !goTogether(earlier, later))
                return formatted("Couldn't read the command line: %s cannot go with %s\n",
                                 later.name, earlier.name);
        }
        // Without a conflict at most one row other than -o gets here, so kind is set at most once.
        // With no such row it keeps the value the caller passed in.
        if (!later.output) kind = later.kind;
    }
    return "";
}

// The kinds of run each of the drawing options goes with.
struct Placement {
    const char* option;
    bool (*given)(const PreviewOptions&);
    bool (*fits)(const PreviewOptions&);
    const char* with;  // the words naming where it fits
};
// Each row asks two questions of the finished options: was the option given, and does it fit. The
// lambdas convert to plain function pointers and so must not capture anything. -script depends on
// -shape rather than on a kind of run; the row for -shape checks the kind for both.
const Placement kPlacements[] = {
    {"-shape", [](const PreviewOptions& o) { return o.shape; },
     [](const PreviewOptions& o) {
         return o.kind == RunKind::Waterfall || o.kind == RunKind::Compare ||
                o.kind == RunKind::Sheet || o.kind == RunKind::Info;
     },
     "-waterfall, -compare, -sheet or -info"},
    {"-script", [](const PreviewOptions& o) { return o.script != nullptr; },
     [](const PreviewOptions& o) { return o.shape; }, "-shape"},
    {"-var", [](const PreviewOptions& o) { return !o.axes.empty(); },
     [](const PreviewOptions& o) { return isView(o.kind) && !o.instances; },
     "a view (-waterfall, -grid, -compare or -sheet), without -instances"},
    {"-instances", [](const PreviewOptions& o) { return o.instances; },
     [](const PreviewOptions& o) { return o.kind == RunKind::Waterfall; }, "-waterfall"},
    {"-compareindex", [](const PreviewOptions& o) { return o.compareNumber != nullptr; },
     [](const PreviewOptions& o) { return o.kind == RunKind::Compare; }, "-compare"},
    {"-names", [](const PreviewOptions& o) { return o.names; },
     [](const PreviewOptions& o) { return o.kind == RunKind::Grid; }, "-grid"},
};

// The line refusing a drawing option where it does not fit; empty when all fit.
std::string misplacedOption(const PreviewOptions& o) {
    // The first misplaced option in table order is reported, and the rest are not looked at.
    // options.kind must already be settled, since most of the tests read it.
    for (const Placement& p : kPlacements)
        if (p.given(o) && !p.fits(o))
            return formatted("Couldn't read the command line: %s goes only with %s\n", p.option,
                             p.with);
    return "";
}

}  // namespace

// A dump and -info do not open a window, and a preview or a view opens one only without -o. main
// starts SDL's video by this answer, and parseOptions allows -watch by it.
bool drawsInWindow(const PreviewOptions& options) {
    return (options.kind == RunKind::Preview || isView(options.kind)) &&
           options.outputPath == nullptr;
}

// A missing size, one that does not start with a number, and 0 all give the default. Text after
// the digits is ignored, so "24pt" is 24, and a negative size is returned as it is.
int pointSizeFor(const PreviewOptions& options) {
    if (options.sizeArg == nullptr) return kDefaultPointSize;
    ScannedInt v;
    if (scanInt(options.sizeArg, v) == nullptr || v.value == 0) return kDefaultPointSize;
    // Saturates instead of wrapping as atoi would: a wrapped size could look valid.
    if (v.value > INT_MAX) return INT_MAX;
    if (v.value < INT_MIN) return INT_MIN;
    return static_cast<int>(v.value);
}

// Returns the options, or nothing with the reason in why, which may be null when the caller does
// not want it. The first rule broken ends the parsing, so one reason is given even when several
// apply.
std::optional<PreviewOptions> parseOptions(int argc, char** argv, std::string* why) {
    // The rejections name what was wrong; the usage line follows them.
    auto reject = [why](std::string line) -> std::optional<PreviewOptions> {
        if (why != nullptr) *why = std::move(line);
        return std::nullopt;
    };
    PreviewOptions options;
    unsigned given = 0;
    int i = 1;
    // Ends at the first argument that does not begin with '-', which is then the font file or,
    // after -font or -sheet, the size. A lone "-" is read as a value after -sheet, but as an
    // unknown option when it stands here itself.
    while (i < argc && argv[i][0] == '-') {
        if (std::strcmp(argv[i], kEndOfOptions) == 0) {  // the next argument is the font
            ++i;
            break;
        }
        const OptionRow* row = findOption(argv[i]);
        const std::string arg = oneLine(argv[i]);
        // The next argument is taken as it stands, even when it begins with '-', so that "-outline
        // -1" works.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (row == nullptr && isHelpOrVersion(argv[i]))
            return reject(formatted(
                "Couldn't read the command line: %s must be the only argument\n", arg.c_str()));
        if (row == nullptr)
            return reject(
                formatted("Couldn't read the command line: unknown option %s\n", arg.c_str()));
        // After this check an option that takes a value has one. Those that take none do not
        // return 0 from applyOption, so the refusal below can quote value without a null test.
        if (row->valueName != nullptr && value == nullptr)
            return reject(formatted("Couldn't read the command line: %s takes a value (%s)\n",
                                    arg.c_str(), row->valueName));
        const int used = applyOption(*row, value, options, given);
        if (used == 0)
            return reject(formatted("Couldn't read the command line: %s wants %s, not \"%s\"\n",
                                    arg.c_str(), valueWanted(*row).c_str(),
                                    oneLine(value).c_str()));
        i += used;
    }
    // Comes before the other checks, because misplacedOption, drawsInWindow and the grid's rules
    // all read options.kind.
    std::string conflict = kindConflict(given, options.outputPath != nullptr, options.kind);
    if (!conflict.empty()) return reject(conflict);
    // A text of the face's own takes the place of a text: a grid or a dump has none.
    if (options.autoText && (options.kind == RunKind::Grid || options.kind == RunKind::Dump))
        return reject(formatted("Couldn't read the command line: %s cannot go with %s\n",
                                "-autotext", options.kind == RunKind::Dump ? "-dump" : "-grid"));
    const std::string misplaced = misplacedOption(options);
    if (!misplaced.empty()) return reject(misplaced);
    // A window follows its file; a sheet's are many.
    if (options.watch && !drawsInWindow(options))
        return reject("Couldn't read the command line: -watch needs a window\n");
    // Needs a test of its own: a sheet without -o does draw in a window and so passes the check
    // above.
    if (options.watch && options.kind == RunKind::Sheet)
        return reject("Couldn't read the command line: -watch cannot go with -sheet\n");
    // gridBlock is set whenever the kind is Grid, as -grid without a value was refused in the
    // loop. The two special words are not block names and skip the look-up.
    if (options.kind == RunKind::Grid && std::strcmp(options.gridBlock, kEveryBlock) != 0 &&
        std::strcmp(options.gridBlock, kEveryGlyph) != 0) {
        const UnicodeBlock* block = blockNamed(options.gridBlock);
        if (block == nullptr) {
            // The blocks the words may have meant, the parser's own reading of them.
            std::string meant;
            // Builds a hint for the end of the message: the first name opens the parenthesis and
            // the others follow after a blank, as in " (Cyrillic? Cyrillic Supplement?)". With no
            // candidates it stays empty and adds nothing.
            for (const UnicodeBlock* b : blocksHolding(options.gridBlock))
                meant += (meant.empty() ? " (" : " ") + std::string(b->name) + "?";
            if (!meant.empty()) meant += ")";
            return reject(formatted("Couldn't read the command line: %s wants %s, not \"%s\"%s\n",
                                    "-grid", kGridBlockWanted, oneLine(options.gridBlock).c_str(),
                                    meant.c_str()));
        }
    }
    // -font names the face itself; a sheet is of every face.
    if (options.fontPattern != nullptr && options.faceNumber != nullptr)
        return reject("Couldn't read the command line: -index cannot go with -font\n");
    // Tests faceNumber and not faceIndex, so that an explicit "-index 0" is refused too, though it
    // asks for the default face.
    if (options.sheetWhere != nullptr && options.faceNumber != nullptr)
        return reject("Couldn't read the command line: -index cannot go with -sheet\n");
    if (options.sheetWhere != nullptr && options.fontPattern != nullptr)
        return reject("Couldn't read the command line: -font cannot go with -sheet\n");
    // -font and -sheet take the font argument's place: the size and the text follow.
    const bool named = options.fontPattern != nullptr || options.sheetWhere != nullptr;
    // The place of the font argument, with the size and the text one and two places after it. For
    // "fontglance a.ttf 24 Hi" it is 1. For "fontglance -font mono 24 Hi" i is 3 and there is no
    // font argument, so first is 2 and the size is still found at 3.
    const int first = named ? i - 1 : i;
    if (!named) {
        if (i >= argc) return reject("Couldn't read the command line: no font file named\n");
        options.fontPath = argv[i];
    }
    if (first + 1 < argc) options.sizeArg = argv[first + 1];
    if (first + 2 < argc) options.textArg = argv[first + 2];
    // A grid names codes, not a text.
    if (options.kind == RunKind::Grid && options.textArg != nullptr)
        return reject("Couldn't read the command line: -grid takes no text\n");
    // Done after sizeArg is set, since pointSizeFor works from that argument and gives the default
    // without it.
    options.pointSize = pointSizeFor(options);
    return options;
}

// The one-line summary, built from the table: Own rows in brackets of their own, Alternative rows
// within the bracket before. invocationName may be null, and the program's own name then stands
// in.
std::string usageLine(const char* invocationName) {
    std::string line =
        std::string("Usage: ") + (invocationName != nullptr ? invocationName : "fontglance");
    for (const OptionRow& row : kOptionTable) {
        // Rows with a form of their own get separate lines in helpText, and ListOnly rows appear
        // only in its option list.
        if (row.usage == Usage::OwnForm || row.usage == Usage::ListOnly) continue;
        std::string words = row.name;
        if (row.valueName != nullptr) words += std::string(" ") + row.valueName;
        // The line ends in ']' at this point, and the insertion goes just before it: " [-utf8]"
        // becomes " [-utf8|-unicode]". An Alternative row must therefore come after an Own row.
        if (row.usage == Usage::Alternative)
            line.insert(line.size() - 1, "|" + words);  // inside the bracket before
        else
            line += " [" + words + "]";
    }
    return line + " [" + kEndOfOptions + "] <font>.ttf [ptsize] [text]\n";
}

// Names and value names only, for callers that need the table without its actions. Built at the
// first call and kept, so the reference stays valid.
const std::vector<OptionSpec>& optionSpecs() {
    static const std::vector<OptionSpec> specs = [] {
        std::vector<OptionSpec> list;
        for (const OptionRow& row : kOptionTable) list.push_back({row.name, row.valueName});
        return list;
    }();
    return specs;
}

// The option list as pairs of words and effect, in table order, with the entries that have no row
// added at the end. Built once, like optionSpecs.
const std::vector<OptionHelp>& optionHelp() {
    static const std::vector<OptionHelp> help = [] {
        std::vector<OptionHelp> lines;
        for (const OptionRow& row : kOptionTable) {
            std::string words = row.name;
            if (row.valueName != nullptr) words += std::string(" ") + row.valueName;
            if (row.help == nullptr) {
                // Rows without help share the line before, which gives "-b, -i, -u, -s" one
                // description. back() needs an earlier line, so the table's first row must have
                // help.
                lines.back().words += ", " + words;
                continue;
            }
            std::string effect = row.help;
            // The range is added from kMaxOutline, so that the help cannot differ from what
            // readOutline accepts.
            if (row.action == Action::Outline)
                effect +=
                    ", " + std::to_string(-kMaxOutline) + " to " + std::to_string(kMaxOutline);
            lines.push_back({words, effect});
        }
        lines.push_back({kEndOfOptions,
                         "end the options: the next argument is the font file, even "
                         "one whose name begins with -"});
        lines.push_back({"--help", "print this help and exit (only as the only argument)"});
        lines.push_back({"--version", "print the version and exit (only as the only argument)"});
        return lines;
    }();
    return help;
}

// main asks this before parseOptions. With further arguments the answer is Neither, and
// parseOptions then refuses --help or --version with a message of its own.
HelpOrVersion helpOrVersionFor(int argc, char** argv) {
    if (argc != 2) return HelpOrVersion::Neither;
    if (std::strcmp(argv[1], "--help") == 0) return HelpOrVersion::Help;
    if (std::strcmp(argv[1], "--version") == 0) return HelpOrVersion::Version;
    return HelpOrVersion::Neither;
}

std::string helpText(const char* invocationName) {
    const std::string name = invocationName != nullptr ? invocationName : "fontglance";
    std::string text = usageLine(invocationName);
    // Seven blanks put these lines under the text after "Usage: ". A row with OwnForm must have
    // its form set, because adding a null pointer to a string is undefined.
    for (const OptionRow& row : kOptionTable)
        if (row.usage == Usage::OwnForm)
            text += "       " + name + " " + row.name + " " + row.form + "\n";
    text += "Options come before the font path:\n";
    for (const OptionHelp& h : optionHelp()) {
        std::string words = "  " + h.words;
        // At least two blanks after the words: the completion splits there.
        words.resize(words.size() < 36 ? 36 : words.size() + 2, ' ');
        text += words + h.effect + "\n";
    }
    // The exceptions come from kKeysThatDoNotEnd, so a change to that constant reaches this
    // sentence as well.
    text += std::string("A preview stamps the text at each click; a key ends it (but ") +
            kKeysThatDoNotEnd + " alone), as does closing its window.\n";
    return text;
}

std::string versionText() { return std::string("fontglance ") + FONTGLANCE_VERSION + "\n"; }
