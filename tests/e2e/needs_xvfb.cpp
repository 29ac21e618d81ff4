// Every test of a binary that links this starts its own Xvfb: without it they
// all skip, saying so once (or fail, where every test must run).
#include "fixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class NeedsXvfb : public ::testing::Environment {
  public:
    void SetUp() override { SKIP_IF_MISSING(missingCommand("Xvfb", "xvfb")); }
};

// GoogleTest owns its environments and deletes them at the end.
::testing::Environment* const kNeedsXvfb =
    ::testing::AddGlobalTestEnvironment(std::make_unique<NeedsXvfb>().release());

}  // namespace
