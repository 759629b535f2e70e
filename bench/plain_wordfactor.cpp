// The plain model of the word solver as a whole program, for timing the
// solver side by side with it.
#include <cstdio>

#include "plain_word_model.hpp"

int main() { return model::solve_words(stdin, stdout, stderr); }
