// The texts and entry points of longfactor, for its own main and for the
// reference runs of factorcheck.
#include "long_program.hpp"

#include "long_generator.hpp"
#include "long_solver.hpp"
#include "random_source.hpp"

namespace factor {
namespace {

int solve(OutputStream& out) { return solve_long(stdin, out, stderr); }

void generate(OutputStream& out) {
  CLibraryRandom random;
  generate_long(random, out.file(), stderr);
}

}  // namespace

const ProgramInfo& long_program() {
  static constexpr ProgramInfo kProgram = {
      "longfactor",
      "04b",
      "Version $Id: longfactor 477 2018-11-21 19:49:42Z qx $\n",
      "Otherwise a reference solution expects the input and produces the output as it is "
      "required "
      "in the assigment of the HW%s\n",
      "\nIn a case of any troubles report them to the teachers together with the 'Version $Id: "
      "longfactor 477 2018-11-21 19:49:42Z qx $'\n",
      solve,
      generate,
  };
  return kProgram;
}

}  // namespace factor
