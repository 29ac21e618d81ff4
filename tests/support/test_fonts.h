#pragma once

// The installed fonts the tests use, each named once with the package that
// brings it (tests/font_packages.txt lists the packages, and ./test installs
// them), so that a missing package skips with its name wherever it is used.
#include <string>
#include <vector>

struct TestFont {
    std::string name;  // what the tests call it
    std::string path;
    std::string package;
};

const std::vector<TestFont>& testFonts();

// The file of the named font; an unknown name fails the test and gives "".
std::string fontFile(const std::string& name);

// For a path of the table, missingFonts of its name; "" for any other path
// (a file the test made).
std::string missingFontFile(const std::string& path);

// Empty when every named font is installed; else each missing file with its
// package, for SKIP_IF_MISSING.
std::string missingFonts(const std::vector<std::string>& names);
