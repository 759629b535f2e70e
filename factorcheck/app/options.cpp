// Parsing of factorcheck's command line.
#include "options.hpp"

#include <charconv>
#include <cstring>
#include <string_view>

namespace factor::check {

const char* const kUsage =
    "Usage: factorcheck [OPTIONS] wordfactor|longfactor COMMAND [ARG...]\n"
    "       factorcheck --list wordfactor|longfactor\n"
    "       factorcheck [OPTIONS] --grade wordfactor|longfactor SOLUTION...\n"
    "       factorcheck [OPTIONS] --solutions FILE wordfactor|longfactor [SOLUTION...]\n"
    "       factorcheck --write DIR [--replace] [--seed N] [--count N]\n"
    "                   wordfactor|longfactor\n"
    "       factorcheck --cases DIR [OPTIONS] wordfactor|longfactor COMMAND [ARG...]\n"
    "\n"
    "Runs COMMAND (a solution of the assignment, no shell) once per case with the case's\n"
    "input on standard input, and compares its standard output, standard error and exit\n"
    "status with those of the reference solver: first the edge cases, then instances\n"
    "generated from seeds, then a few large instances.\n"
    "\n"
    "Options:\n"
    "  -j, --jobs N        runs at a time (default: one per processor it may use)\n"
    "  -s, --seed N        the base seed: instance i is seeded N + i - 1 (default: the clock)\n"
    "  -n, --count N       generated instances (default 300)\n"
    "  -m, --multiple N    a run may take N times the CPU time of the straightforward\n"
    "                      method on its case, as timed on this machine (default 3)\n"
    "  -t, --timeout SEC   but at least SEC seconds of CPU time (default 2); the\n"
    "                      wall-time limit is 3 times the CPU-time limit plus 2 s\n"
    "      --max-output MIB  output of a run beyond which it is stopped (default 16)\n"
    "      --show N        failing cases reported in full (default 5)\n"
    "      --strict        accept only our answers, byte for byte, also where the\n"
    "                      assignment allows others (see \"choices on open points\")\n"
    "      --memory MIB    resident memory of all of a run's processes (default 1024)\n"
    "      --max-processes N  processes of a run at a time (default 64)\n"
    "      --sandbox       run the solution in a sandbox (bubblewrap): no network, no\n"
    "                      writes outside its folder, only its own files visible\n"
    "      --sandbox-dir DIR  the folder the sandbox shows (default: the solution's)\n"
    "      --list          print the edge cases with their descriptions\n"
    "      --grade         grade many solutions on the same cases, with one table: each\n"
    "                      argument after the program is one solution, a program or a\n"
    "                      command with its arguments in one word ('python3 a.py')\n"
    "      --solutions FILE  grade the solutions that FILE lists, one per line\n"
    "      --json FILE     write the results as JSON too (its schema: man factorcheck)\n"
    "      --junit FILE    write the results as JUnit XML too\n"
    "      --cases DIR     the cases of a test set that --write wrote, not from a seed\n"
    "      --case NAME     only the case NAME (seed-N: a generated one), with its whole\n"
    "                      difference\n"
    "      --write DIR     write every case as DIR/NNNN-NAME.in, .out, .err and .status\n"
    "                      (the expected results) and DIR/manifest.tsv, instead of\n"
    "                      running anything; DIR must be new or empty\n"
    "      --replace       with --write: replace the test set written into DIR before\n"
    "  -h, --help          print this help\n"
    "      --version       print the version\n"
    "\n"
    "Exit status: 0 when every case passed (of every solution, when grading), 1 when one\n"
    "failed, 2 for a usage or setup error.\n";

namespace {

template <typename Number>
bool parse_number(std::string_view text, Number& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size();
}

bool parse_seconds(std::string_view text, double& value) {
  // Whole and decimal seconds ("2", "0.5"), without from_chars for double,
  // which older standard libraries lack.
  const std::size_t point = text.find('.');
  unsigned whole = 0;
  if (!parse_number(text.substr(0, point), whole)) return false;
  value = whole;
  if (point != std::string_view::npos) {
    double scale = 0.1;
    if (point + 1 == text.size()) return false;
    for (const char c : text.substr(point + 1)) {
      if (c < '0' || c > '9') return false;
      value += (c - '0') * scale;
      scale /= 10;
    }
  }
  return value > 0 && value <= kMaxTimeLimit;
}

}  // namespace

ParsedOptions parse_options(int argc, char** argv) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  int i = 1;
  bool seeded = false;  // --seed or --count given
  auto value_of = [&](std::string_view option, std::string_view& value) {
    // --option=VALUE, or --option VALUE
    const std::string_view arg = argv[i];
    if (arg.size() > option.size() && arg[option.size()] == '=') {
      value = arg.substr(option.size() + 1);
      return true;
    }
    if (i + 1 >= argc) return false;
    value = argv[++i];
    return true;
  };
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg.empty() || arg[0] != '-') break;
    auto is = [&](std::string_view short_name, std::string_view long_name) {
      return (!short_name.empty() && arg == short_name) || arg == long_name ||
             (arg.size() > long_name.size() && arg.substr(0, long_name.size()) == long_name &&
              arg[long_name.size()] == '=');
    };
    std::string_view value;
    bool ok = true;
    if (arg == "-h" || arg == "--help") {
      o.help = true;
      return parsed;
    } else if (arg == "--version") {
      o.version = true;
      return parsed;
    } else if (arg == "--list") {
      o.list = true;
    } else if (arg == "--strict") {
      o.strict = true;
    } else if (is("-j", "--jobs")) {
      ok = value_of(arg.substr(0, 2) == "-j" ? "-j" : "--jobs", value) &&
           parse_number(value, o.jobs) && o.jobs > 0;
    } else if (is("-s", "--seed")) {
      seeded = true;
      unsigned seed = 0;
      ok = value_of(arg.substr(0, 2) == "-s" ? "-s" : "--seed", value) && parse_number(value, seed);
      o.seed = seed;
    } else if (is("-n", "--count")) {
      seeded = true;
      ok = value_of(arg.substr(0, 2) == "-n" ? "-n" : "--count", value) &&
           parse_number(value, o.count);
    } else if (is("-m", "--multiple")) {
      ok = value_of(arg.substr(0, 2) == "-m" ? "-m" : "--multiple", value) &&
           parse_seconds(value, o.multiple) && o.multiple <= 1000;
    } else if (is("-t", "--timeout")) {
      ok = value_of(arg.substr(0, 2) == "-t" ? "-t" : "--timeout", value) &&
           parse_seconds(value, o.time_limit);
    } else if (is("", "--max-output")) {
      unsigned mib = 0;
      ok = value_of("--max-output", value) && parse_number(value, mib) && mib > 0 && mib <= 4096;
      o.output_cap = std::size_t{mib} << 20;
    } else if (is("", "--memory")) {
      ok = value_of("--memory", value) && parse_number(value, o.memory_mib) && o.memory_mib > 0 &&
           o.memory_mib <= (std::size_t{1} << 30);
    } else if (is("", "--max-processes")) {
      ok = value_of("--max-processes", value) && parse_number(value, o.processes) &&
           o.processes > 0 && o.processes <= 100000;
    } else if (arg == "--sandbox") {
      o.sandbox = true;
    } else if (is("", "--sandbox-dir")) {
      ok = value_of("--sandbox-dir", value) && !value.empty();
      o.sandbox_dir = std::string(value);
      o.sandbox = true;
    } else if (is("", "--show")) {
      ok = value_of("--show", value) && parse_number(value, o.shown);
    } else if (is("", "--write")) {
      ok = value_of("--write", value) && !value.empty();
      o.write_dir = std::string(value);
    } else if (arg == "--replace") {
      o.replace = true;
    } else if (arg == "--grade") {
      o.grade = true;
    } else if (is("", "--solutions")) {
      ok = value_of("--solutions", value) && !value.empty();
      o.solutions_file = std::string(value);
      o.grade = true;
    } else if (is("", "--json")) {
      ok = value_of("--json", value) && !value.empty();
      o.json_file = std::string(value);
    } else if (is("", "--junit")) {
      ok = value_of("--junit", value) && !value.empty();
      o.junit_file = std::string(value);
    } else if (is("", "--cases")) {
      ok = value_of("--cases", value) && !value.empty();
      o.cases_dir = std::string(value);
    } else if (is("", "--case")) {
      ok = value_of("--case", value) && !value.empty();
      o.only_case = std::string(value);
    } else {
      parsed.error = "unknown option '" + std::string(arg) + "'";
      return parsed;
    }
    if (!ok) {
      parsed.error = "option '" + std::string(arg) + "' needs a valid value";
      return parsed;
    }
  }
  if (i >= argc) {
    parsed.error = "which program: wordfactor or longfactor?";
    return parsed;
  }
  const std::optional<Target> target = target_from_name(argv[i]);
  if (!target) {
    parsed.error = "unknown program '" + std::string(argv[i]) + "': wordfactor or longfactor";
    return parsed;
  }
  o.target = *target;
  for (++i; i < argc; ++i) o.command.emplace_back(argv[i]);
  const bool needs_command = !o.list && o.write_dir.empty();
  const bool reports = o.grade || !o.json_file.empty() || !o.junit_file.empty();
  if (needs_command && o.command.empty() && o.solutions_file.empty()) {
    parsed.error = o.grade ? "no SOLUTION to grade" : "no COMMAND to check";
  } else if (!needs_command && (!o.command.empty() || reports)) {
    parsed.error = std::string(o.list ? "--list" : "--write") + " runs no COMMAND";
  } else if (o.replace && o.write_dir.empty()) {
    parsed.error = "--replace goes with --write";
  } else if (!o.cases_dir.empty() && (seeded || !o.write_dir.empty() || o.list)) {
    parsed.error = "--cases takes the cases from DIR: no --seed, --count, --write or --list";
  } else if (!o.only_case.empty() && (!o.write_dir.empty() || o.list)) {
    parsed.error = "--case runs one case: no --write or --list";
  }
  return parsed;
}

std::vector<std::string> options_of_ours(const std::vector<std::string>& command) {
  static const char* const kNames[] = {"-j",
                                       "--jobs",
                                       "-s",
                                       "--seed",
                                       "-n",
                                       "--count",
                                       "-m",
                                       "--multiple",
                                       "-t",
                                       "--timeout",
                                       "--max-output",
                                       "--memory",
                                       "--max-processes",
                                       "--sandbox",
                                       "--sandbox-dir",
                                       "--show",
                                       "--strict",
                                       "--list",
                                       "--write"};
  std::vector<std::string> found;
  for (std::size_t i = 1; i < command.size(); ++i) {
    const std::string_view word = std::string_view(command[i]).substr(0, command[i].find('='));
    for (const char* name : kNames) {
      if (word == name) found.push_back(std::string(word));
    }
  }
  return found;
}

}  // namespace factor::check
