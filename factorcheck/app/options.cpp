// factorcheck's command line from one table of options: a loop over the
// arguments that takes each option by its exact name (no abbreviations, no
// reordering: the first word that is no option is the program's name), its
// value as the next argument or after "=", and stops at "--".
#include "options.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "languages.hpp"
#include "number_text.hpp"
#include "shell_words.hpp"

namespace factor::check {
namespace {

// Turns the argument list into an Options, and the same table back into the usage text and the
// options that repeat a check. Each OptionSpec row ties an option's names and help to a function
// that parses and stores its value and, for some, to one that gives it back as typed.
// parse_options walks the arguments and take_option calls the matching row; check_combination and
// choose_sandbox then judge the result as a whole. A row that refuses a value may already have
// changed its field, but the Options never reaches the caller then, since the refusal throws
// UsageError.
template <typename Number>
bool parse_number(std::string_view text, Number& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fit and the text must be used up: "12x" stops at the x, and a number too large
  // sets ec, so both fail. An empty text fails too, and from_chars takes no plus sign.
  return ec == std::errc{} && end == text.data() + text.size();
}

// Whole and decimal seconds ("2", "0.5"), above 0 and at most a day,
// without from_chars for double, which older standard libraries lack.
bool parse_seconds(std::string_view text, double& value) {
  // Without a point this is npos, and the substr below then keeps the whole text.
  const std::size_t point = text.find('.');
  // Unsigned, so that "-1" fails. Digits are needed before the point as well: "0.5" passes and
  // ".5" does not.
  unsigned whole = 0;
  if (!parse_number(text.substr(0, point), whole)) return false;
  value = whole;
  if (point != std::string_view::npos) {
    double scale = 0.1;
    // A point must be followed by a digit, so "2." fails.
    if (point + 1 == text.size()) return false;
    for (const char c : text.substr(point + 1)) {
      if (c < '0' || c > '9') return false;
      // Each digit counts a tenth of the one before: "2.25" starts at 2, adds 2 * 0.1, then 5 *
      // 0.01.
      value += (c - '0') * scale;
      scale /= 10;
    }
  }
  return value > 0 && value <= kMaxTimeLimit;
}

// A value that names something: not empty.
bool take_text(std::string_view value, std::string& field) {
  field = std::string(value);
  // Empty text is refused because an empty field means elsewhere that the option was not given, as
  // in check_combination.
  return !value.empty();
}

using Typed = std::optional<std::string>;
// What an untouched Options holds; the typed functions compare with it, so that an option given
// with its default value is left out of the repeat line.
const Options kDefaults;

// One option of the command line. The two functions are plain pointers, so the lambdas in the
// tables can capture nothing and work only on the Options they are handed. A row that ends after
// take has repeat 0 and no typed function, which keeps it out of the repeat line.
struct OptionSpec {
  const char* short_name;  // "-j", or "" for none
  const char* long_name;   // "--jobs"
  const char* value;       // the value's name in the usage ("N"), or nullptr for a flag
  const char* help;        // its lines in the usage
  // Takes the option's value (a flag's: empty); false when it is not valid.
  bool (*take)(Options& options, std::string_view value);
  // Its place in the repeat line (0: not there), and its value as typed
  // there, quoted for a shell where it is free text ("" for a flag), or
  // nothing when it has its default.
  int repeat = 0;
  // Must be set in every row whose repeat is not 0, since repeat_options calls it without a test
  // for nullptr.
  Typed (*typed)(const Options& options) = nullptr;
};

// The options before the result files' and after them, in the order of the
// usage text; option_rows() puts a row for each result format between them.
const OptionSpec kOptionsBefore[] = {
    {"-j", "--jobs", "N", "runs at a time (default: one per processor it may use)",
     [](Options& options, std::string_view v) {
       // 0 is refused here because run_check reads it as "not given" and then uses the number of
       // available processors.
       return parse_number(v, options.jobs) && options.jobs > 0;
     }},
    {"-s", "--seed", "N", "the base seed: instance i is seeded N + i - 1 (default: the clock)",
     [](Options& options, std::string_view v) {
       unsigned seed = 0;
       options.seeded = true;
       // The optional needs a value before *options.seed may be used as the place to parse into.
       options.seed = seed;
       return parse_number(v, *options.seed);
     }},
    {"-n", "--count", "N", "generated instances (default 300)",
     [](Options& options, std::string_view v) {
       // Noted even when the number equals the default, so that "--count 300" together with
       // --cases is still refused by check_combination.
       options.seeded = true;
       return parse_number(v, options.count);
     },
     1,
     [](const Options& options) {
       return options.count != kDefaults.count ? Typed(std::to_string(options.count)) : Typed();
     }},
    {"-m", "--multiple", "N",
     "a run may take N times the CPU time of the straightforward\n"
     "method on its case, as timed on this machine (default 3)",
     [](Options& options, std::string_view v) {
       // The multiple is no time but shares the decimal parser, so 0 is refused and "2.5" works;
       // the largest multiple is 1000.
       return parse_seconds(v, options.settings.multiple) && options.settings.multiple <= 1000;
     },
     2,
     [](const Options& options) {
       return options.settings.multiple != kDefaults.settings.multiple
                  ? Typed(number_text(options.settings.multiple))
                  : Typed();
     }},
    {"-t", "--timeout", "SEC",
     "but at least SEC seconds of CPU time (default 2); the\n"
     "wall-time limit is 3 times the CPU-time limit plus 2 s",
     [](Options& options, std::string_view v) {
       return parse_seconds(v, options.settings.time_limit);
     },
     3,
     [](const Options& options) {
       return options.settings.time_limit != kDefaults.settings.time_limit
                  ? Typed(number_text(options.settings.time_limit))
                  : Typed();
     }},
    {"", "--max-output", "MIB", "output of a run beyond which it is stopped (default 16)",
     [](Options& options, std::string_view v) {
       unsigned mib = 0;
       const bool ok = parse_number(v, mib) && mib > 0 && mib <= 4096;
       // Widened before the shift, because 4096 << 20 is 2^32 and does not fit a 32-bit unsigned.
       // The default of 16 MiB would be 16777216 bytes.
       options.settings.output_cap = std::size_t{mib} << 20;
       return ok;
     },
     4,
     [](const Options& options) {
       // The field holds bytes and the option takes MiB, so the value is shifted back by the same
       // 20 bits.
       return options.settings.output_cap != kDefaults.settings.output_cap
                  ? Typed(std::to_string(options.settings.output_cap >> 20))
                  : Typed();
     }},
    {"", "--show", "N", "failing cases reported in full (default 5)",
     [](Options& options, std::string_view v) { return parse_number(v, options.shown); }},
    {"", "--strict", nullptr,
     "accept only our answers, byte for byte, also where the\n"
     "assignment allows others (see \"choices on open points\")",
     [](Options& options, std::string_view) { return options.settings.strict = true; }, 7,
     [](const Options& options) { return options.settings.strict ? Typed("") : Typed(); }},
    {"", "--memory", "MIB", "resident memory of all of a run's processes (default 1024)",
     [](Options& options, std::string_view v) {
       return parse_number(v, options.settings.memory_mib) && options.settings.memory_mib > 0 &&
              options.settings.memory_mib <= (std::size_t{1} << 30);
     },
     5,
     [](const Options& options) {
       return options.settings.memory_mib != kDefaults.settings.memory_mib
                  ? Typed(std::to_string(options.settings.memory_mib))
                  : Typed();
     }},
    {"", "--max-processes", "N", "processes of a run at a time (default 64)",
     [](Options& options, std::string_view v) {
       return parse_number(v, options.settings.processes) && options.settings.processes > 0 &&
              options.settings.processes <= 100000;
     },
     6,
     [](const Options& options) {
       return options.settings.processes != kDefaults.settings.processes
                  ? Typed(std::to_string(options.settings.processes))
                  : Typed();
     }},
    {"", "--sandbox", nullptr,
     "run the solution in a sandbox (bubblewrap): no network, no\n"
     "writes outside its folder, only its own files visible\n"
     "(--grade's default)",
     [](Options& options, std::string_view) { return options.sandbox = true; }, 8,
     [](const Options& options) { return options.sandbox ? Typed("") : Typed(); }},
    {"", "--sandbox-dir", "DIR", "the folder the sandbox shows (default: the solution's)",
     [](Options& options, std::string_view v) {
       // Naming the folder asks for the sandbox as well, so --sandbox-dir alone is enough, and it
       // clashes with --no-sandbox in choose_sandbox.
       options.sandbox = true;
       return take_text(v, options.sandbox_dir);
     },
     9,
     [](const Options& options) {
       return !options.sandbox_dir.empty() ? Typed(shell_word(options.sandbox_dir)) : Typed();
     }},
    {"", "--no-sandbox", nullptr,
     "with --grade: build and run every submission without the\n"
     "sandbox, with your own rights",
     [](Options& options, std::string_view) { return options.no_sandbox = true; }},
    {"", "--weights", "E,G,L",
     "points of the edge cases, the generated and the large\n"
     "instances, each shared in proportion to its cases passed\n"
     "(default 30,50,20)",
     [](Options& options, std::string_view v) {
       return parse_weights(std::string(v), options.settings.weights);
     },
     11,
     [](const Options& options) {
       return options.settings.weights.of != kDefaults.settings.weights.of
                  ? Typed(weights_text(options.settings.weights))
                  : Typed();
     }},
    {"", "--max-failures", "N",
     "the cases after a solution's N-th failure, in case order, are\n"
     "not run and score nothing (default: every case runs)",
     [](Options& options, std::string_view v) {
       // 0 cannot be typed, since the field uses it for the default, as the typed function below
       // shows.
       return parse_number(v, options.settings.max_failures) && options.settings.max_failures > 0;
     },
     12,
     [](const Options& options) {
       return options.settings.max_failures != 0
                  ? Typed(std::to_string(options.settings.max_failures))
                  : Typed();
     }},
    {"", "--languages", "FILE",
     "the language table of submissions given as sources, instead\n"
     "of the built-in one (C, C++, Java, Python; man factorcheck)",
     [](Options& options, std::string_view v) { return take_text(v, options.languages_file); }, 13,
     [](const Options& options) {
       return !options.languages_file.empty() ? Typed(shell_word(options.languages_file)) : Typed();
     }},
    {"", "--time-factor", "LANG=F",
     "the time limits of LANG's submissions times F (default 1;\n"
     "may be given for several languages)",
     [](Options& options, std::string_view v) {
       // Splits at the first "=", which needs a name before it. With "--time-factor=Java=1.5",
       // take_option has already cut at its own first "=", so "Java=1.5" arrives here and gives
       // Java and 1.5.
       const std::size_t equals = v.find('=');
       double factor = 0;
       if (equals == 0 || equals == std::string_view::npos ||
           !parse_seconds(v.substr(equals + 1), factor) || factor > 100)
         return false;
       // Added to the list rather than replacing it, so the option can be given once per language;
       // check_combination refuses a language given twice.
       options.time_factors.emplace_back(std::string(v.substr(0, equals)), factor);
       return true;
     },
     14,
     [](const Options& options) {
       std::string typed;
       // repeat_options writes the option's name only once, so each pair after the first brings
       // its own " --time-factor " in front.
       for (const auto& [language, factor] : options.time_factors)
         typed += (typed.empty() ? "" : " --time-factor ") +
                  shell_word(language + "=" + number_text(factor));
       return !typed.empty() ? Typed(typed) : Typed();
     }},
    {"", "--build-timeout", "SEC", "CPU time of a submission's build (default 60)",
     [](Options& options, std::string_view v) {
       return parse_seconds(v, options.build_time_limit);
     }},
    {"", "--ids", "FILE",
     "the submissions' ids from FILE's lines NAME<TAB>ID, before the\n"
     "rule for the names of bulk downloads",
     [](Options& options, std::string_view v) { return take_text(v, options.ids_file); }},
    {"", "--feedback", "DIR", "write each solution's own report into DIR/ID.txt, to hand back",
     [](Options& options, std::string_view v) { return take_text(v, options.feedback_dir); }},
    {"", "--list", nullptr, "print the edge cases with their descriptions",
     [](Options& options, std::string_view) { return options.list = true; }},
    {"", "--grade", nullptr,
     "grade many solutions on the same cases, with one table: each\n"
     "argument after the program is one solution, a program or a\n"
     "command with its arguments in one word ('python3 a.py'), or a\n"
     "source file or a folder of sources, built first",
     [](Options& options, std::string_view) { return options.grade = true; }},
    {"", "--solutions", "FILE", "grade the solutions that FILE lists, one per line",
     [](Options& options, std::string_view v) {
       // A list of solutions is a grading even without --grade, so choose_sandbox turns the
       // sandbox on for it too.
       options.grade = true;
       return take_text(v, options.solutions_file);
     }},
};
const OptionSpec kOptionsAfter[] = {
    {"", "--keep-runs", "DIR",
     "keep every run: per solution and case its whole output and\n"
     "error (up to --max-output) and a meta file; DIR new or empty",
     [](Options& options, std::string_view v) { return take_text(v, options.keep_runs_dir); }},
    {"", "--keep-runs-limit", "MIB",
     "stop keeping runs before DIR holds more than MIB, which must\n"
     "be more than --max-output (default 1024)",
     [](Options& options, std::string_view v) {
       // run_check multiplies this by 2^20 to get bytes; the largest value, 2^30 MiB, becomes
       // 2^50, which fits a 64-bit size_t.
       return parse_number(v, options.keep_runs_limit_mib) && options.keep_runs_limit_mib > 0 &&
              options.keep_runs_limit_mib <= (std::size_t{1} << 30);
     }},
    {"", "--cache", "DIR",
     "keep the cases, the limits and each solution's results in DIR;\n"
     "a later call on DIR runs only new or changed solutions, on the\n"
     "same cases under the same limits",
     [](Options& options, std::string_view v) { return take_text(v, options.cache_dir); }},
    {"", "--regrade", nullptr, "with --cache: run every solution again, on DIR's cases",
     [](Options& options, std::string_view) { return options.regrade = true; }},
    {"", "--cases", "DIR", "the cases of a test set that --write wrote, not from a seed",
     [](Options& options, std::string_view v) { return take_text(v, options.settings.cases_dir); }},
    {"", "--case", "NAME",
     "only the case NAME (seed-N: a generated one), with its whole\n"
     "difference",
     [](Options& options, std::string_view v) { return take_text(v, options.only_case); }, 10,
     [](const Options& options) {
       return !options.only_case.empty() ? Typed(shell_word(options.only_case)) : Typed();
     }},
    {"", "--write", "DIR",
     "write every case as DIR/NNNN-NAME.in, .out, .err and .status\n"
     "(the expected results) and DIR/manifest.tsv, instead of\n"
     "running anything; DIR must be new or empty",
     [](Options& options, std::string_view v) { return take_text(v, options.write_dir); }},
    {"", "--replace", nullptr, "with --write: replace the test set written into DIR before",
     [](Options& options, std::string_view) { return options.replace = true; }},
    {"-h", "--help", nullptr, "print this help",
     [](Options& options, std::string_view) { return options.help = true; }},
    {"", "--version", nullptr, "print the version",
     [](Options& options, std::string_view) { return options.version = true; }},
};

// A result format's row: its value is a file's name, kept by format.
template <std::size_t Format>
bool take_result_file(Options& options, std::string_view value) {
  // The format is a template parameter because take is a plain function pointer and could not
  // carry an index; each format thus gets a function of its own.
  return take_text(value, options.result_files[Format]);
}
// Builds one row per result format by expanding the index sequence, so that a format added to
// kResultFormats gets its option and its usage lines without a change here. The rows leave repeat
// at 0.
template <std::size_t... Format>
std::vector<OptionSpec> result_file_options(std::index_sequence<Format...>) {
  return {OptionSpec{"", kResultFormats[Format].option, "FILE", kResultFormats[Format].help,
                     &take_result_file<Format>}...};
}

// Every option, in the order of the usage text.
const std::vector<OptionSpec>& option_rows() {
  // Built at the first call and kept for the whole run, so the pointers that option_named returns
  // into it stay valid.
  static const std::vector<OptionSpec> all = [] {
    std::vector<OptionSpec> rows(std::begin(kOptionsBefore), std::end(kOptionsBefore));
    for (const OptionSpec& row :
         result_file_options(std::make_index_sequence<kResultFormatCount>()))
      rows.push_back(row);
    rows.insert(rows.end(), std::begin(kOptionsAfter), std::end(kOptionsAfter));
    return rows;
  }();
  return all;
}

// Must be the highest repeat in the tables: repeat_options counts from 1 up to it and would drop a
// row with a higher place.
constexpr int kRepeated = 14;  // options in the repeat line

const char* const kUsageHead =
    "Usage: factorcheck [OPTIONS] wordfactor|longfactor COMMAND [ARG...]\n"
    "       factorcheck --list wordfactor|longfactor\n"
    "       factorcheck [OPTIONS] --grade wordfactor|longfactor SOLUTION...\n"
    "       factorcheck [OPTIONS] --solutions FILE wordfactor|longfactor [SOLUTION...]\n"
    "       factorcheck --write DIR [--replace] [--seed N] [--count N]\n"
    "                   wordfactor|longfactor\n"
    "       factorcheck --cases DIR [OPTIONS] wordfactor|longfactor COMMAND [ARG...]\n"
    "\n"
    "Runs COMMAND (a solution of the assignment, no shell; or a source file or a folder\n"
    "of sources, built first) once per case with the case's input on standard input,\n"
    "and compares its standard output, standard error and exit status with those of\n"
    "the reference solver: first the edge cases, then instances generated from seeds,\n"
    "then a few large instances.\n"
    "\n"
    "Options:\n";
const char* const kUsageTail =
    "\n"
    "Exit status: 0 when every case passed (of every solution, when grading), 1 when one\n"
    "failed, 2 for a usage or setup error.\n";
constexpr std::size_t kNameColumn = 20;  // the usage's names, before two blanks and the help

// The option that arg names (exactly, or with "=VALUE" after a long name
// that takes a value), or nullptr.
const OptionSpec* option_named(std::string_view arg) {
  for (const OptionSpec& row : option_rows()) {
    const std::string_view name = row.long_name;
    // A row without a short name holds "" there, which an empty argument would match;
    // parse_options stops at an empty argument before it gets here.
    if (arg == row.short_name || arg == name) return &row;
    // The character after the name must be "=", so "--cases=x" does not match --case. Flags are
    // left out, so "--strict=1" ends as an unknown option, and so does "-j=4", since only long
    // names are tried.
    if (row.value != nullptr && arg.size() > name.size() && arg.starts_with(name) &&
        arg[name.size()] == '=') {
      return &row;
    }
  }
  return nullptr;
}

// Takes argv[i], an option, and its value (from argv[i + 1] when not after
// "="; i then points at the value). Throws UsageError.
void take_option(int argc, char** argv, int& i, Options& options) {
  const std::string_view arg = argv[i];
  const OptionSpec* row = option_named(arg);
  if (row == nullptr) throw UsageError("unknown option '" + std::string(arg) + "'");
  std::string_view value;
  bool ok = true;
  if (row->value != nullptr) {
    const std::size_t equals = arg.find('=');
    // Only the first "=" separates, so a value may hold more of them. "--jobs=" gives an empty
    // value, which the row then refuses.
    if (arg.starts_with("--") && equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it looks like: "--cache --strict" makes "--strict" the
      // folder. Moving i here keeps the loop in parse_options from reading the value as an option.
      value = argv[++i];
    } else {
      ok = false;
    }
  }
  // A flag gets an empty value and its function returns the true it assigns, so only options with
  // a value can fail here.
  if (!ok || !row->take(options, value)) {
    throw UsageError("option '" + std::string(arg) + "' needs a valid value");
  }
}

// The combinations of options that make no check. Throws UsageError.
void check_combination(const Options& options) {
  // --list and --write run no solution, so they must have no command, and everything else needs
  // one.
  const bool needs_command = !options.list && options.write_dir.empty();
  const bool files = std::any_of(options.result_files.begin(), options.result_files.end(),
                                 [](const std::string& file) { return !file.empty(); });
  // The options that only make sense when solutions run. --solutions is covered through grade,
  // which it sets.
  const bool reports = options.grade || files || !options.keep_runs_dir.empty() ||
                       !options.cache_dir.empty() || !options.feedback_dir.empty();
  // A file of solutions can stand in for the command; whether it lists any is not known yet at
  // this point.
  if (needs_command && options.command.empty() && options.solutions_file.empty()) {
    throw UsageError(options.grade ? "no SOLUTION to grade" : "no COMMAND to check");
  }
  if (!needs_command && (!options.command.empty() || reports)) {
    throw UsageError(std::string(options.list ? "--list" : "--write") + " runs no COMMAND");
  }
  if (options.replace && options.write_dir.empty()) throw UsageError("--replace goes with --write");
  if (!options.settings.cases_dir.empty() &&
      (options.seeded || !options.write_dir.empty() || options.list)) {
    throw UsageError("--cases takes the cases from DIR: no --seed, --count, --write or --list");
  }
  const auto& factors = options.time_factors;
  for (std::size_t i = 0; i < factors.size(); ++i) {
    // Compares each pair once, ignoring case, so "java=2" and "Java=3" clash instead of one
    // silently winning.
    for (std::size_t j = 0; j < i; ++j) {
      if (same_ignoring_case(factors[i].first, factors[j].first))
        throw UsageError("--time-factor " + factors[i].first +
                         " is given twice: once for each language");
    }
  }
  if (options.regrade && options.cache_dir.empty()) throw UsageError("--regrade goes with --cache");
  // Both sides are in MiB, and equal is already too small: --max-output 1024 with a limit of 1024
  // is refused, while 16 with 1024 passes.
  if (!options.keep_runs_dir.empty() &&
      options.keep_runs_limit_mib <= (options.settings.output_cap >> 20)) {
    throw UsageError("--keep-runs-limit (" + std::to_string(options.keep_runs_limit_mib) +
                     " MiB) must be larger than --max-output (" +
                     std::to_string(options.settings.output_cap >> 20) +
                     " MiB), or no run fits: raise --keep-runs-limit or lower --max-output");
  }
  if (!options.cache_dir.empty() &&
      (!options.settings.cases_dir.empty() || !options.only_case.empty())) {
    throw UsageError("--cache keeps its own cases: no --cases or --case");
  }
  if (!options.only_case.empty() && options.list) {
    throw UsageError("--case runs one case: no --list");
  }
}

// A grading runs in the sandbox unless --no-sandbox; a single check only
// with --sandbox. Throws UsageError for both, or --no-sandbox alone.
void choose_sandbox(Options& options) {
  // The order decides the message: --no-sandbox with --sandbox but without a grading is told about
  // --grade first.
  if (options.no_sandbox) {
    if (!options.grade) throw UsageError("--no-sandbox goes with --grade");
    if (options.sandbox)
      throw UsageError("--no-sandbox and --sandbox (or --sandbox-dir): give one of them");
    return;
  }
  // sandbox_by_default is set only when nobody asked for the sandbox, which keeps the default
  // apart from a --sandbox that was typed.
  if (options.grade && !options.sandbox) {
    options.sandbox = true;
    options.sandbox_by_default = true;
  }
}

}  // namespace

// Reads options up to the program's name and leaves everything after that name to the command,
// untouched. An option given twice keeps its last value, except --time-factor, which collects
// them.
Options parse_options(int argc, char** argv) {
  Options o;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      // Steps over the "--" itself, so that the next argument is read as the program's name even
      // if it starts with "-".
      ++i;
      break;
    }
    if (arg.empty() || arg[0] != '-') break;
    take_option(argc, argv, i, o);
    // Returns at once, before the program's name is asked for and the combinations are checked, so
    // "factorcheck --help" works alone. Arguments after it are not read.
    if (o.help || o.version) return o;
  }
  if (i >= argc) throw UsageError("which program: wordfactor or longfactor?");
  const std::optional<Target> target = target_from_name(argv[i]);
  if (!target) {
    throw UsageError("unknown program '" + std::string(argv[i]) + "': wordfactor or longfactor");
  }
  o.settings.target = *target;
  // Words that look like options belong to the solution from here on; options_of_ours can find
  // those that match the table.
  for (++i; i < argc; ++i) o.command.emplace_back(argv[i]);
  check_combination(o);
  // Runs after the combinations are checked and may still change the options: a grading leaves
  // here with sandbox set unless --no-sandbox was given.
  choose_sandbox(o);
  return o;
}

const std::string& Options::result_file(std::string_view option) const {
  // The function returns a reference, so the empty answer for an unknown option needs a string
  // that outlives the call.
  static const std::string none;
  for (std::size_t f = 0; f < kResultFormatCount; ++f) {
    if (option == kResultFormats[f].option) return result_files[f];
  }
  return none;
}

std::vector<std::string> options_of_ours(const std::vector<std::string>& command) {
  std::vector<std::string> found;
  // Starts at 1 because the first word is the program to run and not one of its arguments.
  for (std::size_t i = 1; i < command.size(); ++i) {
    // Cuts off a value, so "--jobs=4" is looked up as "--jobs"; without "=", find gives npos and
    // the word stays whole.
    const std::string_view word = std::string_view(command[i]).substr(0, command[i].find('='));
    for (const OptionSpec& row : option_rows()) {
      if (word == row.short_name || word == row.long_name) found.emplace_back(word);
    }
  }
  return found;
}

// Gives the options that differ from their defaults, each with a blank in front, so that the text
// can be added to a command. The seed and the output files have no place in it.
std::string repeat_options(const Options& options) {
  std::string text;
  // Goes by place and not by the table's order: --strict stands before --memory in the table, but
  // places 5 and 7 give " --memory 512 --strict".
  for (int place = 1; place <= kRepeated; ++place) {
    for (const OptionSpec& row : option_rows()) {
      if (row.repeat != place) continue;
      // No value means the default and writes nothing, while an empty text is a flag that is set
      // and writes its name alone.
      if (const Typed value = row.typed(options)) {
        text += std::string(" ") + row.long_name + (row.value != nullptr ? " " + *value : "");
      }
    }
  }
  return text;
}

const std::string& usage_text() {
  static const std::string text = [] {
    std::string usage = kUsageHead;
    for (const OptionSpec& row : option_rows()) {
      // Both forms are six characters wide, "  -j, " or six blanks, so the long names line up.
      std::string names =
          *row.short_name != '\0' ? std::string("  ") + row.short_name + ", " : std::string(6, ' ');
      names += row.long_name;
      if (row.value != nullptr) names += std::string(" ") + row.value;
      // Only pads, never cuts: "  -j, --jobs N" has 14 characters and grows to 20, while "
      // --max-processes N" has 23 and pushes its help to the right.
      if (names.size() < kNameColumn) names.resize(kNameColumn, ' ');
      usage += names + "  ";
      for (const char c : std::string_view(row.help)) {
        usage += c;
        // Indents each further help line by 22, the name column and its two blanks, so the help
        // tables need only a plain line break.
        if (c == '\n') usage += std::string(kNameColumn + 2, ' ');
      }
      usage += '\n';
    }
    return usage + kUsageTail;
  }();
  return text;
}

}  // namespace factor::check
