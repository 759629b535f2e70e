// The entry point: the internal modes that the check starts (the measuring
// helper, the reference solvers, the straightforward method), and the check
// with its one place where every error becomes its message and status 2.
#include "factorcheck.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "check.hpp"
#include "check_cases.hpp"
#include "command.hpp"
#include "front_end.hpp"
#include "long_program.hpp"
#include "options.hpp"
#include "process_pool.hpp"
#include "run_guard.hpp"
#include "sandbox.hpp"
#include "straightforward.hpp"
#include "terminal_text.hpp"
#include "word_program.hpp"

namespace factor::check {
namespace {

// After a usage error: where the whole usage is, in place of it.
constexpr const char* kTryHelp = "Try 'factorcheck --help'.\n";

// The message, which may quote a solution's name or a build's lines,
// cleaned for the terminal.
int setup_error(const std::string& message) {
  std::fprintf(stderr, "factorcheck: %s\n", terminal_lines(message).c_str());
  return kSetupError;
}

// The reason of a write to standard output that failed before the end (a
// text longer than the stream's buffer), or 0.
int early_write_error = 0;

// status, unless standard output could not be written: then the error, as
// the solvers report theirs.
int after_output(int status) {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    const int e = early_write_error != 0 ? early_write_error : errno != 0 ? errno : EIO;
    std::fprintf(stderr, "factorcheck: write error: %s\n", std::strerror(e));
    return kSetupError;
  }
  return status;
}

int solve_as_reference(const char* name) {
  const std::optional<Target> target = target_from_name(name);
  if (!target) return setup_error(std::string("no reference solver '") + name + "'");
  // argv[0] without "gener", so that the solver runs whatever this program's path.
  char program_name[] = "reference";
  char* argv[] = {program_name, nullptr};
  return run_program(1, argv, *target == Target::wordfactor ? word_program() : long_program());
}

// --help, --version and --list, which run nothing.
int print_information(const Options& options) {
  if (options.help) {
    errno = 0;
    if (std::fputs(usage_text().c_str(), stdout) == EOF) early_write_error = errno;
  } else if (options.version) {
    std::printf("factorcheck %s\n", FACTORCHECK_VERSION);
  } else {
    for (const CheckCase& c : edge_cases(options.settings.target))
      std::printf("%-40s %s\n", c.name.c_str(), description_with_open_points(c).c_str());
  }
  return kAllPassed;
}

int check_main(int argc, char** argv) {
  try {
    const Options o = parse_options(argc, argv);
    if (o.help || o.version || o.list) return print_information(o);
    return run_check(o, own_path(argv[0]));
  } catch (const UsageError& e) {
    std::fprintf(stderr, "factorcheck: %s\n%s", terminal_lines(e.what()).c_str(), kTryHelp);
    return kSetupError;
  } catch (const PoolError& e) {
    return setup_error(std::string("cannot start the runs: ") + e.what());
  } catch (const std::runtime_error& e) {
    return setup_error(e.what());
  }
}

}  // namespace

int factorcheck_main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--internal-measure") == 0) {
    return measure_main(argc - 2, argv + 2);
  }
  if (argc >= 3 && std::strcmp(argv[1], "--internal-sandbox") == 0) {
    return sandbox_main(argc - 2, argv + 2);
  }
  if (argc == 3 && std::strcmp(argv[1], "--internal-solve") == 0) {
    return solve_as_reference(argv[2]);
  }
  if (argc == 3 && std::strcmp(argv[1], "--internal-straightforward") == 0) {
    const std::optional<Target> target = target_from_name(argv[2]);
    return target ? solve_straightforward(*target) : setup_error("no such method");
  }
  end_on_signals();
  return after_output(check_main(argc, argv));
}

}  // namespace factor::check
