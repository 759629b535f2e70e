// A solution with one typical fault, for the tests of factorcheck:
//   faulty_solution FAULT wordfactor|longfactor
// It solves its standard input with the reference solver, in memory, and
// then spoils the result in the way FAULT names (see the table below).
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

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

// text with every occurrence of pattern replaced by with.
std::string replaced(std::string text, const std::string& pattern, const std::string& with) {
  for (std::size_t at = text.find(pattern); at != std::string::npos;
       at = text.find(pattern, at + with.size())) {
    text.replace(at, pattern.size(), with);
  }
  return text;
}

// The length of the longest run of digits in text.
std::size_t longest_digit_run(const std::string& text) {
  std::size_t longest = 0, run = 0;
  for (const char c : text) {
    run = c >= '0' && c <= '9' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// The lines of text, each with its line feed.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size() - 1);
    lines.push_back(text.substr(start, end + 1 - start));
    start = end + 1;
  }
  return lines;
}

bool is_header(const std::string& line) { return line.rfind("Prvociselny", 0) == 0; }

// Every factor without an exponent written with ^1.
std::string with_exponent_one(const std::string& out) {
  std::string result;
  for (const std::string& line : lines_of(out)) {
    if (is_header(line)) {
      result += line;
      continue;
    }
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = line.find_first_of(" \n", start);
      const std::string token = line.substr(start, end - start);
      result += token;
      if (token != "x" && !token.empty() && token.find('^') == std::string::npos) result += "^1";
      if (end == std::string::npos) break;
      result += line[end];
      start = end + 1;
    }
  }
  return result;
}

// Whether a factor line holds a cofactor: a number of seven digits or more.
bool has_cofactor(const std::string& out) {
  for (const std::string& line : lines_of(out)) {
    if (!is_header(line) && longest_digit_run(line) >= 7) return true;
  }
  return false;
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
  if (fault == "power_stars") {  // p**e for p^e
    run.out = replaced(run.out, "^", "**");
  } else if (fault == "bare_cofactor") {  // the cofactor without "1 x "
    run.out = replaced(run.out, "\n1 x ", "\n");
  } else if (fault == "one_wrong") {  // an empty factor line for the number 1
    run.out = replaced(run.out, "je:\n1\n", "je:\n\n");
  } else if (fault == "exponents_always") {  // p^1 for p
    run.out = with_exponent_one(run.out);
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
    if (longest_digit_run(input) >= 19) {
      signal(SIGSEGV, SIG_DFL);  // the default death, whatever handler a sanitizer installed
      raise(SIGSEGV);
    }
  } else if (fault == "loop_on_cofactor") {  // hangs, with a child of its own, on a cofactor
    if (has_cofactor(run.out)) {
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
