// The results as one web page that a teacher opens in a browser: the class
// table (a row per solution: id, verdict, score, passes per group of
// cases, CPU time over the large instances beside the straightforward
// method's and ours, peak memory, first failing case), and per solution a
// section that its id links to (#sub-ID): its failing cases as the text
// report shows them, the command that repeats its check, its choices on
// the open points, its build's messages and a chart of its times on the
// large instances. Self-contained: inline style, script and SVG, nothing
// fetched. Readable without the script (plain tables and in-page links);
// the script sorts and filters the table. Every text from a solution is
// escaped, and the page's Content-Security-Policy lets only its own script
// and style run (by their hashes), nothing else at all.
#pragma once

#include <string>

#include "grading.hpp"

namespace factor::check {

// The whole page: of each solution at most shown failing cases in full.
std::string html_report(const Grading& grading, unsigned shown);

// The page's Content-Security-Policy: nothing from anywhere
// (default-src 'none'), the page's own inline script and style by their
// SHA-256 hashes, no base URL, no form.
std::string html_policy();

}  // namespace factor::check
