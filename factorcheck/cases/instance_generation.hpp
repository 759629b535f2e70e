// The instance that a program's generator writes for a given seed of rand.
#pragma once

#include <string>

#include "check_cases.hpp"

namespace factor::check {

// Seeds rand with seed and runs the program's generator, as `PROGRAM
// -generate` does after seeding from the clock: the same draws, so the same
// instance (its standard output; the trail is dropped). Uses the process's
// rand state.
std::string generate_instance(Target target, unsigned seed);

}  // namespace factor::check
