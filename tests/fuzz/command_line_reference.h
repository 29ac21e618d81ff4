#pragma once

// An independent second reading of the command line's rules (options, usage
// line, point size, UTF-8), written apart from the program's on purpose; the
// fuzz target compares the two on arbitrary input, and the unit tests on the
// corpus and on every option of the table. A difference aborts, naming the
// invariant broken.
#include <string>
#include <vector>

// parseOptions against the reference reading of the same arguments.
void checkParse(int argc, char** argv);

// The usage line and the help's first line for invocation name.
void checkUsage(const char* name);

// pointSizeFor against strtol's reading.
void checkPointSize(const char* sizeArg);

// A value that the option of that value name takes ("1,2,3" for r,g,b, a
// block for -grid's, an image file's name for a file, else "1"); empty for
// none.
std::string acceptedValueFor(const char* valueName);

// isValidUtf8 against the C library's decoder.
void checkUtf8(const char* text);

// The options that an option goes only with ({"-waterfall"} for -shape);
// none for one that goes with any run.
std::vector<std::string> companionsOf(const char* option);

// The first option of the program's table that the reference reading does not
// take as the table says (with its value, refusing it without one); empty when
// it knows them all.
std::string optionUnknownToReference();
