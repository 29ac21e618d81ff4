#pragma once

// What a test needs of the machine, and the one line it skips with when any
// of it is missing.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// True where FONTGLANCE_REQUIRE_ALL=1 (./test sets it): a test that lacks a tool,
// a package or a privilege fails there instead of skipping.
bool requireAll();

// What each of whys says is missing, joined by ", "; empty when none is.
std::string allMissing(std::initializer_list<std::string> whys);

// Skips the test, saying in one line everything it needs that is missing (each
// argument empty or what one need lacks), when any is; fails it instead where
// requireAll(). A test that does not apply (a runtime's own behaviour) skips
// with GTEST_SKIP.
#define SKIP_IF_MISSING(...)                                    \
    do {                                                        \
        const std::string missing_ = allMissing({__VA_ARGS__}); \
        if (!missing_.empty()) {                                \
            if (requireAll()) FAIL() << "missing " << missing_; \
            GTEST_SKIP() << "missing " << missing_;             \
        }                                                       \
    } while (0)

// Empty when the file is there; else the file and the package that brings it.
std::string missingFile(const std::string& path, const std::string& package);

// Empty when the command is in the system's command directories (or is an
// absolute path that runs); else the command and the package that brings it.
std::string missingCommand(const std::string& command, const std::string& package);

// Empty where localedef can make the locale (source and charmap as Debian's
// locales package holds them); else what is missing.
std::string missingLocaleSources(const std::string& source, const std::string& charmap);

// Empty where memcheck can judge the program; else why not (no valgrind, a
// sanitizer build, or sdl12-compat, whose SDL 2 reads uninitialised memory itself).
std::string whyNoMemcheck();
