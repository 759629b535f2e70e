// What reaches a terminal of a submission's own text: the cleaning of one
// line and of many, and every writer of text (the table, the build notes,
// the solution's report and feedback, JUnit, CSV) given names, a language,
// build lines and reasons full of escape sequences, in which no raw control
// byte, C1 control or unseen code point is left and each is shown (JSON
// too, in its own escapes).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "check_cases.hpp"
#include "check_support.hpp"
#include "grading.hpp"
#include "grading_table.hpp"
#include "report_csv.hpp"
#include "report_json.hpp"
#include "report_junit.hpp"
#include "solution_report.hpp"
#include "terminal_text.hpp"
#include "utf8.hpp"

namespace {

using factor::check::terminal_lines;
using factor::check::terminal_text;

const std::string kOverride{'\xe2', '\x80', '\xae'};  // U+202E, which turns the text after it

struct Cleaned {
  std::string raw;
  std::string shown;
};

// Each kind of sequence a terminal acts on or hides, and what stands for it.
const Cleaned kHostile[] = {
    {"red\x1b[31mred\x1b[0m", "red\\x1b[31mred\\x1b[0m"},
    {"clip\x1b]52;c;aGk=\x07", "clip\\x1b]52;c;aGk=\\x07"},  // OSC 52: a clipboard write
    {"\x1b]0;title\x1b\\", "\\x1b]0;title\\x1b\\"},          // a window title, ST-ended
    {"over\rwrite", "over\\rwrite"},
    {"two\nlines\ttab", "two\\nlines\\ttab"},
    {"del\x7f nul", std::string("del\\x7f nul")},
    {std::string("nul\0", 4), "nul\\x00"},
    {"csi \x9b"
     "31m",
     "csi \\x9b31m"},  // a C1 byte alone: no UTF-8
    {"csi \xc2\x9b"
     "31m",
     "csi \\u009b31m"},  // C1 as UTF-8
    {"rlo " + kOverride + "txt", "rlo \\u202etxt"},
    {"tag \xf3\xa0\x80\x81", "tag \\U000e0001"},
    {"bad \xff\xc3 \xe2\x80", "bad \\xff\\xc3 \\xe2\\x80"},
};

// Printable ASCII, backslashes and ordinary letters of UTF-8 stay byte for byte.
const std::string kPlain[] = {
    "alice/a.out",
    "my sol/a.out -v",
    "main.c:3:5: error: expected ';' before 'return' \\n",
    "\xc5\xbeofie/\xc3\xa9l\xc3\xa8ve \xe2\x80\x98x\xe2\x80\x99 \xe4\xb8\xad",
    "",
};

TEST(TerminalText, ShowsWhatATerminalWouldActOnAndKeepsPlainText) {
  for (const Cleaned& c : kHostile) {
    EXPECT_EQ(terminal_text(c.raw), c.shown) << c.shown;
    EXPECT_EQ(terminal_text(c.shown), c.shown) << c.shown;  // shown once, then kept
  }
  for (const std::string& plain : kPlain) {
    EXPECT_EQ(terminal_text(plain), plain);
    EXPECT_EQ(terminal_lines(plain), plain);
  }
}

TEST(TerminalText, KeepsTheLinesAndTabsOfManyLines) {
  EXPECT_EQ(terminal_lines("a.c:1: error: x\x1b[2J\n\tint\rx;\n\n"),
            "a.c:1: error: x\\x1b[2J\n\tint\\rx;\n\n");
  EXPECT_EQ(terminal_text("a\n\tb\n"), "a\\n\\tb\\n");
}

// The sequences of text that are neither shown as themselves nor one of
// allowed, made visible; empty when there are none.
std::string raw_in(const std::string& text, std::string_view allowed) {
  std::string raw;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = factor::check::shown_length(text, i);
    if (length == 0 && allowed.find(text[i]) == std::string_view::npos)
      raw += terminal_text(text.substr(i, 1)) + " at " + std::to_string(i) + "; ";
    i += length == 0 ? 1 : length;
  }
  return raw;
}

std::string written(const std::function<void(std::FILE*)>& write) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  write(out);
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// Every hostile sequence of the table, one after another.
std::string all_hostile() {
  std::string text;
  for (const Cleaned& c : kHostile) text += c.raw + " ";
  return text;
}

// A grading of one case by three solutions under hostile names: one whose
// build failed, quoting them; one that could not start (the same folder,
// so that its id is numbered and its name shown); one that passed, its
// command's words and its warnings hostile.
factor::check::Grading hostile_grading() {
  using namespace factor::check;
  Grading g;
  g.cases = {edge_cases(Target::wordfactor)[0]};
  g.timings = {CaseTiming{0.001, 1, 5}};
  g.expected = {Outcome{}};
  g.accepted = {AcceptedAnswers{}};
  g.calibration = "1 ns a step";
  const std::string folder = "class/x" + all_hostile() + "/";
  SolutionRun built;
  built.solution = {folder + "a.c", {folder + "a.c"}, {}, {}};
  built.language = "C\x1b[5m" + kOverride;
  built.compile_error = true;
  built.cannot_run = "a.c:1:1: error: " + all_hostile() + "\n\t" + all_hostile() + "\n";
  built.build_messages = built.cannot_run;
  SolutionRun unstarted;
  unstarted.solution = {folder + "b\n.py", {folder + "b\n.py"}, {}, {}};
  unstarted.cannot_run = "sources of two languages: " + all_hostile();
  SolutionRun passed;
  passed.solution = {"./run.sh " + all_hostile(), {"./run.sh", all_hostile()}, {}, {}};
  passed.language = built.language;
  passed.build_messages = "warning: " + all_hostile() + "\n";
  passed.outcomes = {Outcome{}};
  passed.verdicts = {Verdict{}};
  passed.choices = {Choices{}};
  passed.nearest = {std::nullopt};
  g.runs = {built, unstarted, passed};
  std::vector<Solution> solutions;
  for (const SolutionRun& run : g.runs) solutions.push_back(run.solution);
  set_solution_ids(solutions);
  for (std::size_t i = 0; i < solutions.size(); ++i) g.runs[i].solution = solutions[i];
  summarize(g);
  return g;
}

struct Writer {
  const char* name;
  std::string (*write)(const factor::check::Grading&);
  const char* allowed;  // the control bytes its layout has
  const char* shows;    // how it shows an OSC 52 clipboard write
};

const Writer kWriters[] = {
    {"table and build notes",
     [](const factor::check::Grading& g) {
       return written([&](std::FILE* out) {
         print_grading_table(out, g);
         print_build_notes(out, g);
       });
     },
     "\n\t", "clip\\x1b]52;c;aGk=\\x07"},
    {"solution reports",
     [](const factor::check::Grading& g) {
       return written([&](std::FILE* out) {
         for (const factor::check::SolutionRun& run : g.runs)
           print_solution_report(out, g, run, run.solution.name, 10, true);
       });
     },
     "\n\t", "clip\\x1b]52;c;aGk=\\x07"},
    {"JUnit", [](const factor::check::Grading& g) { return factor::check::junit_report(g); },
     "\n\t", "clip\\x1b]52;c;aGk=\\x07"},
    {"JSON", [](const factor::check::Grading& g) { return factor::check::json_report(g); }, "\n",
     "clip\\u001b]52;c;aGk=\\u0007"},  // its own escapes, which lose nothing
    {"CSV",
     [](const factor::check::Grading& g) {
       std::string text = factor::check::csv_report(g);
       for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
       return text;  // its rows end in CR LF
     },
     "\n", "clip\\x1b]52;c;aGk=\\x07"},
};

TEST(TerminalText, NoWriterLetsAHostileSequenceThrough) {
  const factor::check::Grading g = hostile_grading();
  for (const Writer& w : kWriters) {
    const std::string text = w.write(g);
    EXPECT_EQ(raw_in(text, w.allowed), "") << w.name;
    EXPECT_NE(text.find(w.shows), std::string::npos) << w.name << "\n" << text;
    EXPECT_NE(text.find("rlo \\u202etxt"), std::string::npos) << w.name;
  }
}

// The table's lines: a newline of a name stays within its line, and every
// line stays within the table's width.
TEST(TerminalText, TheTableKeepsItsLines) {
  const factor::check::Grading g = hostile_grading();
  const std::string table = written([&](std::FILE* out) { print_grading_table(out, g); });
  EXPECT_NE(table.find("\n  solution: class/x"), std::string::npos) << table;
  EXPECT_NE(table.find("b\\n.py"), std::string::npos) << table;
  EXPECT_NE(table.find("\n  first error: a.c:1:1: error: red\\x1b[31m"), std::string::npos);
  for (std::size_t at = 0, end; (end = table.find('\n', at)) != std::string::npos; at = end + 1)
    EXPECT_LE(factor::check::columns(table.substr(at, end - at)), factor::check::kTableWidth);
}

// The single report's repeat line names the hostile word in $'...', which
// the shell turns back into its bytes.
TEST(TerminalText, TheRepeatLineQuotesAHostileWordWithEscapes) {
  const factor::check::Grading g = hostile_grading();
  const std::string report = written([&](std::FILE* out) {
    print_solution_report(out, g, g.runs[2], g.runs[2].solution.name, 10, false);
  });
  EXPECT_NE(testing_support::joined(report).find("wordfactor ./run.sh $'red\\033[31mred\\033[0m "),
            std::string::npos)
      << report;
}

}  // namespace
