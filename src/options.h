#pragma once

#include "image_formats.h"

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

// How the bytes of the sample text are handed to the font library.
enum class TextEncoding { Latin1 = 0, Utf8 = 1, Unicode = 2 };

// What a run makes of the font, one kind a run: the preview (a window, or its
// first frame with -o), the glyph files, the facts, or a view (a window, or
// the whole frame with -o).
enum class RunKind { Preview, Dump, Info, Waterfall, Grid, Compare, Sheet };

// -grid's values that name no block: every block of every plane, and every
// glyph of the face by index.
constexpr const char* kEveryBlock = "all";
constexpr const char* kEveryGlyph = "glyphs";

// The size of a run that names none (or one that reads as 0).
constexpr int kDefaultPointSize = 18;

// One axis of -var: its tag (four characters, blanks padding a shorter one)
// and the value asked for, in 16.16.
struct AxisSetting {
    unsigned long tag = 0;
    long value = 0;
};

// The run's settings, filled once from the command line and only read afterwards.
// The strings point into the argument vector, which lives as long as the process.
struct PreviewOptions {
    bool solid = false;
    TextEncoding encoding = TextEncoding::Latin1;
    int style = 0;    // TTF_STYLE_* bits
    int outline = 0;  // pixels
    int hinting = 0;  // TTF_HINTING_*
    int kerning = 1;
    RunKind kind = RunKind::Preview;
    const char* gridBlock = nullptr;  // -grid's block (a name, U+XXXX or "all"); null when absent
    bool autoText = false;            // -autotext: the face's own text where it lacks the given
    bool textChosen = false;          // -autotext chose the face's own text (not parsed)
    int instance = 0;  // a named instance of the face, from 1; 0 for none (-index's upper bits)
    const char* outputPath = nullptr;  // -o: the preview image's file; null when absent
    ImageFormat outputFormat = ImageFormat::Png;
    int jobs = 0;        // -jobs: a grid's rendering threads; 0 when not given (the cores)
    bool shape = false;  // -shape: a view's text shaped by HarfBuzz
    const char* script = nullptr;   // -script's "<tag>[:<lang>]"; null when absent
    std::vector<AxisSetting> axes;  // -var's settings, in the order given
    bool instances = false;         // -instances: a waterfall line per named instance
    bool names = false;             // -names: a grid cell's glyph name under its code
    bool watch = false;             // -watch: the window follows the font file
    long faceIndex = 0;             // the face of a collection, counting from 0; see kBeyondAnyFace
    const char* faceNumber = nullptr;  // -index's digits without leading zeros; null when absent
    SDL_Color foreground = {0, 0, 0, 0};
    SDL_Color background = {255, 255, 255, 0};
    const char* fontPath = nullptr;       // the file, or -font's match once resolved
    const char* fontPattern = nullptr;    // -font's pattern; null when absent
    const char* compareFont = nullptr;    // -compare's b; null when absent
    const char* sheetWhere = nullptr;     // -sheet's directory, list or -; null when absent
    long compareIndex = 0;                // -compareindex: b's face
    int compareInstance = 0;              // and its named instance, as instance is a's
    const char* compareNumber = nullptr;  // -compareindex's digits; null when absent
    const char* sizeArg = nullptr;        // null when absent
    const char* textArg = nullptr;        // null when absent
    int pointSize = kDefaultPointSize;    // sizeArg as pointSizeFor reads it, once
};

// The library computes outline * 64 in an int; beyond this it overflows.
constexpr int kMaxOutline = 33554431;

// The most threads -jobs takes.
constexpr int kMaxJobs = 64;

// Face indexes the font library reads as faces: above this, FreeType takes
// the upper bits for a named instance of a variable font (as fc-list prints
// them), up to kMaxInstanceIndex.
constexpr long kMaxFaceIndex = 65535;
constexpr long kMaxInstanceIndex = 0x7FFFFFFF;
// The faceIndex of any larger number, however many digits: the same on every
// architecture, whatever a long holds there.
constexpr long kBeyondAnyFace = kMaxFaceIndex + 1;

// A view: a frame made of the whole font, as large as it needs.
constexpr bool isView(RunKind kind) {
    return kind == RunKind::Waterfall || kind == RunKind::Grid || kind == RunKind::Compare ||
           kind == RunKind::Sheet;
}

// -var's value read: "<tag>=<value>" joined by commas, each tag of one to
// four printable characters but '=' and ',', each value a decimal number of
// at most five digits and four decimals from -32767 to 32767; false when it is not.
bool readAxisSettings(const char* text, std::vector<AxisSetting>& axes);

// -script's value read: a four-letter script tag, then optionally ':' and a
// language tag of letters, digits and '-'.
bool readScript(const char* text);

// Whether the run draws in a window: a preview or a view without -o.
bool drawsInWindow(const PreviewOptions& options);

// One "%d" conversion as the C library's scanner reads it: optional white
// space, optional sign, at least one digit. The value saturates far beyond
// int instead of overflowing; lowByte keeps the low 8 bits of the exact value.
struct ScannedInt {
    long long value = 0;
    unsigned lowByte = 0;
};

// Scans one integer at p; returns the position after it, null when no digits lead.
const char* scanInt(const char* p, ScannedInt& out);

// The point size asked for: sizeArg read as atoi does (saturating instead of
// wrapping), 18 when it is absent or reads as 0.
int pointSizeFor(const PreviewOptions& options);

// Ends the options: the argument after it is the font path, whatever it begins with.
constexpr const char* kEndOfOptions = "--";

// Reads the argument vector; no printing, no exiting. Empty on a usage failure,
// and then, where why is given, it receives the line that says what was wrong.
std::optional<PreviewOptions> parseOptions(int argc, char** argv, std::string* why = nullptr);

// The usage line for the given invocation name ("fontglance" when it is null).
std::string usageLine(const char* invocationName);

// An option the parser takes, in the order of its table.
struct OptionSpec {
    const char* name;
    const char* valueName;  // the argument that follows it ("size"); null when none does
};
const std::vector<OptionSpec>& optionSpecs();

// One line of the option list: the option's words and what it does, as the
// README's and the man page's option lists have them. Made from the option
// table, with --help and --version last.
struct OptionHelp {
    std::string words;
    std::string effect;
};
const std::vector<OptionHelp>& optionHelp();

// Only as the only argument; with anything else they are usage failures.
enum class HelpOrVersion { Neither, Help, Version };
HelpOrVersion helpOrVersionFor(int argc, char** argv);

// The keys that alone do not end a preview, as the help, README and man page name them.
constexpr const char* kKeysThatDoNotEnd =
    "Shift, Control, Alt, Meta, Super, AltGr, Compose or a lock key";

// The usage line, the dump form, the option list and how a preview ends.
std::string helpText(const char* invocationName);

// What --version prints: the program's name and the project's version, one line.
std::string versionText();
