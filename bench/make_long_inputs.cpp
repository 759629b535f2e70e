// Inputs for timing longfactor against its GMP peer at a given length
// (long_inputs.hpp):
//   make_long_inputs random DIGITS COUNT SEED
//   make_long_inputs rough DIGITS COUNT SEED
// writes COUNT numbers of exactly DIGITS digits, one per line, then the
// line 0.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "long_inputs.hpp"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: make_long_inputs random|rough DIGITS COUNT SEED\n", stderr);
    return 2;
  }
  const std::string kind = argv[1];
  const unsigned long digits = std::strtoul(argv[2], nullptr, 10);
  const unsigned long count = std::strtoul(argv[3], nullptr, 10);
  if ((kind != "random" && kind != "rough") || digits < 20 || count == 0) {
    std::fputs("make_long_inputs: the kind is random or rough, at least 20 digits\n", stderr);
    return 2;
  }
  peer::LongInputs inputs(std::strtoul(argv[4], nullptr, 10));
  for (unsigned long i = 0; i < count; ++i) {
    const std::string text = inputs.number(kind == "rough", digits, i);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  }
  std::fputs("0\n", stdout);
}
