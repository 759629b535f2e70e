// longfactor: factorization of decimal numbers of any length over the
// primes below 1,000,000, and the generator of its instances.
#include "front_end.hpp"
#include "long_program.hpp"

int main(int argc, char** argv) { return factor::run_program(argc, argv, factor::long_program()); }
