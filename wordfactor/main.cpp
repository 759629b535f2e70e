// wordfactor: factorization of 64-bit numbers over the primes below
// 1,000,000, and the generator of its instances.
#include "front_end.hpp"
#include "random_source.hpp"
#include "word_generator.hpp"
#include "word_solver.hpp"

namespace {

int solve(factor::OutputStream& out) { return factor::solve_words(stdin, out, stderr); }

void generate(factor::OutputStream& out) {
  factor::CLibraryRandom random;
  factor::generate_words(random, out.file());
}

constexpr factor::ProgramInfo kWordfactor = {
    "wordfactor",
    "04",
    "Version $Id: wordfactor 460 2018-11-02 07:43:57Z qx $\n",
    "Otherwise a reference solution expects the input and produces the output as it is required "
    "in the assigment of the %s\n",
    "\nIn a case of any troubles report them to the teachers together with the 'Version $Id: "
    "wordfactor 460 2018-11-02 07:43:57Z qx $'\n",
    solve,
    generate,
};

}  // namespace

int main(int argc, char** argv) { return factor::run_program(argc, argv, kWordfactor); }
