/*
 * Keeps a set of "Suite.Name" strings, filled by registrations and searched for the running test.
 */
#include "display_fixture.h"

#include <set>

namespace {

std::set<std::string>& testsNamingTheirNeeds() {
    // Built on first use, so registrations made by other files' initialisers find it ready.
    static std::set<std::string> tests;
    return tests;
}

}  // namespace

bool namesItsNeedsInBody(const std::string& test) {
    testsNamingTheirNeeds().insert(test);
    return true;
}

bool namesItsNeedsInBody() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test != nullptr && testsNamingTheirNeeds().count(std::string(test->test_suite_name()) +
                                                            "." + test->name()) > 0;
}
