// A solution with one typical fault, for the tests of factorcheck:
//   faulty_solution FAULT wordfactor|longfactor
// It solves its standard input with the reference solver, in memory, and
// then spoils the result in the way FAULT names (see the table below).
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <regex>
#include <string>

#include "long_solver.hpp"
#include "stream_capture.hpp"
#include "word_solver.hpp"

namespace {

using Run = testing_support::Captured;

Run solve(const std::string& input, bool word) {
  if (word)
    return testing_support::capture(input, testing_support::through_stream(factor::solve_words));
  return testing_support::capture(input, testing_support::through_stream(factor::solve_long));
}

std::string replaced(const std::string& text, const std::string& pattern, const std::string& with) {
  return std::regex_replace(text, std::regex(pattern), with);
}

void note_pid() {
  if (const char* file = std::getenv("FAULTY_PID_FILE")) {
    if (std::FILE* f = std::fopen(file, "a")) {
      std::fprintf(f, "%d\n", static_cast<int>(getpid()));
      std::fclose(f);
    }
  }
}

[[noreturn]] void hang() {
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string fault = argv[1];
  const bool word = std::strcmp(argv[2], "wordfactor") == 0;
  const std::string input{std::istreambuf_iterator<char>(std::cin), {}};
  Run run = solve(input, word);
  const bool has_cofactor = std::regex_search(run.out, std::regex("(^|\n)1 x |[0-9]{7,}\n"));
  if (fault == "power_stars") {  // p**e for p^e
    run.out = replaced(run.out, "\\^", "**");
  } else if (fault == "bare_cofactor") {  // the cofactor without "1 x "
    run.out = replaced(run.out, "\n1 x ", "\n");
  } else if (fault == "one_wrong") {  // an empty factor line for the number 1
    run.out = replaced(run.out, "cisla (0*)1 je:\n1\n", "cisla $011 je:\n\n");
  } else if (fault == "exponents_always") {  // p^1 for p
    run.out = replaced(run.out, "(\n|x )([0-9]+)(?=\n| x)", "$1$2^1");
  } else if (fault == "no_error_message") {
    run.err.clear();
  } else if (fault == "wrong_status") {  // 1 for invalid input
    if (run.status == 100) run.status = 1;
  } else if (fault == "trailing_blank") {
    run.out = replaced(run.out, "\n", " \n");
  } else if (fault == "crlf_line_ends") {
    run.out = replaced(run.out, "\n", "\r\n");
  } else if (fault == "first_number_only") {  // reads one number and stops with status 0
    const std::size_t first = run.out.find('\n');
    run.out =
        first == std::string::npos ? "" : run.out.substr(0, run.out.find('\n', first + 1) + 1);
    run.err.clear();
    run.status = 0;
  } else if (fault == "crash_on_large") {  // crashes on a number of 19 or more digits
    if (std::regex_search(input, std::regex("[0-9]{19}"))) raise(SIGSEGV);
  } else if (fault == "loop_on_cofactor") {  // hangs, with a child of its own, on a cofactor
    if (has_cofactor) {
      if (fork() == 0) {
        note_pid();
        hang();
      }
      note_pid();
      hang();
    }
  } else if (fault == "endless_output") {  // repeats its last report forever on invalid input
    if (run.status == 100) {
      std::fwrite(run.out.data(), 1, run.out.size(), stdout);
      for (;;) std::fputs("Prvociselny rozklad cisla 12 je:\n2^2 x 3\n", stdout);
    }
  } else if (fault != "none") {
    return 2;
  }
  std::fwrite(run.out.data(), 1, run.out.size(), stdout);
  std::fwrite(run.err.data(), 1, run.err.size(), stderr);
  return run.status;
}
