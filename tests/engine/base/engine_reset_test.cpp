// The reset that runs after every test puts the process-wide state back as a fresh process has
// it: here the C library's random sequence, which scatters particles, so that what a test draws
// does not depend on the tests that ran before it in the same process.
#include "tests/support/engine_reset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

std::vector<int> draws(int n) {
    std::vector<int> values;
    for (int i = 0; i < n; ++i) values.push_back(std::rand());
    return values;
}

TEST(EngineResetTest, RandomNumbersStartAgainAsInAFreshProcess) {
    std::srand(1);  // where a fresh process's sequence starts
    const std::vector<int> fresh = draws(4);
    draws(100);
    EXPECT_TRUE(kxtest::resetEngineState().empty());
    EXPECT_EQ(draws(4), fresh);
}

}  // namespace
