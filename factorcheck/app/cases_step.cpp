// The steps that make the cases and their limits.
#include "cases_step.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calibration.hpp"
#include "check_cases.hpp"
#include "clock_seed.hpp"
#include "instance_generation.hpp"
#include "number_text.hpp"
#include "straightforward.hpp"
#include "test_set.hpp"

namespace factor::check {
namespace {

// Seconds a generator or the reference may take; they need far less.
constexpr double kReferenceTimeLimit = 120;

// The one case that --case names, from the seed: an edge case by name,
// seed-N the generated instance for seed N, or a large instance by name.
std::optional<CheckCase> named_case(const Options& options, unsigned base_seed) {
  for (CheckCase& c : edge_cases(options.settings.target)) {
    if (c.name == options.only_case) return c;
  }
  unsigned seed = 0;
  const std::string_view name = options.only_case;
  if (name.substr(0, 5) == "seed-" && name.size() > 5) {
    const auto [end, error] = std::from_chars(name.data() + 5, name.data() + name.size(), seed);
    if (error == std::errc{} && end == name.data() + name.size()) return generated_case(seed);
  }
  for (CheckCase& c : large_cases(options.settings.target, base_seed)) {
    if (c.name == options.only_case) return c;
  }
  return std::nullopt;
}

// Fills in the inputs of the generated cases, each generated in a child of
// its own so that the generators (which use the process's rand) run in
// parallel.
void generate_inputs(CheckRun& check) {
  std::vector<Job> work;
  std::vector<CheckCase*> targets;
  std::vector<std::string> names;
  for (CheckCase& c : check.grading.cases) {
    if (c.kind != CaseKind::generated) continue;
    Job job;
    job.body = [target = check.options.settings.target, seed = c.seed] {
      return generate_instance(target, seed);
    };
    job.time_limit_seconds = kReferenceTimeLimit;
    job.output_cap = std::size_t{1} << 30;
    work.push_back(std::move(job));
    targets.push_back(&c);
    names.push_back(c.name);
  }
  const std::vector<Outcome> outcomes = run_all(check, work, "generating", std::move(names));
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (outcomes[i].status != 0 || outcomes[i].signal != 0 || outcomes[i].timed_out) {
      throw SetupError("the generator failed for seed " + std::to_string(targets[i]->seed));
    }
    targets[i]->input = outcomes[i].out;
  }
}

// Whether the reference's run failed: it could not start or did not end by
// itself.
bool reference_failed(const Outcome& outcome) {
  return outcome.exec_error != 0 || outcome.setup_error != 0 || outcome.timed_out ||
         outcome.signal != 0 || outcome.output_capped || outcome.helper_lost;
}

}  // namespace

// Step: the cases of a written set (--cases), maybe only the one --case
// names, with the set's answers and limits.
void load_written_cases(CheckRun& check) {
  const Options& options = check.options;
  TestSet set = read_test_set(options.settings.cases_dir);
  if (set.target != options.settings.target) {
    throw SetupError("'" + options.settings.cases_dir + "' holds cases of " +
                     target_name(set.target));
  }
  check.grading.base_seed = set.base_seed;
  check.grading.cases = std::move(set.cases);
  check.floors = std::move(set.time_limits);
  check.given = std::move(set.expected);
  if (options.only_case.empty()) return;
  const std::size_t total = check.grading.cases.size();
  std::size_t i = 0;
  while (i < total && check.grading.cases[i].name != options.only_case &&
         case_stem(i + 1, total, check.grading.cases[i].name) != options.only_case) {
    ++i;
  }
  if (i == total) {
    throw SetupError("'" + options.settings.cases_dir + "' has no case '" + options.only_case +
                     "'");
  }
  check.grading.cases = {std::move(check.grading.cases[i])};
  check.floors = {check.floors[i]};
  check.given = {std::move(check.given[i])};
}

// Step: the cases from the seed (every one, or the one --case names), their
// inputs generated.
void make_cases(CheckRun& check) {
  const Options& options = check.options;
  check.grading.base_seed = options.seed ? *options.seed : clock_seed();
  if (!options.only_case.empty()) {
    std::optional<CheckCase> c = named_case(options, check.grading.base_seed);
    if (!c) {
      throw SetupError("no case '" + options.only_case +
                       "' (--list names the edge cases; seed-N is a generated instance)");
    }
    // A generated case is its own seed's: the summary and the repeat line
    // name that one, not the clock's.
    if (c->kind == CaseKind::generated) check.grading.base_seed = c->seed;
    check.grading.cases = {std::move(*c)};
  } else {
    check.grading.cases = edge_cases(options.settings.target);
    for (unsigned i = 0; i < options.count; ++i)
      check.grading.cases.push_back(generated_case(check.grading.base_seed + i));
    for (CheckCase& c : large_cases(options.settings.target, check.grading.base_seed))
      check.grading.cases.push_back(std::move(c));
  }
  generate_inputs(check);
}

// Step: the reference on every case (for a written set, its answers stay
// the set's and the reference gives the times), then the answers allowed.
void run_reference(CheckRun& check) {
  std::vector<Job> work;
  for (const CheckCase& c : check.grading.cases) {
    Job job;
    job.argv = {check.self, "--internal-solve", target_name(check.options.settings.target)};
    job.program = check.self;
    job.input = c.input;
    job.time_limit_seconds = kReferenceTimeLimit;
    job.output_cap = check.options.settings.output_cap;
    work.push_back(std::move(job));
  }
  std::vector<Outcome> outcomes =
      run_all(check, work, "reference runs", case_names(check.grading.cases, 1));
  for (std::size_t i = 0; i < check.grading.cases.size(); ++i) {
    Outcome& reference = outcomes[i];
    if (reference_failed(reference)) {
      throw SetupError("the reference run failed on case '" + check.grading.cases[i].name + "'");
    }
    if (!check.given.empty()) {
      reference.out = std::move(check.given[i].out);
      reference.err = std::move(check.given[i].err);
      reference.status = check.given[i].status;
    }
    check.grading.expected.push_back(std::move(reference));
  }
  find_accepted_answers(check.grading);
}

// Step: the limits of every case: the straightforward method timed on this
// machine (for a written set, the nominal figures, so that the same seed
// writes the same files), and its time on each case from the steps it takes
// there (found from the reference's answers). A written set's limit holds as
// a floor: this machine's own may only be longer.
void set_time_limits(CheckRun& check) {
  const Options& options = check.options;
  const Calibration calibration = options.write_dir.empty()
                                      ? calibrate(options.settings.target, check.jobs, check.self)
                                      : nominal_calibration(options.settings.target);
  check.grading.calibration = describe(calibration);
  check.grading.timings.clear();
  for (std::size_t i = 0; i < check.grading.expected.size(); ++i) {
    CaseTiming t;
    t.straightforward_seconds = straightforward_seconds(
        calibration, straightforward_steps(options.settings.target, check.grading.expected[i].out));
    t.cpu_limit = std::min<double>(std::max(options.settings.time_limit,
                                            options.settings.multiple * t.straightforward_seconds),
                                   kMaxTimeLimit);
    if (!check.floors.empty()) t.cpu_limit = std::max(t.cpu_limit, check.floors[i]);
    t.wall_limit = wall_limit_for(t.cpu_limit);
    check.grading.timings.push_back(t);
  }
}

// Step (--write): the set on disk, and the line that says so.
void write_set(const CheckRun& check) {
  const Options& options = check.options;
  std::vector<double> limits;
  for (const CaseTiming& t : check.grading.timings) limits.push_back(t.cpu_limit);
  write_test_set({options.settings.target, check.grading.base_seed, check.grading.cases,
                  check.grading.expected, limits, check.grading.accepted},
                 options.write_dir, options.replace);
  std::printf(
      "factorcheck: wrote %s of %s, seed %u, to %s (NNNN-NAME.in, .out, .err, "
      ".status, and %s)\n",
      counted(check.grading.cases.size(), "case", "cases").c_str(),
      target_name(options.settings.target), check.grading.base_seed, options.write_dir.c_str(),
      kManifestName);
}

}  // namespace factor::check
