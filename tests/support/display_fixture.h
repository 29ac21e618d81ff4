#pragma once

// The display tests start a private X server each: without Xvfb every one of
// them skips, saying what is missing, or fails where every test must run.
#include "fixtures.h"

#include <gtest/gtest.h>

#include <string>

// Empty where a private X server can be started; else what is missing.
inline std::string missingXServer() { return missingCommand("Xvfb", "xvfb"); }

// The fixture of every test that needs a private X server. A fixture derived
// from it calls its SetUp first and stops there when the test was skipped.
class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override { SKIP_IF_MISSING(missingXServer()); }
};
