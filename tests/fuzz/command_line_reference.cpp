/*
 * Reads a command line a second time by simple means and aborts the process when the program's own
 * functions give a different answer. referenceParse collects the options in one pass, then applies
 * the rules on which of them go together, and checkParse compares its result with that of
 * parseOptions. The other checks hold the usage line, the point size and the UTF-8 test against
 * string comparison, strtol and iconv. optionUnknownToReference turns the comparison round: it
 * builds a command line for an option of the program's table and reports one that referenceParse
 * refuses, or one that it accepts without its value.
 */
#include "command_line_reference.h"

#include "font.h"
#include "options.h"
#include "sample_text.h"
#include "text_encoding.h"
#include "unicode_coverage.h"

#include <iconv.h>

#include <regex>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// The condition's own source text becomes the message, so an abort names the exact comparison that
// failed.
#define CHECK(condition) \
    if (!(condition)) broken(#condition)

// "%d" as strtol reads it; fits is false when the value is beyond long.
struct Number {
    bool read = false;
    bool fits = false;
    long value = 0;
    const char* end = nullptr;
};

// Leading blanks and a sign are taken, and reading stops at the first character that is no digit:
// "12pt" gives 12 with end at the 'p'. Whether trailing text matters is left to the caller.
Number readNumber(const char* p) {
    Number n;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would make
    // a good number look too large. On overflow the value is LONG_MAX or LONG_MIN, and its sign is
    // still right, which checkPointSize relies on.
    errno = 0;
    n.value = std::strtol(p, &end, 10);
    n.fits = errno != ERANGE;
    n.end = end;
    // strtol also takes a lone sign or blanks as "no number": end stays at p.
    n.read = end != p;
    return n;
}

// The expected options in o, with what the rules need besides. The kinds of run are kept as
// separate flags because o.kind can hold one alone, and a conflict between two has to be seen
// before one is chosen.
struct Reference {
    bool accepted = false;
    // Foreground first, then background. False means that a channel went beyond long, and
    // checkParse then leaves that colour uncompared; a colour not given stays true and is compared
    // with its default.
    bool colourExact[2] = {true, true};
    bool endOfOptions = false;                           // -- came before the font
    bool dump = false, info = false, waterfall = false;  // the kinds of run asked for
    PreviewOptions o;
};

// Takes three numbers with a comma directly after the first and the second; text after the third
// is ignored. The colour is written only once all three are read, while exact is set from the
// start.
bool readReferenceColour(const char* text, SDL_Color& colour, bool& exact) {
    long channels[3];
    const char* p = text;
    exact = true;
    for (int i = 0; i < 3; ++i) {
        // The first test keeps p in place for the first channel; for the other two, p steps past
        // the comma.
        if (i > 0 && *p++ != ',') return false;
        const Number n = readNumber(p);
        if (!n.read) return false;
        exact = exact && n.fits;
        channels[i] = n.value;
        p = n.end;
    }
    // A channel keeps its low eight bits instead of being refused: 300 becomes 44 and -1 becomes
    // 255. The fourth member is 0, as sameColour demands of the parser's colour.
    colour = {static_cast<Uint8>(channels[0] & 0xFF), static_cast<Uint8>(channels[1] & 0xFF),
              static_cast<Uint8>(channels[2] & 0xFF), 0};
    return true;
}

// -var's pairs: a tag of one to four printable characters, '=' and a number of
// up to five digits and four decimals, no larger than 32767 either way; their
// values in 16.16, rounded.
bool readReferenceAxes(const char* text, std::vector<AxisSetting>& axes) {
    // The tag's characters run from space to '~' without ',' and '=', so cutting at commas cannot
    // split a tag and the first '=' ends it. "5." and ".5" are numbers here, a lone "." is not.
    static const std::regex pair(
        "([ -+\\--<>-~]{1,4})=([-+]?([0-9]{1,5}(\\.[0-9]{0,4})?|\\.[0-9]{1,4}))");
    std::vector<AxisSetting> read;
    const std::string all = text;
    size_t at = 0;
    while (true) {
        const size_t comma = all.find(',', at);
        // A trailing comma leaves an empty last piece, which fails the match, so "wght=700," is
        // refused as a whole.
        const std::string one = all.substr(at, comma == std::string::npos ? comma : comma - at);
        std::smatch m;
        if (!std::regex_match(one, m, pair)) return false;
        const double value = std::strtod(m[2].str().c_str(), nullptr);
        // Five digits reach 99999, so the pattern alone does not keep the range. 32767 passes and
        // 32767.5 does not.
        if (value > 32767 || value < -32767) return false;
        AxisSetting axis;
        // Short tags are filled with spaces on the right, then packed with the first character
        // highest: "wght" becomes 0x77676874.
        const std::string tag = (m[1].str() + "    ").substr(0, 4);
        for (const char c : tag) axis.tag = (axis.tag << 8) | static_cast<unsigned char>(c);
        // 700 becomes 45875200, and 0.5 becomes 32768.
        axis.value = std::lround(value * 65536);
        read.push_back(axis);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    // Assigned only after every pair was read, and replacing what was there: a second -var takes
    // the place of the first and adds nothing to it.
    axes = read;
    return true;
}

// A face's index in digits alone: the number without leading zeros; its
// quotient by 65536 a named instance, up to 2^31 - 1; beyond, face 65536.
bool readReferenceIndex(const char* value, long& index, int& instance, const char*& number) {
    if (value == nullptr || *value == '\0') return false;
    for (const char* p = value; *p != '\0'; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    const size_t zeros = std::strspn(value, "0");
    // Skips the leading zeros but keeps one digit when there is nothing else: "007" gives "7" and
    // "000" gives "0". The result points into the argument itself, so checkParse can compare it as
    // a pointer.
    const char* digits = value + (value[zeros] == '\0' ? zeros - 1 : zeros);
    // The length is tested first, so strtoll sees at most ten digits and cannot overflow.
    const bool large = std::strlen(digits) > 10 || std::strtoll(digits, nullptr, 10) > 2147483647LL;
    const long long n = large ? 0 : std::strtoll(digits, nullptr, 10);
    // 131075 is 2 * 65536 + 3, so it gives face 3 and instance 2. A remainder ends at 65535, so
    // face 65536 stands for a number that was too large and nothing else.
    index = large ? 65536 : static_cast<long>(n % 65536);
    instance = large ? 0 : static_cast<int>(n / 65536);
    number = digits;
    return true;
}

// The option rules read again, by a plain chain of comparisons.
Reference referenceParse(int argc, char** argv) {
    // accepted starts false, so each early return below is a refusal, whatever was already filled
    // in. checkParse looks at the fields only after both readings accepted.
    Reference r;
    int i = 1;
    if (argc < 2) return r;
    // The first argument without a leading '-' ends the options, an empty one too. A size such as
    // "-5" after the font is therefore not looked up as an option, while a lone "-" here is, and
    // is refused.
    while (i < argc && argv[i][0] == '-') {
        const std::string a = argv[i];
        // Only a look ahead: the branch that uses the value sets used to 2. The value may itself
        // begin with '-', and null means that the option came last.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        int used = 1;
        if (a == "--") {  // the end of the options: the font follows, whatever it begins with
            ++i;
            r.endOfOptions = true;
            break;
        }
        // Flags may be repeated. The style bits add up, while for the encoding and the hinting the
        // last one given wins.
        if (a == "-solid")
            r.o.solid = true;
        else if (a == "-utf8")
            r.o.encoding = TextEncoding::Utf8;
        else if (a == "-unicode")
            r.o.encoding = TextEncoding::Unicode;
        else if (a == "-b")
            r.o.style |= 1;
        else if (a == "-i")
            r.o.style |= 2;
        else if (a == "-u")
            r.o.style |= 4;
        else if (a == "-s")
            r.o.style |= 8;
        else if (a == "-hintlight")
            r.o.hinting = 1;
        else if (a == "-hintmono")
            r.o.hinting = 2;
        else if (a == "-hintnone")
            r.o.hinting = 3;
        else if (a == "-nokerning")
            r.o.kerning = 0;
        else if (a == "-dump")
            r.dump = true;
        else if (a == "-info")
            r.info = true;
        else if (a == "-waterfall")
            r.waterfall = true;
        else if (a == "-autotext")
            r.o.autoText = true;
        else if (a == "-shape")
            r.o.shape = true;
        else if (a == "-instances")
            r.o.instances = true;
        else if (a == "-names")
            r.o.names = true;
        else if (a == "-watch")
            r.o.watch = true;
        else if (a == "-script") {
            static const std::regex script("[A-Za-z]{4}(:[-A-Za-z0-9]+)?");
            if (value == nullptr || !std::regex_match(value, script)) return r;
            r.o.script = value;
            used = 2;
        } else if (a == "-compare") {
            if (value == nullptr) return r;
            r.o.compareFont = value;
            used = 2;
        } else if (a == "-sheet") {
            if (value == nullptr) return r;
            r.o.sheetWhere = value;
            used = 2;
        } else if (a == "-compareindex") {
            if (!readReferenceIndex(value, r.o.compareIndex, r.o.compareInstance,
                                    r.o.compareNumber))
                return r;
            used = 2;
        } else if (a == "-font") {
            if (value == nullptr) return r;
            r.o.fontPattern = value;
            used = 2;
        } else if (a == "-var") {
            if (value == nullptr || !readReferenceAxes(value, r.o.axes)) return r;
            used = 2;
        } else if (a == "-grid") {
            if (value == nullptr) return r;
            r.o.gridBlock = value;
            used = 2;
        } else if (a == "-o") {
            if (value == nullptr) return r;
            // The endings are the format table's; matching them is read here anew.
            std::string name = value;
            // Lower case is for the comparison alone; outputPath keeps the argument as it was
            // typed.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const ImageFormatRow* format = nullptr;
            for (const ImageFormatRow& row : kImageFormats) {
                const std::string ending = row.ending;
                // Strictly longer, so a name that is nothing but the ending is refused. The test
                // also keeps the subtraction below from wrapping.
                if (name.size() > ending.size() &&
                    name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                    format = &row;
            }
            if (format == nullptr) return r;
            r.o.outputPath = value;
            r.o.outputFormat = format->format;
            used = 2;
        } else if (a == "-index") {
            if (!readReferenceIndex(value, r.o.faceIndex, r.o.instance, r.o.faceNumber)) return r;
            used = 2;
        } else if (a == "-jobs") {
            // 1 to 64, in digits alone, leading zeros of any number.
            if (value == nullptr || *value == '\0') return r;
            for (const char* p = value; *p != '\0'; ++p)
                if (!std::isdigit(static_cast<unsigned char>(*p))) return r;
            // "0064" is left as "64", and "000" as an empty string, which strtol reads as 0 and
            // the range then refuses.
            const char* digits = value + std::strspn(value, "0");
            // More than two digits is already above 64, so a very long number is refused before it
            // is converted.
            if (std::strlen(digits) > 2) return r;
            const long n = std::strtol(digits, nullptr, 10);
            if (n < 1 || n > 64) return r;
            r.o.jobs = static_cast<int>(n);
            used = 2;
        } else if (a == "-outline") {
            if (value == nullptr) return r;
            // Text after the number is let through, as end is not looked at: "2x" is an outline of
            // 2.
            const Number n = readNumber(value);
            if (!n.read || !n.fits || n.value < -kMaxOutline || n.value > kMaxOutline) return r;
            r.o.outline = static_cast<int>(n.value);
            used = 2;
        } else if (a == "-fgcol" || a == "-bgcol") {
            const bool fg = a == "-fgcol";
            if (value == nullptr ||
                !readReferenceColour(value, fg ? r.o.foreground : r.o.background,
                                     r.colourExact[fg ? 0 : 1]))
                return r;
            used = 2;
        } else {
            return r;
        }
        i += used;
    }
    // The flags count as 0 or 1, so the sum is the number of these three asked for. This and the
    // rules below wait until all options are read, so the order in which they were given does not
    // matter.
    if (r.dump + (r.o.outputPath != nullptr) + r.info > 1) return r;  // one kind of run
    const bool compare = r.o.compareFont != nullptr;
    const bool sheet = r.o.sheetWhere != nullptr;
    if (compare && (r.dump || r.info || r.waterfall || r.o.gridBlock != nullptr)) return r;
    if (sheet && (r.dump || r.info || r.waterfall || r.o.gridBlock != nullptr || compare)) return r;
    // The pointer tells whether the option was given at all, which the index could not, since 0 is
    // a valid one.
    if (r.o.compareNumber != nullptr && !compare) return r;
    // A view is neither a dump nor facts, one at a time; a grid names a block
    // of the first plane (a name as -info prints it, spaces, hyphens,
    // underscores and case aside; U+XXXX of one; all), and takes no text.
    const bool grid = r.o.gridBlock != nullptr;
    if ((r.waterfall || grid) && (r.dump || r.info)) return r;
    if (r.waterfall && grid) return r;
    if (r.o.autoText && (grid || r.dump)) return r;  // its text stands for one
    // Shaping draws a view's text or prints it; -script names what to shape
    // for; an instance is drawn in a view, named instances in a waterfall;
    // glyph names are a grid's.
    if (r.o.shape && !r.waterfall && !r.info && !compare && !sheet) return r;
    if (r.o.script != nullptr && !r.o.shape) return r;
    if (!r.o.axes.empty() && ((!r.waterfall && !grid && !compare && !sheet) || r.o.instances))
        return r;
    if (r.o.instances && !r.waterfall) return r;
    if (r.o.names && !grid) return r;
    // -watch follows a window's one font: not with an image, a dump, facts or a sheet.
    if (r.o.watch && (r.dump || r.info || r.o.outputPath != nullptr || sheet)) return r;
    if (grid && std::strcmp(r.o.gridBlock, "all") != 0 &&
        std::strcmp(r.o.gridBlock, "glyphs") != 0) {
        // "Basic Latin", "basic-latin" and "BASIC_LATIN" all become "basiclatin".
        const auto squeezed = [](const std::string& name) {
            std::string key;
            for (const char c : name)
                if (c != ' ' && c != '-' && c != '_')
                    key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return key;
        };
        const std::string wanted = r.o.gridBlock;
        const UnicodeBlock* found = nullptr;
        char* end = nullptr;
        // "U+" with four to six characters after it. The first of them must be a hex digit,
        // because strtoul would also take a blank or a sign there.
        const bool code = wanted.size() >= 6 && wanted.size() <= 8 &&
                          (wanted[0] == 'U' || wanted[0] == 'u') && wanted[1] == '+' &&
                          std::isxdigit(static_cast<unsigned char>(wanted[2]));
        const unsigned long number = code ? std::strtoul(wanted.c_str() + 2, &end, 16) : 0;
        for (const UnicodeBlock& b : unicodeBlocks()) {
            // A name made of nothing but spaces, hyphens and underscores squeezes to an empty key,
            // which must not count as a match.
            const bool named = !squeezed(wanted).empty() && squeezed(b.name) == squeezed(wanted);
            // end is set only when code is true, so code has to be tested before end is followed.
            // The test on *end refuses digits with other text behind them.
            const bool holds = code && *end == '\0' && number >= b.first && number <= b.last;
            if (found == nullptr && (named || holds)) found = &b;
        }
        if (found == nullptr) return r;
    }
    // -font names the face and -sheet the fonts, each in the font's place.
    if ((r.o.fontPattern != nullptr || sheet) && r.o.faceNumber != nullptr) return r;
    if (r.o.fontPattern != nullptr && sheet) return r;
    const bool named = r.o.fontPattern != nullptr || sheet;
    // Without -font or -sheet, an argument must be left to be the font.
    if (!named && i >= argc) return r;
    r.accepted = true;
    // The rules above leave at most one of these true, so the order of the chain decides nothing.
    // An output path is no kind of its own: a waterfall written to an image is still a waterfall.
    r.o.kind = r.dump        ? RunKind::Dump
               : r.info      ? RunKind::Info
               : r.waterfall ? RunKind::Waterfall
               : grid        ? RunKind::Grid
               : compare     ? RunKind::Compare
               : sheet       ? RunKind::Sheet
                             : RunKind::Preview;
    // With the font named by an option, the size comes first of what is left. In "fontglance -b
    // f.ttf 24 Hello", i is 2, so the size is argument 3 and the text argument 4; anything further
    // is ignored.
    const int size = named ? i : i + 1;
    if (!named) r.o.fontPath = argv[i];
    r.o.sizeArg = size < argc ? argv[size] : nullptr;
    r.o.textArg = size + 1 < argc ? argv[size + 1] : nullptr;
    if (r.o.gridBlock != nullptr && r.o.textArg != nullptr) r.accepted = false;
    return r;
}

// Not symmetric: the unused byte is checked in a alone, so the parser's colour has to be the first
// argument.
bool sameColour(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.unused == 0;
}

// The C library's decoder: UTF-8 to UCS-2 fails on anything malformed and on
// any character above U+FFFF.
bool iconvAcceptsUtf8(const char* text) {
    // Opened once and kept for the life of the process, since the check runs for every argument of
    // every input.
    static iconv_t converter = iconv_open("UCS-2LE", "UTF-8");
    CHECK(converter != reinterpret_cast<iconv_t>(-1));
    // Returns the shared converter to its initial state, so that a text which failed halfway
    // cannot affect the next one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    const size_t length = std::strlen(text);
    // A byte of UTF-8 yields at most one two-byte unit, so the output cannot run out of room and a
    // failure is about the text. The two extra bytes keep the buffer from being empty for an empty
    // text.
    std::vector<char> out(2 * length + 2);
    char* in = const_cast<char*>(text);
    size_t inLeft = length;
    char* outPtr = out.data();
    size_t outLeft = out.size();
    return iconv(converter, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
}

}  // namespace

void checkParse(int argc, char** argv) {
    std::string why;
    const std::optional<PreviewOptions> got = parseOptions(argc, argv, &why);
    const Reference want = referenceParse(argc, argv);
    CHECK(got.has_value() == want.accepted);
    if (!got) {
        // What was wrong, said in a line of its own before the usage line.
        const std::string head = "Couldn't read the command line: ";
        CHECK(why.compare(0, head.size(), head) == 0 && why.size() > head.size());
        // The first newline must be the last character, so a newline inside an argument may not
        // reach the message as it is.
        CHECK(why.find('\n') == why.size() - 1);  // one line, whatever the arguments hold
        return;
    }
    CHECK(why.empty());
    const PreviewOptions& o = *got;
    // The strings point into the vector itself, in order.
    CHECK(o.fontPath == want.o.fontPath && o.sizeArg == want.o.sizeArg &&
          o.textArg == want.o.textArg);
    CHECK(o.fontPattern == want.o.fontPattern && o.sheetWhere == want.o.sheetWhere);
    CHECK(o.compareFont == want.o.compareFont && o.compareIndex == want.o.compareIndex &&
          o.compareInstance == want.o.compareInstance && o.compareNumber == want.o.compareNumber);
    // A font path may begin with '-' only after "--"; otherwise it would have been read as an
    // option.
    CHECK(o.fontPath == nullptr || o.fontPath[0] != '-' || want.endOfOptions);
    CHECK(o.solid == want.o.solid && o.encoding == want.o.encoding && o.kind == want.o.kind);
    CHECK(o.gridBlock == want.o.gridBlock && o.autoText == want.o.autoText);
    CHECK(o.outputPath == want.o.outputPath && o.outputFormat == want.o.outputFormat);
    // The four style flags are 1, 2, 4 and 8, so together they make at most 15.
    CHECK(o.style == want.o.style && o.style >= 0 && o.style <= 15);
    CHECK(o.hinting == want.o.hinting && o.kerning == want.o.kerning);
    CHECK(o.outline == want.o.outline);
    CHECK(o.faceIndex == want.o.faceIndex && o.faceIndex >= 0 && o.instance == want.o.instance);
    CHECK(o.faceNumber == want.o.faceNumber);
    CHECK(o.jobs == want.o.jobs);  // the same place in the same argument
    CHECK(o.shape == want.o.shape && o.script == want.o.script);
    CHECK(o.instances == want.o.instances && o.names == want.o.names && o.watch == want.o.watch);
    // The sizes must agree before the loop, which indexes both vectors by the length of the first.
    CHECK(o.axes.size() == want.o.axes.size());
    for (size_t k = 0; k < o.axes.size(); ++k)
        CHECK(o.axes[k].tag == want.o.axes[k].tag && o.axes[k].value == want.o.axes[k].value);
    // Only ties the stored size to the function; checkPointSize judges whether the function itself
    // is right.
    CHECK(o.pointSize == pointSizeFor(o));
    if (want.colourExact[0]) CHECK(sameColour(o.foreground, want.o.foreground));
    if (want.colourExact[1]) CHECK(sameColour(o.background, want.o.background));
}

// The name is joined to a string and so must not be null; an empty one is fine.
void checkUsage(const char* name) {
    const std::string line = usageLine(name);
    const std::string head = std::string("Usage: ") + name + " [-solid] ";
    const std::string tail = " <font>.ttf [ptsize] [text]\n";
    CHECK(line.compare(0, head.size(), head) == 0);
    // Something has to stand between head and tail, so the two cannot overlap, and the subtraction
    // below cannot wrap.
    CHECK(line.size() > head.size() + tail.size());
    CHECK(line.compare(line.size() - tail.size(), tail.size(), tail) == 0);
    CHECK(helpText(name).compare(0, line.size(), line) == 0);
}

// Three cases: no number gives the default of 18, a number that fits in an int gives itself, and a
// larger one the nearest limit. The argument must not be null, as strtol reads it.
void checkPointSize(const char* sizeArg) {
    PreviewOptions o;
    o.sizeArg = sizeArg;
    const int got = pointSizeFor(o);
    const Number n = readNumber(sizeArg);
    if (!n.read) {
        CHECK(got == 18);
    } else if (n.fits && n.value >= INT_MIN && n.value <= INT_MAX) {
        // Where the digits fit in an int, atoi's own value.
        CHECK(std::atoi(sizeArg) == n.value);
        // Zero counts as no size: "0" gives 18 just as "abc" does, while "12pt" gives 12 and "-5"
        // stays -5.
        CHECK(got == (n.value == 0 ? 18 : static_cast<int>(n.value)));
    } else {
        CHECK(got == (n.value > 0 ? INT_MAX : INT_MIN));  // saturated, never wrapped
    }
}

void checkUtf8(const char* text) { CHECK(isValidUtf8(text) == iconvAcceptsUtf8(text)); }

// Each value has to pass referenceParse, or the table check would report a known option as
// unknown. The empty case comes before the look at the first character, and "<block>" before the
// general '<', which would give it a file name.
std::string acceptedValueFor(const char* valueName) {
    const std::string kind = valueName != nullptr ? valueName : "";
    return kind.empty()                ? ""
           : kind == "r,g,b"           ? "1,2,3"
           : kind == "<block>"         ? "all"
           : kind == "tag[:lang]"      ? "deva"
           : kind == "tag=value[,...]" ? "wght=700"
           : kind[0] == '<'            ? "x.png"
                                       : "1";
}

// Without these, referenceParse would refuse the option for its company and not for being unknown.
// A companion that takes a value is followed by it, as "-grid" by "all".
std::vector<std::string> companionsOf(const char* option) {
    const std::string name = option;
    if (name == "-shape" || name == "-var" || name == "-instances") return {"-waterfall"};
    if (name == "-script") return {"-waterfall", "-shape"};
    if (name == "-names") return {"-grid", "all"};
    if (name == "-compareindex") return {"-compare", "b.ttf"};
    return {};
}

std::string optionUnknownToReference() {
    for (const OptionSpec& spec : optionSpecs()) {
        std::vector<std::string> args = companionsOf(spec.name);
        args.insert(args.begin(), "fontglance");
        args.push_back(spec.name);
        if (spec.valueName != nullptr) args.push_back(acceptedValueFor(spec.valueName));
        args.push_back("f.ttf");
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must not grow or change from here
        // on.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!referenceParse(static_cast<int>(args.size()), argv.data()).accepted) return spec.name;
        if (spec.valueName != nullptr) {
            // The value missing; -font, which stands in the font's place, last.
            const bool last =
                std::string(spec.name) == "-font" || std::string(spec.name) == "-sheet";
            // Drops the value by moving the font into its place: "-compare x.png f.ttf" becomes
            // "-compare f.ttf", which takes the font as its value and leaves none. With -font or
            // -sheet that would be a good command line, so there the font goes too and the option
            // stands last.
            argv[args.size() - 2] = last ? nullptr : argv[args.size() - 1];
            argv[args.size() - 1] = nullptr;
            const int count = static_cast<int>(args.size()) - (last ? 2 : 1);
            if (referenceParse(count, argv.data()).accepted)
                return std::string(spec.name) + " (without its value)";
        }
    }
    return "";
}
