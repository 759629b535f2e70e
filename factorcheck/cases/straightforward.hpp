// The straightforward method of each program, as a student writes it in C,
// that factorcheck times on this machine to set the time limits: for
// wordfactor the sieve and the walk over the whole prime table with 64-bit
// divisions; for longfactor one decimal digit per element and a remainder
// pass over the digits for every integer from 2 to 999,999. Beside it, the
// count of its basic steps on a case, found from our answer to the case, so
// that its time on any case follows from one short timed run.
#pragma once

#include <cstdio>
#include <string_view>

#include "check_cases.hpp"

namespace factor::check {

// Solves standard input to standard output the straightforward way; returns
// the exit status (0 or 100). Holds lines of any length.
int solve_straightforward(Target target);
// The same over the given streams, with the count of its basic steps (as
// straightforward_steps counts them) in steps.
int solve_straightforward(Target target, std::FILE* in, std::FILE* out, std::FILE* err,
                          double& steps);

// The basic steps that the straightforward method takes on an input whose
// answer (our reference's standard output) is given: trial divisions for
// wordfactor, digit steps (one digit of one remainder pass) for longfactor.
double straightforward_steps(Target target, std::string_view answer);

}  // namespace factor::check
