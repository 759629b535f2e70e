// factorcheck as a whole: the command line, the preparation of the cases,
// the runs of the reference and of the solution, and the report.
#pragma once

namespace factor::check {

// The program: returns 0 when every case passed, 1 when one failed, and 2
// for a usage or setup error. Also runs the internal modes that the checks
// start (the measuring helper and the reference solvers).
int factorcheck_main(int argc, char** argv);

}  // namespace factor::check
