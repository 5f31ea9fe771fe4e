// The main of every test executable: gtest's, with the engine reset after each test.
#include <gtest/gtest.h>

#include "tests/support/engine_reset.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    kxtest::installEngineReset();
    return RUN_ALL_TESTS();
}
