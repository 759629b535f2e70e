// longfactor: factorization of decimal numbers of any length over the
// primes below 1,000,000, and the generator of its instances.
#include "front_end.hpp"
#include "long_generator.hpp"
#include "long_solver.hpp"
#include "random_source.hpp"

namespace {

int solve(factor::OutputStream& out) { return factor::solve_long(stdin, out, stderr); }

void generate(factor::OutputStream& out) {
  factor::CLibraryRandom random;
  factor::generate_long(random, out.file(), stderr);
}

constexpr factor::ProgramInfo kLongfactor = {
    "longfactor",
    "04b",
    "Version $Id: longfactor 477 2018-11-21 19:49:42Z qx $\n",
    "Otherwise a reference solution expects the input and produces the output as it is required "
    "in the assigment of the HW%s\n",
    "\nIn a case of any troubles report them to the teachers together with the 'Version $Id: "
    "longfactor 477 2018-11-21 19:49:42Z qx $'\n",
    solve,
    generate,
};

}  // namespace

int main(int argc, char** argv) { return factor::run_program(argc, argv, kLongfactor); }
