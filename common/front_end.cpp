// Mode selection, help text, seeding and the end of a run.
#include "front_end.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "texts.hpp"

namespace factor {
namespace {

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

void set_seed_time() {
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  std::srand(static_cast<unsigned>(now.tv_nsec));
}

bool finish_output(std::FILE* out, std::FILE* err, const char* name) {
  const bool failed_before = std::ferror(out) != 0;
  errno = 0;
  const bool flush_failed = std::fflush(out) != 0;
  if (!failed_before && !flush_failed) return true;
  if (flush_failed && errno != 0) {
    std::fprintf(err, kWriteErrorReasonFormat, name, std::strerror(errno));
  } else {
    std::fprintf(err, kWriteErrorFormat, name);
  }
  return false;
}

int run_program(int argc, char** argv, const ProgramInfo& program) {
  try {
    switch (select_mode(argc, argv)) {
      case Mode::help:
        write_help(stderr, program, invoked_name(argc, argv));
        return kStatusSuccess;
      case Mode::generate:
        set_seed_time();
        std::fprintf(stderr, kAnnouncementFormat, program.label);
        program.generate();
        return finish_output(stdout, stderr, program.name) ? kStatusSuccess : kStatusSystemError;
      case Mode::solve: {
        const int status = program.solve();
        return finish_output(stdout, stderr, program.name) ? status : kStatusSystemError;
      }
    }
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, kMemoryExhaustedFormat, program.name);
  }
  return kStatusSystemError;
}

}  // namespace factor
