// Mode selection, help text, seeding and the end of a run.
#include "front_end.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

#include "clock_seed.hpp"
#include "texts.hpp"

namespace factor {
namespace {

// Turns the command line into one of three modes, runs it and returns the exit status. run_program
// gives the solver and the generator the same OutputStream over stdout, while help and the
// announcement go to stderr. The generator path seeds rand() before it draws, and finish comes
// last in both, so a failed write replaces the status of the mode.
const char* invoked_name(int argc, const char* const* argv) {
  return argc > 0 && argv[0] != nullptr ? argv[0] : "";
}

}  // namespace

Mode select_mode(int argc, const char* const* argv) {
  bool generator = std::strstr(invoked_name(argc, argv), kGeneratorNameMark) != nullptr;
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], kGenerateArgument) == 0) generator = true;
    if (std::strcmp(argv[i], kHelpArgument) == 0) help = true;
  }
  // Tested after the loop, so "-generate -h" and "-h -generate" both give help.
  if (help) return Mode::help;
  return generator ? Mode::generate : Mode::solve;
}

void write_help(std::FILE* err, const ProgramInfo& program, const char* invoked_name) {
  std::fprintf(err, kHelpTitleFormat, program.label);
  std::fputs(program.version_line, err);
  std::fputs(kHelpUsage, err);
  std::fprintf(err, kHelpSynopsisFormat, invoked_name);
  std::fprintf(err, kHelpGeneratorFormat, program.label);
  std::fputs(kHelpProgramName, err);
  std::fprintf(err, program.reference_line_format, program.label);
  std::fputs(kHelpOption, err);
  std::fputs(program.closing_line, err);
}

void set_seed_time() { std::srand(clock_seed()); }

int run_program(int argc, char** argv, const ProgramInfo& program) {
  OutputStream out(stdout);
  try {
    switch (select_mode(argc, argv)) {
      case Mode::help:
        write_help(stderr, program, invoked_name(argc, argv));
        return kStatusSuccess;
      case Mode::generate:
        set_seed_time();
        std::fprintf(stderr, kAnnouncementFormat, program.label);
        program.generate(out);
        return out.finish(stderr, program.name) ? kStatusSuccess : kStatusSystemError;
      case Mode::solve: {
        const int status = program.solve(out);
        // A status of 100 from solve is returned only when finish reports that the output arrived.
        return out.finish(stderr, program.name) ? status : kStatusSystemError;
      }
    }
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, kMemoryExhaustedFormat, program.name);
  }
  // Each case returns, so this is reached after bad_alloc, with out left unfinished.
  return kStatusSystemError;
}

}  // namespace factor
