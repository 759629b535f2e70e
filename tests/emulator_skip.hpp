// For the suites that run factorcheck: under a cross build's emulator
// factorcheck runs emulated, and the programs it starts (the solutions, its
// own helper) are the target's, which these hosts cannot start by
// themselves (no binfmt_misc). Including this header skips every test of
// the suite there, with the reason. A skip in the environment runs no test
// but reports them passed, so the line that CTest takes for a skip is
// written as well.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "run_process.hpp"

namespace testing_support {

class SkipUnderTheEmulator : public testing::Environment {
 public:
  void SetUp() override {
    if (!emulator_active()) return;
    std::printf("[  SKIPPED ] factorcheck cannot start the target's programs under the emulator\n");
    GTEST_SKIP() << "under the emulator";
  }
};

inline testing::Environment* const kSkipUnderTheEmulator =
    testing::AddGlobalTestEnvironment(new SkipUnderTheEmulator);

}  // namespace testing_support
