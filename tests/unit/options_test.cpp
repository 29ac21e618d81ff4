/*
 * Feeds argument lists to parseOptions and checks the record or the refusal that comes back, then
 * checks that the option table, the usage line and the help agree with the parser. The parse
 * helper builds an argument vector the way a program receives one, and describe turns a record
 * into text, so that an accepted line is compared as one string with a record built from the
 * defaults. A refused line is compared by its whole message. The size rules are tested on
 * pointSizeFor directly, and the tests of accepted lines then rely on that function for the size
 * they expect.
 */
#include "options.h"
#include "command_line_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <list>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds argc and argv as main would receive them and runs parseOptions on them. When why is given
// it receives the message of a refusal; left null, the parser is run without anywhere to write
// one.
std::optional<PreviewOptions> parse(std::vector<std::string> args, std::string* why = nullptr) {
    // The record points into the arguments, so they live as long as the test.
    static std::list<std::vector<std::string>> keep;
    // A list never moves the elements it already holds, so pointers kept by an earlier record stay
    // good when a later call adds its own arguments.
    keep.push_back(std::move(args));
    std::vector<std::string>& kept = keep.back();
    // The program's name goes in first because it shifts the other strings. Pointers taken before
    // this insertion could end up at the wrong argument, since a short string may hold its
    // characters inside itself.
    kept.insert(kept.begin(), "fontglance");
    std::vector<char*> argv;
    for (std::string& a : kept) argv.push_back(a.data());
    // The closing null is part of the vector but not of the count: {"f.ttf"} gives three entries
    // and an argc of 2.
    argv.push_back(nullptr);
    return parseOptions(static_cast<int>(argv.size() - 1), argv.data(), why);
}

// An absent string prints as a word of its own, which keeps it apart from an empty one and keeps a
// null pointer out of the stream.
std::string str(const char* s) { return s == nullptr ? "<absent>" : s; }

// Every field, so one comparison shows every difference.
std::string describe(const PreviewOptions& o) {
    // Strings are written out by their characters, so two records match when their texts are equal
    // even though the pointers differ.
    std::ostringstream s;
    // The enumerations are cast because a scoped one has no stream output, and the colour bytes
    // because a Uint8 would print as a character: 44 would come out as a comma.
    s << "solid=" << o.solid << " enc=" << static_cast<int>(o.encoding) << " style=" << o.style
      << " outline=" << o.outline << " hint=" << o.hinting << " kern=" << o.kerning
      << " kind=" << static_cast<int>(o.kind) << " o=" << str(o.outputPath) << " as "
      << static_cast<int>(o.outputFormat) << " jobs=" << o.jobs << " index=" << o.faceIndex << " ("
      << str(o.faceNumber) << ") instance=" << o.instance << " b's index=" << o.compareIndex << "/"
      << o.compareInstance << " (" << str(o.compareNumber) << ")"
      << " fg=" << int(o.foreground.r) << "," << int(o.foreground.g) << "," << int(o.foreground.b)
      << "," << int(o.foreground.unused) << " bg=" << int(o.background.r) << ","
      << int(o.background.g) << "," << int(o.background.b) << "," << int(o.background.unused)
      << " font=" << str(o.fontPath) << " size=" << str(o.sizeArg) << " text=" << str(o.textArg)
      << " pt=" << o.pointSize;
    return s.str();
}

// One accepted command line and how its record differs from the defaults. The change is a plain
// function pointer, so the lambdas in the table must capture nothing.
struct Accepted {
    std::vector<std::string> args;
    void (*change)(PreviewOptions&);  // applied to the defaults, font "f.ttf"
};

// A case states only its differences, so a field it leaves out is expected at its default. Style
// options add up as bits: -b gives 1 and -b -i gives 3, while -u -s -b -u gives 4 + 8 + 1 = 13,
// the repeated -u adding nothing. Encoding, hinting, outline and colours work the other way: the
// last one given replaces those before it.
TEST(ParseOptions, AcceptedCommandLinesGiveTheirRecord) {
    const std::vector<Accepted> cases = {
        {{"f.ttf"}, [](PreviewOptions&) {}},
        {{"f.ttf", "24"}, [](PreviewOptions& o) { o.sizeArg = "24"; }},
        {{"f.ttf", "24", "Hello", "extra", "-b"},
         [](PreviewOptions& o) {
             // The font is followed by the size and then the text. The two arguments after those
             // leave no mark on the record, and the final -b does not set the style.
             o.sizeArg = "24";
             o.textArg = "Hello";
         }},
        // after the font path nothing is an option
        {{"f.ttf", "-solid"}, [](PreviewOptions& o) { o.sizeArg = "-solid"; }},
        {{"f.ttf", "-12", "-b"},
         [](PreviewOptions& o) {
             // Both words begin with a dash but come after the font, so they are taken by
             // position: -12 as the size and -b as the text, with the style still at its default.
             o.sizeArg = "-12";
             o.textArg = "-b";
         }},
        {{"-solid", "f.ttf"}, [](PreviewOptions& o) { o.solid = true; }},
        // -- ends the options: what follows is the font, whatever it begins with
        {{"--", "-dash.ttf", "-b"},
         [](PreviewOptions& o) { o.fontPath = "-dash.ttf", o.sizeArg = "-b"; }},
        {{"-o", "a.png", "--", "-dash.ttf"},
         [](PreviewOptions& o) { o.outputPath = "a.png", o.fontPath = "-dash.ttf"; }},
        {{"-dump", "--", "--"},
         [](PreviewOptions& o) { o.kind = RunKind::Dump, o.fontPath = "--"; }},
        {{"-info", "--", "--help"},
         [](PreviewOptions& o) { o.kind = RunKind::Info, o.fontPath = "--help"; }},
        {{"--", "f.ttf", "--"}, [](PreviewOptions& o) { o.sizeArg = "--"; }},
        {{"-dump", "f.ttf"}, [](PreviewOptions& o) { o.kind = RunKind::Dump; }},
        // A view, in the window or written with -o.
        {{"-waterfall", "-b", "f.ttf", "72"},
         [](PreviewOptions& o) {
             o.kind = RunKind::Waterfall, o.style = 1, o.sizeArg = "72", o.pointSize = 72;
         }},
        {{"-grid", "Latin-1 supplement", "f.ttf", "24"},
         [](PreviewOptions& o) {
             o.kind = RunKind::Grid, o.gridBlock = "Latin-1 supplement", o.sizeArg = "24",
             o.pointSize = 24;
         }},
        {{"-autotext", "-info", "f.ttf"},
         [](PreviewOptions& o) { o.autoText = true, o.kind = RunKind::Info; }},
        {{"-o", "w.png", "-waterfall", "f.ttf"},
         [](PreviewOptions& o) { o.kind = RunKind::Waterfall, o.outputPath = "w.png"; }},
        {{"-jobs", "3", "-grid", "all", "f.ttf"},
         [](PreviewOptions& o) { o.jobs = 3, o.kind = RunKind::Grid, o.gridBlock = "all"; }},
        {{"-jobs", "0064", "f.ttf"}, [](PreviewOptions& o) { o.jobs = 64; }},
        {{"-info", "-index", "2", "f.ttc"},
         [](PreviewOptions& o) {
             // The face is kept twice, as a number to open it by and as digits for messages.
             // Leading zeros are dropped from the digits, as 007 and 000 below show.
             o.kind = RunKind::Info, o.faceIndex = 2, o.faceNumber = "2", o.fontPath = "f.ttc";
         }},
        // The image's format follows its name's ending, in either case; the last -o counts.
        {{"-o", "a.png", "f.ttf"}, [](PreviewOptions& o) { o.outputPath = "a.png"; }},
        {{"-o", "dir/A.PNG", "f.ttf"}, [](PreviewOptions& o) { o.outputPath = "dir/A.PNG"; }},
        {{"-o", "a.png", "-o", "b.Bmp", "f.ttf"},
         [](PreviewOptions& o) { o.outputPath = "b.Bmp", o.outputFormat = ImageFormat::Bmp; }},
        {{"-o", "-x.bmp", "f.ttf"},
         [](PreviewOptions& o) { o.outputPath = "-x.bmp", o.outputFormat = ImageFormat::Bmp; }},
        {{"-nokerning", "-nokerning", "f.ttf"}, [](PreviewOptions& o) { o.kerning = 0; }},
        {{"-b", "-i", "f.ttf"}, [](PreviewOptions& o) { o.style = 3; }},
        {{"-u", "-s", "-b", "-u", "f.ttf"}, [](PreviewOptions& o) { o.style = 13; }},
        {{"-utf8", "f.ttf"}, [](PreviewOptions& o) { o.encoding = TextEncoding::Utf8; }},
        {{"-utf8", "-unicode", "f.ttf"},
         [](PreviewOptions& o) { o.encoding = TextEncoding::Unicode; }},
        {{"-unicode", "-utf8", "f.ttf"},
         [](PreviewOptions& o) { o.encoding = TextEncoding::Utf8; }},
        {{"-hintmono", "-hintlight", "f.ttf"}, [](PreviewOptions& o) { o.hinting = 1; }},
        {{"-hintnone", "f.ttf"}, [](PreviewOptions& o) { o.hinting = 3; }},
        {{"-hintmono", "f.ttf"}, [](PreviewOptions& o) { o.hinting = 2; }},
        // "%d": white space, sign, trailing characters
        {{"-outline", "-1", "f.ttf"}, [](PreviewOptions& o) { o.outline = -1; }},
        {{"-outline", " \t+7", "f.ttf"}, [](PreviewOptions& o) { o.outline = 7; }},
        {{"-outline", "3px", "f.ttf"}, [](PreviewOptions& o) { o.outline = 3; }},
        {{"-outline", "1", "-outline", "2", "f.ttf"}, [](PreviewOptions& o) { o.outline = 2; }},
        {{"-outline", "33554431", "f.ttf"}, [](PreviewOptions& o) { o.outline = 33554431; }},
        {{"-outline", "-33554431", "f.ttf"}, [](PreviewOptions& o) { o.outline = -33554431; }},
        // a face: digits only, the last one given
        {{"-index", "1", "f.ttc"},
         [](PreviewOptions& o) { o.faceIndex = 1, o.faceNumber = "1", o.fontPath = "f.ttc"; }},
        {{"-index", "007", "-index", "0", "f.ttf"},
         [](PreviewOptions& o) { o.faceIndex = 0, o.faceNumber = "0"; }},
        {{"-index", "000", "f.ttf"},
         [](PreviewOptions& o) { o.faceIndex = 0, o.faceNumber = "0"; }},
        {{"-index", "65535", "f.ttf"},
         [](PreviewOptions& o) { o.faceIndex = 65535, o.faceNumber = "65535"; }},
        // A named instance in the upper 16 bits, as fc-list prints the index;
        // beyond what FreeType reads, one value on every architecture; the
        // number is kept as given for the message.
        {{"-index", "065536", "f.ttf"},
         [](PreviewOptions& o) { o.faceIndex = 0, o.instance = 1, o.faceNumber = "65536"; }},
        {{"-index", "458753", "f.ttc"},
         [](PreviewOptions& o) {
             // 458753 is 7 * 65536 + 1, so the upper half gives instance 7 and the lower 16 bits
             // give face 1.
             o.faceIndex = 1, o.instance = 7, o.faceNumber = "458753", o.fontPath = "f.ttc";
         }},
        {{"-index", "2147483647", "f.ttf"},
         [](PreviewOptions& o) {
             // The largest number that is still split: 2147483647 is 32767 * 65536 + 65535. One
             // more, in a case below, is no longer split but becomes kBeyondAnyFace with the
             // instance left at its default.
             o.faceIndex = 65535, o.instance = 32767, o.faceNumber = "2147483647";
         }},
        {{"-compare", "b.ttf", "-compareindex", "131073", "f.ttf"},
         [](PreviewOptions& o) {
             // The second font's number is split by the same rule, 131073 being 2 * 65536 + 1, and
             // goes into fields of its own, so the first font's face is untouched.
             o.kind = RunKind::Compare, o.compareFont = "b.ttf", o.compareIndex = 1,
             o.compareInstance = 2, o.compareNumber = "131073";
         }},
        {{"-index", "2147483648", "f.ttf"},
         [](PreviewOptions& o) { o.faceIndex = kBeyondAnyFace, o.faceNumber = "2147483648"; }},
        {{"-index", "99999999999999999999", "f.ttf"},
         [](PreviewOptions& o) {
             // Twenty nines do not fit in 64 bits either, so the number must be caught while it is
             // read. Its digits are still kept whole.
             o.faceIndex = kBeyondAnyFace, o.faceNumber = "99999999999999999999";
         }},
        // "%d,%d,%d": low 8 bits, white space before each integer, extra ignored
        {{"-fgcol", "300,-1,0", "f.ttf"},
         [](PreviewOptions& o) {
             // 300 is 256 + 44, which leaves 44, and -1 has all its bits set, which leaves 255.
             // Out of range values are therefore accepted, not refused. The fourth byte stays 0.
             o.foreground = {44, 255, 0, 0};
         }},
        {{"-fgcol", "1, 2,\t3", "f.ttf"},
         [](PreviewOptions& o) {
             // A blank or a tab after a comma is skipped before the number. One before a comma is
             // refused, as "1 ,2,3" shows in the test of failures.
             o.foreground = {1, 2, 3, 0};
         }},
        {{"-bgcol", "1,2,3,4", "f.ttf"},
         [](PreviewOptions& o) {
             // The fourth number is dropped and does not reach the colour's fourth byte, which
             // stays 0.
             o.background = {1, 2, 3, 0};
         }},
        {{"-bgcol", "10,20,30xyz", "f.ttf"},
         [](PreviewOptions& o) {
             // Reading stops at the x once the third number is complete, so the trailing letters
             // do no harm.
             o.background = {10, 20, 30, 0};
         }},
        {{"-fgcol", "-256,256,99999999999999999999999", "f.ttf"},
         [](PreviewOptions& o) {
             // The low 8 bits of both -256 and 256 are 0. The third number ends in 255 whether it
             // is cut to its low bits or first held at the largest integer, whose low byte is also
             // 255.
             o.foreground = {0, 0, 255, 0};
         }},  // 10^23 - 1 ends in ...ff in binary
        {{"-fgcol", "1,1,1", "-fgcol", "2,2,2", "f.ttf"},
         [](PreviewOptions& o) {
             // A repeated colour replaces the earlier one as a whole; nothing of 1,1,1 is left.
             o.foreground = {2, 2, 2, 0};
         }},
        {{"-fgcol", "255,255,255", "-bgcol", "0,0,0", "-solid", "f.ttf", "9"},
         [](PreviewOptions& o) {
             // Foreground and background are separate fields, so neither option displaces the
             // other, and both combine with -solid.
             o.foreground = {255, 255, 255, 0};
             o.background = {0, 0, 0, 0};
             o.solid = true;
             o.sizeArg = "9";
         }},
    };
    for (const Accepted& c : cases) {
        // Names the arguments in a failure's report, since every case runs through the same
        // assertions below.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const std::optional<PreviewOptions> o = parse(c.args);
        // Has to stop the test rather than just note the failure, because the record is
        // dereferenced below and an empty optional has none.
        ASSERT_TRUE(o.has_value());
        PreviewOptions expected;
        // Set before the case's change, so that a case with another font, such as -dash.ttf, can
        // replace it.
        expected.fontPath = "f.ttf";
        c.change(expected);
        // Comes after the change because it depends on the sizeArg set there: "-solid" as a size
        // gives 18 and "-12" gives -12. Most cases can then leave pointSize out.
        expected.pointSize = pointSizeFor(expected);  // read as PointSizeFor's table says
        EXPECT_EQ(describe(*o), describe(expected));
    }
}

// Each rejection says what was wrong, in one line.
TEST(ParseOptions, UsageFailuresSayWhy) {
    // The opening shared by every refusal. The table holds only what follows it, and the loop adds
    // this text in front and the line's end behind.
    const std::string c = "Couldn't read the command line: ";
    // The limit comes from the outline being multiplied by 64 in an int: 33554431 * 64 is
    // 2147483584, which fits, while 33554432 * 64 is 2 to the 31st, one more than an int holds.
    const std::string outline = "-outline wants a whole number from -33554431 to 33554431, not ";
    const std::string colour = " wants three whole numbers joined by commas, not ";
    const std::string index = "-index wants a whole number of 0 or more, in digits, not ";
    const std::string image = "-o wants a file name ending in .png or .bmp, not ";
    const std::string script = "-script wants a four-letter script tag, and :language if any, not ";
    // Only the start of the message. The cases complete it with the views that -var may go with.
    const std::string var = "-var goes only with ";
    const std::string axes = "-var wants tag=value pairs joined by commas, not ";
    // Pairs a command line with its complaint. The order of the checks shows in the cases: a bad
    // value is reported before a missing font, so -outline f.ttf complains of the value it took,
    // and -info -o a.bmp complains of the clash although no font follows. A clash reads the same
    // whichever option came first, as with -o and -dump. Each control character in a quoted
    // argument becomes one question mark, so "1\n2\x7f" is shown as 1?2?.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "no font file named"},
        {{"-solid"}, "no font file named"},
        {{"-b", "-i"}, "no font file named"},
        {{"-b", "--"}, "no font file named"},
        {{"-b", "---", "f.ttf"}, "unknown option ---"},
        {{"-x", "f.ttf"}, "unknown option -x"},
        {{"-", "f.ttf"}, "unknown option -"},
        {{"-bold", "f.ttf"}, "unknown option -bold"},
        {{"-B", "f.ttf"}, "unknown option -B"},
        {{"-Solid", "f.ttf"}, "unknown option -Solid"},
        {{"-solid ", "f.ttf"}, "unknown option -solid "},
        // Control characters would break the line or reach the terminal.
        {{"-\n\x1b[31m", "f.ttf"}, "unknown option -??[31m"},
        {{"-index", "1\n2\x7f", "f.ttf"}, index + "\"1?2?\""},
        {{"--help", "f.ttf"}, "--help must be the only argument"},
        {{"-b", "--version"}, "--version must be the only argument"},
        {{"-outline", "f.ttf"}, outline + "\"f.ttf\""},  // then no font either
        {{"-outline", "2"}, "no font file named"},       // value consumed, nothing follows
        {{"-outline"}, "-outline takes a value (size)"},
        {{"-fgcol"}, "-fgcol takes a value (r,g,b)"},
        {{"-bgcol"}, "-bgcol takes a value (r,g,b)"},
        {{"-outline", "", "f.ttf"}, outline + "\"\""},
        {{"-outline", "- 1", "f.ttf"}, outline + "\"- 1\""},
        {{"-outline", "+-1", "f.ttf"}, outline + "\"+-1\""},
        {{"-outline", "33554432", "f.ttf"}, outline + "\"33554432\""},  // outline * 64 overflows
        {{"-outline", "-33554432", "f.ttf"}, outline + "\"-33554432\""},
        {{"-outline", "2147483647", "f.ttf"}, outline + "\"2147483647\""},
        {{"-outline", "1073741823", "f.ttf"}, outline + "\"1073741823\""},
        {{"-outline", "99999999999999999999", "f.ttf"}, outline + "\"99999999999999999999\""},
        {{"-fgcol", "255,0", "f.ttf"}, "-fgcol" + colour + "\"255,0\""},
        {{"-fgcol", "1 ,2,3", "f.ttf"}, "-fgcol" + colour + "\"1 ,2,3\""},  // blank before a comma
        {{"-fgcol", "1,2,", "f.ttf"}, "-fgcol" + colour + "\"1,2,\""},
        {{"-fgcol", "1;2;3", "f.ttf"}, "-fgcol" + colour + "\"1;2;3\""},
        {{"-bgcol", "a,b,c", "f.ttf"}, "-bgcol" + colour + "\"a,b,c\""},
        {{"-bgcol", "1,2,3"}, "no font file named"},
        {{"-solid", "-fgcol", "1,2,3"}, "no font file named"},
        // not a whole number of 0 or more in digits
        {{"-index", "f.ttf"}, index + "\"f.ttf\""},
        {{"-index", "", "f.ttf"}, index + "\"\""},
        {{"-index", "-1", "f.ttf"}, index + "\"-1\""},
        {{"-index", "+1", "f.ttf"}, index + "\"+1\""},
        {{"-index", " 1", "f.ttf"}, index + "\" 1\""},
        {{"-index", "1x", "f.ttf"}, index + "\"1x\""},
        {{"-index", "1.5", "f.ttf"}, index + "\"1.5\""},
        {{"-index"}, "-index takes a value (n)"},
        // an image file's name: .png or .bmp, not the ending alone
        {{"-o"}, "-o takes a value (<file>.png|.bmp)"},
        {{"-o", "a.jpg", "f.ttf"}, image + "\"a.jpg\""},
        {{"-o", ".png", "f.ttf"}, image + "\".png\""},
        {{"-o", "", "f.ttf"}, image + "\"\""},
        {{"-o", "a.png.txt", "f.ttf"}, image + "\"a.png.txt\""},
        {{"-o", "f.ttf"}, image + "\"f.ttf\""},
        {{"-o", "a.png"}, "no font file named"},
        // one kind of run at a time, whatever the order
        {{"-o", "a.png", "-dump", "f.ttf"}, "-o cannot go with -dump"},
        {{"-dump", "-o", "a.png", "f.ttf"}, "-o cannot go with -dump"},
        {{"-info", "-dump", "f.ttf"}, "-info cannot go with -dump"},
        {{"-waterfall", "-dump", "f.ttf"}, "-waterfall cannot go with -dump"},
        {{"-grid", "all", "-waterfall", "f.ttf"}, "-grid cannot go with -waterfall"},
        {{"-autotext", "-grid", "all", "f.ttf"}, "-autotext cannot go with -grid"},
        {{"-dump", "-autotext", "f.ttf"}, "-autotext cannot go with -dump"},
        {{"-grid", "cyrillic", "-info", "f.ttf"}, "-grid cannot go with -info"},
        // Every block the words begin a word of, in code order, whether -grid
        // draws it or not; none for words inside a word.
        {{"-grid", "greek", "f.ttf"},
         "-grid wants a block name, U+XXXX, all or glyphs, not \"greek\" (Greek and Coptic? Greek "
         "Extended? Ancient Greek Numbers? Ancient Greek Musical Notation?)"},
        {{"-grid", "CJK ideo", "f.ttf"},
         "-grid wants a block name, U+XXXX, all or glyphs, not \"CJK ideo\""},
        {{"-grid", "reek", "f.ttf"},
         "-grid wants a block name, U+XXXX, all or glyphs, not \"reek\""},
        {{"-grid", "box", "f.ttf"},
         "-grid wants a block name, U+XXXX, all or glyphs, not \"box\" (Box Drawing?)"},
        {{"-grid", "U+12", "f.ttf"},
         "-grid wants a block name, U+XXXX, all or glyphs, not \"U+12\""},
        // -watch follows a window's font
        {{"-watch", "-o", "x.png", "f.ttf"}, "-watch needs a window"},
        {{"-dump", "-watch", "f.ttf"}, "-watch needs a window"},
        {{"-info", "-watch", "f.ttf"}, "-watch needs a window"},
        {{"-watch", "-sheet", "fonts"}, "-watch cannot go with -sheet"},
        // -font names the face itself
        {{"-font", "DejaVu Sans", "-index", "1"}, "-index cannot go with -font"},
        {{"-index", "1", "-font", "DejaVu Sans", "24"}, "-index cannot go with -font"},
        {{"-font"}, "-font takes a value (<pattern>)"},
        // the drawing options where they fit
        {{"-shape", "f.ttf"}, "-shape goes only with -waterfall, -compare, -sheet or -info"},
        {{"-shape", "-grid", "all", "f.ttf"},
         "-shape goes only with -waterfall, -compare, -sheet or -info"},
        {{"-dump", "-shape", "f.ttf"},
         "-shape goes only with -waterfall, -compare, -sheet or -info"},
        {{"-waterfall", "-script", "deva", "f.ttf"}, "-script goes only with -shape"},
        {{"-waterfall", "-shape", "-script", "dev", "f.ttf"}, script + "\"dev\""},
        {{"-waterfall", "-shape", "-script", "deva:", "f.ttf"}, script + "\"deva:\""},
        {{"-waterfall", "-shape", "-script", "deva:h i", "f.ttf"}, script + "\"deva:h i\""},
        {{"-var", "wght=700", "f.ttf"},
         var + "a view (-waterfall, -grid, -compare or -sheet), without -instances"},
        {{"-info", "-var", "wght=700", "f.ttf"},
         var + "a view (-waterfall, -grid, -compare or -sheet), without -instances"},
        {{"-waterfall", "-instances", "-var", "wght=700", "f.ttf"},
         var + "a view (-waterfall, -grid, -compare or -sheet), without -instances"},
        {{"-grid", "all", "-instances", "f.ttf"}, "-instances goes only with -waterfall"},
        {{"-waterfall", "-names", "f.ttf"}, "-names goes only with -grid"},
        {{"-waterfall", "-var", "wght", "f.ttf"}, axes + "\"wght\""},
        {{"-waterfall", "-var", "wght=", "f.ttf"}, axes + "\"wght=\""},
        {{"-waterfall", "-var", "=700", "f.ttf"}, axes + "\"=700\""},
        {{"-waterfall", "-var", "wghts=700", "f.ttf"}, axes + "\"wghts=700\""},
        {{"-waterfall", "-var", "wght=7e2", "f.ttf"}, axes + "\"wght=7e2\""},
        {{"-waterfall", "-var", "wght=32767.5", "f.ttf"}, axes + "\"wght=32767.5\""},
        {{"-waterfall", "-var", "wght=1.23456", "f.ttf"}, axes + "\"wght=1.23456\""},
        {{"-waterfall", "-var", "wght=700,", "f.ttf"}, axes + "\"wght=700,\""},
        {{"-waterfall", "-var", "wght=700;wdth=5", "f.ttf"}, axes + "\"wght=700;wdth=5\""},
        {{"-grid", "all", "f.ttf", "18", "text"}, "-grid takes no text"},
        {{"-grid"}, "-grid takes a value (<block>)"},
        {{"-jobs", "0", "f.ttf"}, "-jobs wants a whole number from 1 to 64, not \"0\""},
        {{"-jobs", "65", "f.ttf"}, "-jobs wants a whole number from 1 to 64, not \"65\""},
        {{"-jobs", "2x", "f.ttf"}, "-jobs wants a whole number from 1 to 64, not \"2x\""},
        {{"-info", "-waterfall", "f.ttf"}, "-waterfall cannot go with -info"},
        {{"-info", "-o", "a.bmp", "f.ttf"}, "-info cannot go with -o"},
        {{"-info", "-o", "a.bmp"}, "-info cannot go with -o"},
    };
    for (const auto& [args, why] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        // Fresh for each case, so a message left from the case before cannot pass for this one.
        std::string said;
        EXPECT_FALSE(parse(args, &said).has_value());
        // The whole text is compared, not searched for a part, so a second complaint or a missing
        // line end fails too.
        EXPECT_EQ(said, c + why + "\n");
        EXPECT_FALSE(parse(args).has_value());  // the same without asking why
    }
}

// A size that is absent, has no leading number or reads as 0 becomes 18, while a negative one is
// kept as it is. Reading skips white space, takes one sign and stops at the first character that
// is no digit: "12pt" gives 12, but "- 5" stops at the blank, reads as 0 and so gives 18.
TEST(PointSizeFor, ReadsSizeArgAsAtoiWithDefault18) {
    struct Case {
        const char* sizeArg;
        int expected;
    };
    // 65535 and 67108874 come back unchanged: the function sets no upper limit of its own below
    // that of int, so its callers can receive any int except 0.
    const std::vector<Case> cases = {
        {nullptr, 18},
        {"0", 18},
        {"abc", 18},
        {"", 18},
        {"big", 18},
        {"-0", 18},
        {"24", 24},
        {"12pt", 12},
        {"-5", -5},
        {"  \t+9", 9},
        {"\n7x", 7},
        {"- 5", 18},
        {"65535", 65535},
        {"67108874", 67108874},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        // Beyond int the value saturates: atoi's wrap would turn 2^32 + 10 into 10.
        {"4294967306", INT_MAX},
        {"-4294967306", INT_MIN},
        {"99999999999999999999", INT_MAX},
    };
    for (const Case& c : cases) {
        // Labels the null case apart from the empty string, which is a case of its own in the
        // table.
        SCOPED_TRACE(c.sizeArg == nullptr ? "<absent>" : c.sizeArg);
        // Only sizeArg is filled in; the other fields stay at their defaults, so the result can
        // come from nothing else on a command line.
        PreviewOptions options;
        options.sizeArg = c.sizeArg;
        EXPECT_EQ(pointSizeFor(options), c.expected);
    }
}

// The size is read once, into the record the run reads it from.
TEST(ParseOptions, PointSizeIsReadIntoTheRecord) {
    // The arrow reads the record without asking whether there is one, so the command lines used
    // here must be ones that parse.
    EXPECT_EQ(parse({"f.ttf"})->pointSize, 18);
    EXPECT_EQ(parse({"f.ttf", "24", "x"})->pointSize, 24);
    // A dump reads its size by the same rule, and a word that is no number falls back to 18
    // without being refused.
    EXPECT_EQ(parse({"-dump", "f.ttf", "big"})->pointSize, 18);
    EXPECT_EQ(parse({"f.ttf", "-7"})->pointSize, -7);
}

// Calls the parser directly because the helper always puts a program name first. With a count of 0
// there is no name to step over, and the only entry is the closing null.
TEST(ParseOptions, NoArgumentVectorAtAll) {
    char* argv[] = {nullptr};
    EXPECT_FALSE(parseOptions(0, argv).has_value());
}

TEST(UsageLine, NamesTheInvocationExactly) {
    // Begins with a blank, the one that separates the program's name from the options. An empty
    // name therefore leaves two blanks after the colon.
    const std::string tail =
        " [-solid] [-utf8|-unicode] [-b] [-i] [-u] [-s] [-outline size] "
        "[-hintlight|-hintmono|-hintnone] [-nokerning] [-index n] [-fgcol r,g,b] [-bgcol r,g,b] "
        "[-autotext] [-watch] [-o <file>.png|.bmp] [--] <font>.ttf [ptsize] [text]\n";
    EXPECT_EQ(usageLine("./fontglance"), "Usage: ./fontglance" + tail);
    EXPECT_EQ(usageLine(""), "Usage: " + tail);
    // The name is copied as plain text: its percent signs must come out unchanged and not be taken
    // for a format.
    EXPECT_EQ(usageLine("100% %s"), "Usage: 100% %s" + tail);
    // Without a name the usage falls back to fontglance, which the option table's test also gets
    // by passing null.
    EXPECT_EQ(usageLine(nullptr), "Usage: fontglance" + tail);
}

}  // namespace

// The option table is the one list: each option it holds parses (taking its
// value, and refusing to go without one), is in the usage or the dump form
// with its value's name, and is on exactly one line of the help; the usage and
// the help name nothing else.
TEST(OptionTable, ParserUsageAndHelpAgree) {
    const std::string usage = usageLine(nullptr);
    // The text is cut at the sentence that opens the explanations, so an option mentioned only in
    // those does not count as being in the usage. If that sentence is reworded, the search finds
    // nothing and the whole help is taken.
    const std::string help = helpText(nullptr);
    // The usage line and the lines of the other kinds of run after it.
    const std::string forms = help.substr(0, help.find("Options come before"));
    // Gathers the table's names on the way through, for the check in the other direction at the
    // end.
    std::vector<std::string> names;
    for (const OptionSpec& spec : optionSpecs()) {
        SCOPED_TRACE(spec.name);
        names.push_back(spec.name);
        // The option as the usage shows it, with its value's name when it takes one: "-outline
        // size", but just "-solid".
        const std::string words =
            spec.valueName != nullptr ? std::string(spec.name) + " " + spec.valueName : spec.name;
        // Some options are refused alone, as -shape is without a view, so what they need goes in
        // front of them. The order is then companions, option, value, font.
        std::vector<std::string> args = companionsOf(spec.name);
        args.push_back(spec.name);
        // The value's name is no value itself: "size" would be refused as an outline, so it is
        // exchanged for one the parser takes.
        if (spec.valueName != nullptr) args.push_back(acceptedValueFor(spec.valueName));
        args.push_back("f.ttf");
        EXPECT_TRUE(parse(args).has_value());
        // With the value gone, f.ttf moves into its place. It is then either refused as a value or
        // used up as one, which leaves no font, so the parse fails either way.
        if (spec.valueName != nullptr) {
            // The value missing; -font, which stands in the font's place, last.
            args.erase(args.end() - 2);
            // These two need no font after them and could accept f.ttf as their value, so it is
            // removed as well and the option ends the line.
            if (std::string(spec.name) == "-font" || std::string(spec.name) == "-sheet")
                args.pop_back();
            EXPECT_FALSE(parse(args).has_value());
        }
        // The option must stand between brackets, bars or blanks, so -b is not found inside
        // -bgcol. Dots, commas and brackets get a backslash to match as themselves: "r,g,b"
        // becomes "r\,g\,b".
        const std::regex word(
            "[[| ]" + std::regex_replace(words, std::regex("[.,\\[\\]]"), "\\$&") + "[\\]| ]");
        EXPECT_TRUE(std::regex_search(forms, word)) << forms;
        // Counts the help entries that name the option at the start or after a comma and blank.
        // The name must end there, so -s is not counted for -solid. Exactly one is wanted: 0 means
        // it is undocumented, 2 that it is listed twice.
        int lines = 0;
        for (const OptionHelp& h : optionHelp())
            if (std::regex_search(h.words,
                                  std::regex("(^|, )" + std::string(spec.name) + "( |,|$)")))
                ++lines;
        EXPECT_EQ(lines, 1);
    }
    // These two are not in the table but do appear in the help. Added after the loop, they are not
    // put through its parsing checks.
    names.insert(names.end(), {"--help", "--version"});
    // A dash counts only at the start or after a bracket, bar or blank, so a hyphen within a word
    // is passed over. At least one letter or digit must follow, which leaves out the bare -- of
    // the usage line.
    const std::regex optionWord("(^|[[| ])(--?[a-z0-9]+)");
    std::string listed = forms;
    // The blank keeps each entry's first option apart from the text before it; joined directly, it
    // would not match the pattern.
    for (const OptionHelp& h : optionHelp()) listed += " " + h.words;
    // The second group is the option alone; the whole match would include the character before it
    // and never equal a name. The iterator points into both listed and optionWord, so they must
    // outlive the loop.
    for (std::sregex_iterator m(listed.begin(), listed.end(), optionWord), end; m != end; ++m) {
        EXPECT_NE(std::find(names.begin(), names.end(), (*m)[2].str()), names.end())
            << (*m)[2].str() << " is not in the option table";
    }
}

TEST(OptionTable, HelpTakesTheOutlineLimitFromItsConstant) {
    // Built from kMaxOutline, so a help text with the number typed in would fail as soon as the
    // constant changed. The line end in the search makes sure the range closes its line.
    const std::string range = std::to_string(-kMaxOutline) + " to " + std::to_string(kMaxOutline);
    EXPECT_NE(helpText(nullptr).find("outline width in pixels, " + range + "\n"),
              std::string::npos);
}
