// The results as JUnit XML, the format that CI systems show: one test suite
// per solution, one test case per case (classname its kind, name its file
// stem), a failing case with a <failure> whose type is its verdict and whose
// text is the report's account of it; a solution that could not be started
// has an <error> on every case.
#pragma once

#include <string>
#include <string_view>

#include "grading.hpp"

namespace factor::check {

// The whole document.
std::string junit_report(const Grading& grading);

// text escaped for XML character data and attribute values: & < > " made
// entities, bytes not valid in XML 1.0 (control characters other than tab,
// line feed and CR, invalid UTF-8) replaced by U+FFFD.
std::string xml_text(std::string_view text);

}  // namespace factor::check
