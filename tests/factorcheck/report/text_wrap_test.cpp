// Lines wrapped within their width, a command line
// broken only outside its quotes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_process.hpp"
#include "text_wrap.hpp"

namespace {

// by code points, not bytes.
TEST(TextWrap, LinesAreWrappedWithinTheirWidth) {
  using factor::check::wrapped;
  EXPECT_EQ(wrapped("one two three four", "  ", "    ", 12),
            (std::vector<std::string>{"  one two", "    three", "    four"}));
  EXPECT_EQ(wrapped("ab \xc5\x99\xc5\x99\xc5\x99\xc5\x99\xc5\x99", "", "", 3),
            (std::vector<std::string>{"ab", "\xc5\x99\xc5\x99\xc5\x99", "\xc5\x99\xc5\x99"}));
  EXPECT_EQ(wrapped("", "  ", "  ", 10), std::vector<std::string>{"  "});
}

// A command line broken only outside its quotes, its words whole: a quoted
// blank ('...', $'...' with an escaped quote, a backslash's blank) joins,
// and a word longer than a line stands alone on one.
TEST(TextWrap, ACommandLineKeepsEachQuotedWordWhole) {
  using factor::check::Wrap;
  using factor::check::wrapped;
  EXPECT_EQ(wrapped("run: factorcheck --cases 'my cases' x", "", "  ", 22, Wrap::command),
            (std::vector<std::string>{"run: factorcheck \\", "  --cases 'my cases' \\", "  x"}));
  EXPECT_EQ(wrapped("a $'it\\'s b' c\\ d 'e'\\'' f'", "", "", 5, Wrap::command),
            (std::vector<std::string>{"a \\", "$'it\\'s b' \\", "c\\ d \\", "'e'\\'' f'"}));
  const std::string path = "'" + std::string(30, 'p') + " q'";
  EXPECT_EQ(wrapped("go " + path, "", "  ", 12, Wrap::command),
            (std::vector<std::string>{"go \\", "  " + path}));
  // Pasted into a shell, the lines are the command's words.
  const std::vector<std::string> lines =
      wrapped("printf '%s|' one 'two three' four", "", "  ", 16, Wrap::command);
  std::string script;
  for (const std::string& line : lines) script += line + "\n";
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(testing_support::run_process("/bin/sh", "", {"-c", script}, "").out,
            "one|two three|four|");
}

}  // namespace
