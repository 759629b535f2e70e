// The results as CSV for a gradebook: a header, then one row per solution
// with its id (the one the other reports use), its name as given, its
// verdict, score, passes per group of cases and first failing case.
// RFC 4180: fields separated by commas, rows ended by CR LF, a field with a
// comma, a quote or a line break quoted with its quotes doubled; UTF-8, any
// invalid byte of a name made U+FFFD; no free-text cell read as a formula.
#pragma once

#include <string>
#include <string_view>

#include "grading.hpp"

namespace factor::check {

// The whole file.
std::string csv_report(const Grading& grading);

// A free-text field's text (a name as typed, a case's name) that a
// spreadsheet would take as a formula, beginning with '=', '+', '-', '@', a
// tab or CR, with one "'" before it, as the common guidance for CSV exports
// says; any other text as it is. The ids need none: none starts so.
std::string csv_text(std::string_view text);

// One field as RFC 4180 writes it, quoted only where it must be.
std::string csv_field(std::string_view text);

}  // namespace factor::check
