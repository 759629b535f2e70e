// One solution's own report and the files that hand it to each student:
// the text report's failures and summary over the solution's cases with its
// limits as its time factor made them, the build's lines around them.
#include "solution_report.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "case_result.hpp"
#include "check_report.hpp"
#include "file_output.hpp"
#include "number_text.hpp"
#include "sha256.hpp"
#include "terminal_text.hpp"

namespace factor::check {
namespace {

// Each line of text (a build's messages), cleaned for the terminal and
// indented.
void print_indented(std::FILE* out, const std::string& raw) {
  // Cleaned before it is split, so that each line printed below is already fit for a terminal.
  const std::string text = terminal_lines(raw);
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    std::fprintf(out, "    %s\n", text.substr(at, end - at).c_str());
    // The last line has no line feed: substr has taken the rest, and going on would wrap npos + 1
    // to 0 and print from the start again. A text that ends in a line feed gets no extra empty
    // line.
    if (end == std::string::npos) break;
    at = end + 1;
  }
}

// The report's first line: whether every case passed, and how many did not.
void print_verdict(std::FILE* out, const SolutionRun& run, const RunSummaryInfo& info) {
  const Tally& t = summary_of(run).tally;
  // all_failed() includes the cases not run, so this is the total, and a run with cases left out
  // cannot be reported as passed. With 2 passed, 3 failed and 5 not run, the line reads 3 of 10
  // cases failed, 5 not run.
  const std::size_t cases = t.all_passed() + t.all_failed();
  const std::string not_run = t.not_run != 0 ? ", " + std::to_string(t.not_run) + " not run" : "";
  if (t.all_failed() == 0) {
    std::fprintf(out, "Verdict: passed, %s%s (seed %u)\n",
                 cases == 1 ? "its one case" : ("all " + std::to_string(cases) + " cases").c_str(),
                 "", info.base_seed);
  } else {
    std::fprintf(out, "Verdict: failed, %zu of %s failed%s (seed %u)\n", t.all_failed() - t.not_run,
                 counted(cases, "case", "cases").c_str(), not_run.c_str(), info.base_seed);
  }
}

// Prints the verdict, the first shown failures in full, the counts of what was left out, and the
// summary. whole adds the whole difference to each failure printed.
void print_cases(std::FILE* out, const Grading& grading, const SolutionRun& run, unsigned shown,
                 bool whole) {
  const RunSummaryInfo info = summary_info(grading, run);
  print_verdict(out, run, info);
  std::vector<CaseResult> results;
  std::size_t failures = 0;
  for (std::size_t i = 0; i < grading.cases.size(); ++i) {
    CaseResult c = case_result(grading, run, i);
    // The kind is looked at only for a case that did not pass.
    const bool reached = c.verdict.passed || c.verdict.kind != FailureKind::not_run;
    // The increment comes last in the condition, so failures counts every case that ran and
    // failed, printed or not. With shown 2 and 5 failures, two blocks are printed and the line
    // below says 3 more.
    if (reached && !c.verdict.passed && failures++ < shown) {
      std::fputc('\n', out);  // each block after an empty line
      print_failure(out, c, info);
      if (whole) print_whole_difference(out, c);
    }
    // The summary covers all cases, so passed and unprinted ones are kept too. The move has to
    // follow the printing, which still reads c.
    results.push_back(std::move(c));
  }
  const std::size_t left = summary_of(run).tally.not_run;
  // One empty line goes before the notes, whether one or both of them follow.
  if (failures > shown || left != 0) std::fputc('\n', out);
  if (failures > shown) std::fprintf(out, "... and %zu more failing cases\n", failures - shown);
  if (left != 0)
    std::fprintf(out, "%zu cases not run: they come after failure %zu (--max-failures)\n", left,
                 grading.settings.max_failures);
  print_summary(out, results, info);
}

}  // namespace

void print_solution_report(std::FILE* out, const Grading& grading, const SolutionRun& run,
                           const std::string& called, unsigned shown, bool whole) {
  const std::string language = terminal_text(run.language);
  // A run without a language gets no such line, and the report starts with its verdict.
  if (!run.language.empty()) {
    std::fprintf(out, "Submission %s: %s, time limits times %g (the time factor of %s)\n",
                 terminal_text(called).c_str(), language.c_str(), run.time_factor,
                 language.c_str());
  }
  const SolutionVerdict verdict = summary_of(run).verdict;
  if (verdict == SolutionVerdict::compile_error) {
    std::fprintf(out, "Verdict: compile error; the build's first lines:\n");
    print_indented(out, run.cannot_run);
  } else if (verdict == SolutionVerdict::cannot_run) {
    std::fprintf(out, "Verdict: cannot run: %s\n", terminal_text(run.cannot_run).c_str());
  } else {
    print_cases(out, grading, run, shown, whole);
  }
  // After a compile error the build's lines have been printed above from cannot_run, so messages
  // are added only for other verdicts.
  if (!run.compile_error && !run.build_messages.empty()) {
    std::fprintf(out, "The build's warnings:\n");
    print_indented(out, run.build_messages);
  }
}

void print_build_notes(std::FILE* out, const Grading& grading) {
  // Keyed by language, so that several solutions in one language share one line, and the lines
  // come out sorted by name.
  std::map<std::string, double> factors;
  for (const SolutionRun& run : grading.runs) {
    if (run.compile_error) {
      std::fprintf(out, "Compile error of %s:\n", run.solution.id.c_str());
      print_indented(out, run.cannot_run);
    }
    // A factor of 1 leaves the limits as they are and is not worth a line.
    if (!run.language.empty() && run.time_factor != 1) factors[run.language] = run.time_factor;
  }
  for (const auto& [language, factor] : factors)
    std::fprintf(out, "Time limits of %s times %g (its time factor)\n",
                 terminal_text(language).c_str(), factor);
}

std::string feedback_file_name(const std::string& id) {
  std::string file = id;
  for (char& c : file) {
    // The slash would name a folder. The cast keeps the bytes of UTF-8 characters, negative where
    // char is signed, from being taken for control characters.
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
  }
  // Avoids an empty name, a hidden file and the special names "." and "..": an empty id gives
  // "_.txt", and ".." gives "_...txt".
  if (file.empty() || file[0] == '.') file = std::string(1, '_') + file;
  constexpr std::string_view kEnd = ".txt";
  if (file.size() + kEnd.size() <= kFeedbackNameBytes) return file + std::string(kEnd);
  // Cut at a character's start, and told apart from every other cut id by
  // the start of the whole id's hash.
  constexpr const char* kDigits = "0123456789abcdef";
  // Hashes the id itself, not the cleaned name, so long ids that differ only in replaced
  // characters still get different names.
  const std::array<std::uint8_t, 32> digest = sha256(id);
  std::string hash = "-";
  // Each byte gives two digits, so kFeedbackHashDigits must be even, and at most 64 for the 32
  // bytes of the digest.
  for (std::size_t i = 0; i < kFeedbackHashDigits / 2; ++i) {
    hash += kDigits[digest[i] >> 4];
    hash += kDigits[digest[i] & 15];
  }
  // Room left for the name: a limit of 100 bytes with 16 hash digits would leave 100 - 4 - 17 =
  // 79. The loop below only lowers this, as long as the first byte cut off continues a UTF-8
  // character, so the limit still holds.
  std::size_t keep = kFeedbackNameBytes - kEnd.size() - hash.size();
  while (keep > 0 && (static_cast<unsigned char>(file[keep]) & 0xc0) == 0x80) --keep;
  return file.substr(0, keep) + hash + std::string(kEnd);
}

// Builds the path as write_feedback does, so the two agree when that is given feedback_dir as its
// folder; empty when no folder is set.
std::string feedback_path(const Grading& grading, const SolutionRun& run) {
  return grading.feedback_dir.empty()
             ? ""
             : grading.feedback_dir + "/" + feedback_file_name(run.solution.id);
}

std::vector<std::string> write_feedback(const std::string& folder, const Grading& grading,
                                        unsigned shown) {
  std::error_code made;
  // With an error_code this reports failure without throwing, and a folder that already exists is
  // no error.
  std::filesystem::create_directories(folder, made);
  if (made) return {"cannot make '" + folder + "': " + made.message()};
  std::vector<std::string> errors;
  for (const SolutionRun& run : grading.runs) {
    char* text = nullptr;
    std::size_t size = 0;
    // Printing to memory lets print_solution_report, which needs a FILE, produce the text that
    // write_whole takes in one piece.
    std::FILE* file = open_memstream(&text, &size);
    if (file == nullptr) throw std::bad_alloc();
    std::fprintf(file, "factorcheck %s: the report of %s\n\n", target_name(grading.settings.target),
                 run.solution.id.c_str());
    print_solution_report(file, grading, run, run.solution.id, shown, false);
    // Must come before text and size are read: they are only sure to be up to date after a flush
    // or close.
    std::fclose(file);
    const std::string report(text, size);
    std::free(text);  // open_memstream's buffer
    const std::string error =
        write_whole(folder + "/" + feedback_file_name(run.solution.id), report);
    // A file that fails is noted and the loop goes on, so one failure does not cost the other
    // solutions their reports.
    if (!error.empty()) errors.push_back(error);
  }
  return errors;
}

}  // namespace factor::check
