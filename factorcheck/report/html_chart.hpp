// A small chart of times as inline SVG: per row (a large instance) three
// horizontal bars on one linear scale, the solution's CPU time beside the
// straightforward method's and ours, each with its figure.
#pragma once

#include <string>
#include <vector>

namespace factor::check {

struct ChartRow {
  std::string name;       // the case's name
  double solution = 0;    // seconds
  bool at_least = false;  // the run was killed: its time is a lower bound
  double straightforward = 0;
  double ours = 0;
  // The run failed its case without passing a limit (a wrong answer, an
  // exit at input it took as invalid): its time is not the case's work, and
  // the bar says so with this text ("ended early: wrong status").
  std::string early;
};

// The <svg> element, with a legend and a title for readers without sight;
// empty for no rows. The names are escaped.
std::string times_chart(const std::vector<ChartRow>& rows);

// seconds as the reports show them: "12.3 ms" below 0.1 s, else "1.23 s".
std::string seconds_figure(double seconds);

}  // namespace factor::check
