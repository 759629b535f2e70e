// Stress and failure runs of both built programs: very many numbers, very
// long lines, binary garbage, NUL bytes, input cut in the middle of a
// number, and standard output that cannot be written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <string>

#include "plain_long_model.hpp"
#include "plain_word_model.hpp"
#include "program_paths.hpp"
#include "run_process.hpp"
#include "stream_capture.hpp"
#include "test_names.hpp"

using testing_support::capture;
using testing_support::Output;
using testing_support::ProcessResult;
using testing_support::run_process;

namespace {

using namespace testing_support::programs;
const std::string kError = "Error: Chybny vstup!\n";

// Memory that a run may take beyond its input: a few megabytes of program
// and tables (sanitizers add their own shadow memory, unbounded here).
#ifdef FACTOR_SANITIZED
constexpr long kBaseMemoryKb = 1L << 40;
#else
constexpr long kBaseMemoryKb = 16L * 1024;
#endif

// Under a wrapper such as valgrind, or an emulator, their memory is counted
// too.
void expect_memory_below(const ProcessResult& result, long limit_kb) {
  if (!testing_support::wrapper_active() && !testing_support::emulator_active()) {
    EXPECT_LT(result.max_rss_kb, limit_kb);
  }
}

ProcessResult run(const std::string& program, const std::string& input,
                  const std::vector<std::string>& args = {}) {
  return run_process(program, "", args, input);
}

std::string many_small_numbers(std::size_t count) {
  std::string input;
  for (std::size_t i = 0; i < count; ++i) input += std::to_string(i % 1000 + 1) + '\n';
  return input + "0\n";
}

TEST(Stress, AMillionNumbers) {
  const std::string input = many_small_numbers(1000000);
  const ProcessResult word = run(kWordfactor, input);
  EXPECT_EQ(word.status, 0);
  EXPECT_EQ(word.err, "");
  EXPECT_EQ(word.out, capture(input, model::solve_words).out);
  expect_memory_below(word, kBaseMemoryKb);
  // Without leading zeros both programs write the same reports.
  const ProcessResult lines = run(kLongfactor, input);
  EXPECT_EQ(lines.status, 0);
  EXPECT_EQ(lines.err, "");
  EXPECT_TRUE(lines.out == word.out);
  expect_memory_below(lines, kBaseMemoryKb);
  std::printf("peak memory, a million numbers: wordfactor %ld KB, longfactor %ld KB\n",
              word.max_rss_kb, lines.max_rss_kb);
}

TEST(Stress, ALineOfAHundredThousandDigits) {
  std::string power(100001, '0');
  power[0] = '1';  // 10^100000
  const ProcessResult got = run(kLongfactor, power + "\n0\n");
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, "Prvociselny rozklad cisla " + power + " je:\n2^100000 x 5^100000\n");
  expect_memory_below(got, kBaseMemoryKb + 8L * 1024);
  std::printf("peak memory, 100,001 digits: longfactor %ld KB\n", got.max_rss_kb);

  // The same line with a stray byte at its end is invalid, and nothing is
  // printed for it.
  const ProcessResult bad = run(kLongfactor, "12\n" + power + "x\n0\n");
  EXPECT_EQ(bad.status, 100);
  EXPECT_EQ(bad.out, "Prvociselny rozklad cisla 12 je:\n2^2 x 3\n");
  EXPECT_EQ(bad.err, kError);

  // wordfactor reads so many digits as the largest 64-bit value.
  const ProcessResult word = run(kWordfactor, std::string(100000, '9') + " 0");
  EXPECT_EQ(word.status, 0);
  EXPECT_EQ(
      word.out,
      "Prvociselny rozklad cisla 9223372036854775807 je:\n7^2 x 73 x 127 x 337 x 92737 x 649657\n");
}

TEST(Stress, BinaryGarbageAgreesWithTheModels) {
  std::mt19937 random(404);
  for (int round = 0; round < 20; ++round) {
    std::string input;
    const int length = 1 + static_cast<int>(random() % 4000);
    for (int i = 0; i < length; ++i) {
      // Mostly digits and white space, so that some numbers get through.
      const unsigned r = random() % 16;
      input += r < 8    ? static_cast<char>('0' + random() % 10)
               : r < 11 ? "\n \t"[random() % 3]
                        : static_cast<char>(random() % 256);
    }
    const ProcessResult word = run(kWordfactor, input);
    const auto word_model = capture(input, model::solve_words);
    EXPECT_EQ(word.out, word_model.out);
    EXPECT_EQ(word.err, word_model.err);
    EXPECT_EQ(word.status, word_model.status);

    const ProcessResult lines = run(kLongfactor, input);
    const auto line_model = capture(input, [](std::FILE* in, std::FILE* out, std::FILE* err) {
      return model::solve_long(in, out, err, model::prime_divisors());
    });
    EXPECT_EQ(lines.out, line_model.out);
    EXPECT_EQ(lines.err, line_model.err);
    EXPECT_EQ(lines.status, line_model.status);
  }
}

struct CutCase {
  std::string program;
  std::string input;
  std::string out;
};

class CutInput : public testing::TestWithParam<CutCase> {};

TEST_P(CutInput, EndsWithTheReportsBeforeTheFault) {
  const CutCase& c = GetParam();
  const ProcessResult got = run(c.program, c.input);
  EXPECT_EQ(got.out, c.out);
  EXPECT_EQ(got.err, kError);
  EXPECT_EQ(got.status, 100);
}

const std::string kReport12 = "Prvociselny rozklad cisla 12 je:\n2^2 x 3\n";
const std::string kReport34 = "Prvociselny rozklad cisla 34 je:\n2 x 17\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, CutInput,
    testing::Values(CutCase{kWordfactor, std::string("12\n\0\n5\n0\n", 9), kReport12},
                    CutCase{kWordfactor, "12 34", kReport12 + kReport34},
                    CutCase{kWordfactor, "12 34 -", kReport12 + kReport34},
                    CutCase{kLongfactor, std::string("12\n3\0\n0\n", 8), kReport12},
                    CutCase{kLongfactor, "12\n34", kReport12},
                    CutCase{kLongfactor, "12\n34\n", kReport12 + kReport34}),
    [](const testing::TestParamInfo<CutCase>& info) {
      return testing_support::readable_name(
          info.index, (info.param.program == kWordfactor ? "word " : "long ") + info.param.input);
    });

struct WriteFailure {
  std::string name;
  std::string program;
  std::vector<std::string> args;
  std::string input;
  Output output;
  std::string reason;
};

// A report of more than 4,096 bytes, which goes past the stream's buffer.
const std::string kLargeReportInput = "1" + std::string(4048, '0') + "\n0\n";

class WriteFailures : public testing::TestWithParam<WriteFailure> {};

TEST_P(WriteFailures, AreReportedWithStatusOne) {
  const WriteFailure& f = GetParam();
  if (f.output == Output::dev_full && access("/dev/full", W_OK) != 0) {
    GTEST_SKIP() << "this system has no /dev/full";
  }
  const std::string name = f.program == kWordfactor ? "wordfactor" : "longfactor";
  const ProcessResult got = run_process(f.program, "", f.args, f.input, f.output);
  EXPECT_EQ(got.status, 1);
  const std::string line = name + ": write error: " + f.reason + "\n";
  ASSERT_GE(got.err.size(), line.size());
  EXPECT_EQ(got.err.substr(got.err.size() - line.size()), line);
}

const std::string kFull = "No space left on device";
const std::string kClosed = "Bad file descriptor";
const std::string kBroken = "Broken pipe";
const std::string kHundred = many_small_numbers(100);

INSTANTIATE_TEST_SUITE_P(
    Outputs, WriteFailures,
    testing::Values(
        WriteFailure{"word_full", kWordfactor, {}, kHundred, Output::dev_full, kFull},
        WriteFailure{"word_closed", kWordfactor, {}, kHundred, Output::closed, kClosed},
        WriteFailure{"word_broken_pipe", kWordfactor, {}, kHundred, Output::broken_pipe, kBroken},
        WriteFailure{
            "word_generator_full", kWordfactor, {"-generate"}, "", Output::dev_full, kFull},
        WriteFailure{"long_full", kLongfactor, {}, kHundred, Output::dev_full, kFull},
        WriteFailure{"long_closed", kLongfactor, {}, kHundred, Output::closed, kClosed},
        WriteFailure{
            "long_large_report_full", kLongfactor, {}, kLargeReportInput, Output::dev_full, kFull},
        WriteFailure{"long_large_report_broken_pipe",
                     kLongfactor,
                     {},
                     kLargeReportInput,
                     Output::broken_pipe,
                     kBroken},
        WriteFailure{
            "long_generator_full", kLongfactor, {"-generate"}, "", Output::dev_full, kFull}),
    [](const testing::TestParamInfo<WriteFailure>& info) { return info.param.name; });

TEST(WriteFailures, HelpAndTheTerminatorAloneWriteNothingAndSucceed) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "this system has no /dev/full";
  for (const std::string& program : {kWordfactor, kLongfactor}) {
    EXPECT_EQ(run_process(program, "", {"-h"}, "", Output::dev_full).status, 0);
    EXPECT_EQ(run_process(program, "", {}, "0\n", Output::dev_full).status, 0);
  }
}

TEST(MemoryExhaustion, IsReportedNotACrash) {
#if defined(FACTOR_SANITIZED)
  GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#elif defined(__APPLE__)
  GTEST_SKIP() << "macOS does not limit address space with ulimit -v";
#endif
  if (testing_support::wrapper_active()) GTEST_SKIP() << "the wrapper needs the address space";
  if (testing_support::emulator_active()) GTEST_SKIP() << "the emulator needs the address space";
  // A line of 300 million digits under a limit of 256 MB of address space.
  std::string input;
  input.append(300000000, '7').append("\n0\n");
  const ProcessResult got =
      run_process("/bin/sh", "", {"-c", "ulimit -v 262144 && exec \"$0\"", kLongfactor}, input);
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.err, "longfactor: memory exhausted\n");
}

TEST(BrokenPipe, EndsTheProgramByTheSignal) {
  // A reader that stops after ten bytes, in a shell pipeline whose status
  // is that of the solver.
  for (const std::string& program : {kWordfactor, kLongfactor}) {
    const std::string command = "yes 12 | head -n 200000 | " + testing_support::emulator_prefix() +
                                program + "; echo $? >&2";
    const ProcessResult got =
        run_process("/bin/sh", "", {"-c", "(" + command + ") | head -c 10 > /dev/null"}, "");
    EXPECT_EQ(got.err, std::to_string(128 + SIGPIPE) + "\n") << program;
  }
}

TEST(TimeLimit, KillsAHangingRunWithItsWholeGroup) {
  // A shell that starts a sleeping child and waits: both are killed. Under
  // a wrapper such as valgrind on a loaded machine the shell may take more
  // than a second to print the child's number.
  const auto start = std::chrono::steady_clock::now();
  const int limit = testing_support::wrapper_active() ? 8 : 1;
  const ProcessResult got =
      run_process("/bin/sh", "", {"-c", "sleep 60 & echo $! >&2; wait"}, "", Output::pipe, limit);
  EXPECT_TRUE(got.timed_out);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  const pid_t sleeper = static_cast<pid_t>(std::stol(got.err));
  // The sleeper was killed with its group.
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = !testing_support::process_alive(sleeper);
    if (!gone) usleep(20000);
  }
  EXPECT_TRUE(gone) << "pid " << sleeper << " outlived the run";
}

}  // namespace
