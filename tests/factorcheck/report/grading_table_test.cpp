// The grading table's lines wrapped within their width, a command line
// broken only outside its quotes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grading_table.hpp"

namespace {

// by code points, not bytes.
TEST(GradingTable, LinesAreWrappedWithinTheirWidth) {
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
TEST(GradingTable, ACommandLineKeepsEachQuotedWordWhole) {
  using factor::check::Wrap;
  using factor::check::wrapped;
  EXPECT_EQ(wrapped("run: factorcheck --cases 'my cases' x", "", "  ", 20, Wrap::command),
            (std::vector<std::string>{"run: factorcheck", "  --cases 'my cases'", "  x"}));
  EXPECT_EQ(wrapped("a $'it\\'s b' c\\ d 'e'\\'' f'", "", "", 3, Wrap::command),
            (std::vector<std::string>{"a", "$'it\\'s b'", "c\\ d", "'e'\\'' f'"}));
  const std::string path = "'" + std::string(30, 'p') + " q'";
  EXPECT_EQ(wrapped("go " + path, "", "  ", 10, Wrap::command),
            (std::vector<std::string>{"go", "  " + path}));
}

}  // namespace
