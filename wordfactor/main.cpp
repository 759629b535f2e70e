// wordfactor: factorization of 64-bit numbers over the primes below
// 1,000,000, and the generator of its instances.
#include "front_end.hpp"
#include "word_program.hpp"

int main(int argc, char** argv) { return factor::run_program(argc, argv, factor::word_program()); }
