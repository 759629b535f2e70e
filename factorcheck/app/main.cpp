// factorcheck: runs a solution of the assignment against the reference
// solvers on edge cases and generated instances, and shows the first
// difference.
#include "factorcheck.hpp"

int main(int argc, char** argv) { return factor::check::factorcheck_main(argc, argv); }
