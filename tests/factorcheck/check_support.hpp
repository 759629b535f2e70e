// What factorcheck's end-to-end suites share: factorcheck run on arguments
// with a time limit, a faulty solution's command, Python's own parsers run
// on a results file (JSON, JUnit XML, CSV) to read back what it says, and
// text checked for parts in their order.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "program_paths.hpp"
#include "run_process.hpp"

namespace testing_support {

// factorcheck run on args, standard output and error kept, within
// time_limit seconds.
inline ProcessResult check(const std::vector<std::string>& args, int time_limit = 120) {
  return run_process(programs::kFactorcheck, "", args, "", Output::pipe, time_limit);
}

// Runs a Python program on file (python3 from PATH), with a time limit;
// its standard output, or the test fails.
inline std::string python(const std::string& program, const std::string& file) {
  const ProcessResult got = run_process(
      "/bin/sh", "", {"-c", "exec python3 -c \"$0\" \"$1\"", program, file}, "", Output::pipe, 30);
  EXPECT_EQ(got.status, 0) << got.err;
  return got.out;
}

// Whether python3 with its json and xml modules is on PATH.
inline bool have_python() {
  return run_process("/bin/sh", "", {"-c", "python3 -c 'import json, xml.dom.minidom'"}, "",
                     Output::pipe, 30)
             .status == 0;
}

// Per solution its verdict and first failing case, and per case the
// verdicts that are not "passed", from the JSON document.
inline const char* const kJsonVerdicts = R"(
import json, sys
d = json.load(open(sys.argv[1], encoding='utf-8'))
assert d['format'] == 'factorcheck-results' and d['format_version'] == 1
for s in d['solutions']:
    assert len(s['cases']) in (0, d['case_count'])
    failing = [c['name'] + ' ' + c['verdict'] for c in s['cases'] if c['verdict'] != 'passed']
    assert len(failing) == s['failed']
    assert all((c['difference'] is None) == (c['verdict'] in ('passed', 'not_run'))
               for c in s['cases'])
    assert all(c['wall_seconds'] > 0 for c in s['cases'] if c['verdict'] != 'not_run')
    assert s['max_score'] == sum(d['weights'].values()) or len(d['weights']) != 3
    assert (s['score'] == s['max_score']) == (s['verdict'] == 'passed')
    assert s['verdict'] != 'cannot_run' or s['score'] == 0
    choices = ' '.join(p + '=' + c for p, c in sorted(s['choices'].items()))
    print(s['id'], s['name'], s['verdict'], s['first_failure'], choices, '|', ', '.join(failing))
)";

// Per test suite its name and counts, and each failure's case and type.
inline const char* const kJunitVerdicts = R"(
import sys, xml.dom.minidom
d = xml.dom.minidom.parse(sys.argv[1])
for s in d.getElementsByTagName('testsuite'):
    failing = []
    for c in s.getElementsByTagName('testcase'):
        for f in c.getElementsByTagName('failure') + c.getElementsByTagName('error'):
            failing.append(c.getAttribute('name') + ' ' + f.getAttribute('type'))
            assert f.getAttribute('type') == 'cannot_run' or 'FAIL ' in f.firstChild.data
    print(s.getAttribute('name'), s.getAttribute('tests'), s.getAttribute('failures'),
          s.getAttribute('errors'), '|', ', '.join(failing[:3]))
)";

// The rows of a CSV file, fields joined by |, after checking its line ends.
inline const char* const kCsvRows = R"(
import csv, sys
raw = open(sys.argv[1], 'rb').read()
assert raw.endswith(b'\r\n') and raw.count(b'\n') == raw.count(b'\r\n')
for row in csv.reader(open(sys.argv[1], newline='', encoding='utf-8')):
    print('|'.join(row))
)";

// The command of the faulty solution with one fault, for target.
inline std::string faulty(const std::string& fault, const std::string& target) {
  return programs::kFaulty + " " + fault + " " + target;
}

// Whether parts stand in text in this order.
inline testing::AssertionResult in_order(const std::string& text,
                                         const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& part : parts) {
    const std::size_t found = text.find(part, at);
    if (found == std::string::npos)
      return testing::AssertionFailure() << "missing, in order: " << part << "\n" << text;
    at = found + part.size();
  }
  return testing::AssertionSuccess();
}

// The command after label in a report, as printed: its lines, each but the
// last ended by " \\" (a shell reads them as one command); "" when label is
// not there.
inline std::string command_after(const std::string& out, const std::string& label) {
  const std::size_t at = out.find(label);
  if (at == std::string::npos) return "";
  std::size_t end = out.find('\n', at);
  while (end != std::string::npos && end >= 2 && out.compare(end - 2, 2, " \\") == 0)
    end = out.find('\n', end + 1);
  return out.substr(at + label.size(), end - at - label.size());
}

// text with every line break after " \\" and the blanks after it made one
// blank: a wrapped command on one line.
inline std::string joined(const std::string& text) {
  std::string one;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 3, " \\\n") == 0) {
      at += 3;
      while (at < text.size() && text[at] == ' ') ++at;
      one += ' ';
      --at;
      continue;
    }
    one += text[at];
  }
  return one;
}

// Each row of the grading table by its first cell: the rest of its line and
// the lines below it.
inline std::map<std::string, std::string> table_rows(const std::string& out) {
  std::map<std::string, std::string> rows;
  std::string* row = nullptr;  // the row that indented lines belong to
  std::size_t at = out.find('\n', out.find("\nsolution ") + 1) + 1;
  for (std::size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = out.substr(at, end - at);
    const std::size_t gap = line.find("  ");
    if (gap == 0 && row != nullptr) {
      *row += "\n" + line;
      continue;
    }
    if (gap == std::string::npos) break;
    row = &rows[line.substr(0, gap)];
    *row = line.substr(gap);
  }
  return rows;
}

}  // namespace testing_support
