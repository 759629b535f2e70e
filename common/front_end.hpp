// The command-line front end shared by both programs: mode selection from
// the program name and the arguments, the help text, the seeding of rand(),
// and the final check that standard output was written (OutputStream).
#pragma once

#include <cstdio>

#include "output_stream.hpp"

namespace factor {

// What distinguishes one program from the other.
struct ProgramInfo {
  const char* name;   // for messages about system failures
  const char* label;  // the assignment label, e.g. "04"
  const char* version_line;
  const char* reference_line_format;  // one %s, filled with the label
  const char* closing_line;
  int (*solve)(OutputStream& out);  // returns the exit status, 0 or 100
  void (*generate)(OutputStream& out);
};

enum class Mode { help, generate, solve };

// Help when an argument is "-h"; otherwise the generator when the program
// name contains "gener" or an argument is "-generate"; otherwise the solver.
// Arguments are compared whole; any other argument is ignored. An empty
// argument vector (argc 0) counts as an empty program name.
Mode select_mode(int argc, const char* const* argv);

// The nine lines of the help text, with invoked_name on the usage line.
void write_help(std::FILE* err, const ProgramInfo& program, const char* invoked_name);

// Seeds rand() with the nanoseconds of the real-time clock.
void set_seed_time();

// The whole program: selects the mode, runs it, and returns the exit status.
int run_program(int argc, char** argv, const ProgramInfo& program);

}  // namespace factor
