#pragma once

// The display tests start a private X server each: without Xvfb every one of
// them skips, saying what is missing, or fails where every test must run.
#include "fixtures.h"

#include <gtest/gtest.h>

#include <string>

// Empty where a private X server can be started; else what is missing.
inline std::string missingXServer() { return missingCommand("Xvfb", "xvfb"); }

// Marks a test that needs more than the X server: its fixture's SetUp leaves
// the X server to the test's body, whose one skip line names all it lacks.
// Used at namespace scope, before the test.
#define NEEDS_NAMED_IN_BODY(suite, name) \
    const bool suite##_##name##_names_its_needs = namesItsNeedsInBody(#suite "." #name)

bool namesItsNeedsInBody(const std::string& test);
bool namesItsNeedsInBody();  // the running test

// The fixture of every test that needs a private X server. A fixture derived
// from it calls its SetUp first and stops there when the test was skipped.
class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!namesItsNeedsInBody()) SKIP_IF_MISSING(missingXServer());
    }
};
