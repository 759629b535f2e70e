// The plain model of the long solver as a whole program, for timing the
// solver side by side with it.
#include <cstdio>

#include "plain_long_model.hpp"

int main() { return model::solve_long(stdin, stdout, stderr); }
