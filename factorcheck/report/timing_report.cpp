// The table of times and the line on the limits.
#include "timing_report.hpp"

#include <string>

#include "calibration.hpp"

namespace factor::check {
namespace {

// Below this CPU time a run is mostly its start-up: no ratio is shown.
constexpr double kComparable = 0.05;  // seconds

struct Times {
  double solution = 0;
  bool at_least = false;  // a run was killed: the solution's time is a lower bound
  double straightforward = 0;
  double ours = 0;
};

void add(Times& t, const CaseResult& r) {
  const bool killed = r.actual.timed_out;
  // A run can be killed with little CPU time used, so it counts as its limit at least: 0.3 s
  // measured under a limit of 2 s adds 2.
  t.solution += killed ? std::max(r.actual.cpu_seconds, r.timing.cpu_limit) : r.actual.cpu_seconds;
  t.at_least = t.at_least || killed;
  t.straightforward += r.timing.straightforward_seconds;
  t.ours += r.expected.cpu_seconds;
}

std::string seconds(double s) {
  char text[32];
  // Format and value switch on the same test: 0.0123 gives 12.3 ms and 1.234 gives 1.23 s.
  std::snprintf(text, sizeof text, s < 0.1 ? "%.1f ms" : "%.2f s", s < 0.1 ? s * 1e3 : s);
  return text;
}

std::string ratio(double a, double b, bool at_least) {
  // One time that is long enough suffices: 2 s against 0.01 s gives 200 x. The tests for zero keep
  // the division defined.
  if ((a < kComparable && b < kComparable) || a <= 0 || b <= 0) return "-";
  char text[32];
  const double r = a / b;
  // From 10 on %.2g could turn to an exponent (123 as 1.2e+02), so whole numbers are printed
  // there: 123 x, but 3.1 x for 3.14.
  std::snprintf(text, sizeof text, r >= 10 ? "%s%.0f x" : "%s%.2g x", at_least ? ">= " : "", r);
  return text;
}

void row(std::FILE* out, const std::string& name, const Times& t) {
  // A lower bound on the solution's time makes both ratios lower bounds too, as it is their
  // numerator.
  const std::string solution = (t.at_least ? ">= " : "") + seconds(t.solution);
  std::fprintf(out, "  %-22s %-12s %-16s %-10s %-19s %s\n", name.c_str(), solution.c_str(),
               seconds(t.straightforward).c_str(), seconds(t.ours).c_str(),
               ratio(t.solution, t.straightforward, t.at_least).c_str(),
               ratio(t.solution, t.ours, t.at_least).c_str());
}

}  // namespace

void print_times(std::FILE* out, const std::vector<CaseResult>& results,
                 const RunSummaryInfo& info) {
  std::fprintf(out, "  %-22s %-12s %-16s %-10s %-19s %s\n", "CPU time", "solution",
               "straightforward", "ours", "/ straightforward", "/ ours");
  Times all;
  for (const CaseResult& r : results) {
    // Every case enters the total, large ones included, so the last row's ratios are ratios of
    // sums, in which long runs weigh most.
    add(all, r);
    if (r.check_case->kind != CaseKind::large) continue;
    Times one;
    add(one, r);
    row(out, r.check_case->name, one);
  }
  row(out, "all " + std::to_string(results.size()) + " cases", all);
  std::fprintf(
      out,
      "  (straightforward: the plain method of the assignment as timed on this machine,\n"
      "  %s;\n"
      "  the limit of a run: %g times its CPU time on the case, at least %g s of CPU time,\n"
      "  and %g times that plus %g s of wall time; \"-\": both too short to compare)\n",
      info.calibration.c_str(), info.settings.multiple, info.settings.time_limit, kWallFactor,
      kWallExtraSeconds);
}

}  // namespace factor::check
