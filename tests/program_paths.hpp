// The paths of the programs that the suites run, as the build gives them
// (FACTOR_PROGRAM_PATHS in tests/CMakeLists.txt, the same set for every
// suite that runs any): one place for all, so that a suite names a program
// as every other does.
#pragma once

#include <string>

namespace testing_support::programs {

inline const std::string kWordfactor = WORDFACTOR_PATH;
inline const std::string kLongfactor = LONGFACTOR_PATH;
inline const std::string kWordLink = WORDFACTOR_LINK_PATH;  // named as its generator
inline const std::string kLongLink = LONGFACTOR_LINK_PATH;
inline const std::string kFactorcheck = FACTORCHECK_PATH;
inline const std::string kFaulty = FAULTY_SOLUTION_PATH;           // tests/faulty_solution.cpp
inline const std::string kFaultyAsan = FAULTY_SOLUTION_ASAN_PATH;  // the same with ASan
inline const std::string kCorrect = CORRECT_SOLUTION_PATH;         // tests/correct_solution.cpp
inline const std::string kFixedClock =
    FIXED_CLOCK_PATH;  // the preloaded library that fixes the clock
inline const std::string kHostileRun = HOSTILE_RUN_PATH;  // factorcheck/run/hostile_run.c

}  // namespace testing_support::programs
