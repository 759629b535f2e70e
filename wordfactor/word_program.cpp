// The texts and entry points of wordfactor, for its own main and for the
// reference runs of factorcheck.
#include "word_program.hpp"

#include "random_source.hpp"
#include "word_generator.hpp"
#include "word_solver.hpp"

namespace factor {
namespace {

int solve(OutputStream& out) { return solve_words(stdin, out, stderr); }

void generate(OutputStream& out) {
  CLibraryRandom random;
  generate_words(random, out.file());
}

}  // namespace

const ProgramInfo& word_program() {
  static constexpr ProgramInfo kProgram = {
      "wordfactor",
      "04",
      "Version $Id: wordfactor 460 2018-11-02 07:43:57Z qx $\n",
      "Otherwise a reference solution expects the input and produces the output as it is "
      "required "
      "in the assigment of the %s\n",
      "\nIn a case of any troubles report them to the teachers together with the 'Version $Id: "
      "wordfactor 460 2018-11-02 07:43:57Z qx $'\n",
      solve,
      generate,
  };
  return kProgram;
}

}  // namespace factor
