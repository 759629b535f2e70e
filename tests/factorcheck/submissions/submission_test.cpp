// A submission's language and main found from a folder's sources, or the
// problem that keeps it from being built.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "file_text.hpp"
#include "languages.hpp"
#include "submission.hpp"
#include "temporary_folder.hpp"

namespace {

namespace fs = std::filesystem;
using namespace factor::check;

using testing_support::TemporaryFolder;
using testing_support::write_file;

TEST(FindSubmission, FindsTheMainOrSaysWhyNot) {
  const struct {
    std::vector<std::pair<std::string, std::string>> files;
    std::string main, problem;
  } cases[] = {
      {{{"A.java", "class Helper {}\nclass Run { public static void main(String[] a) {} }"}},
       "Run",
       ""},
      {{{"src/p/M.java", "package p.q;\npublic class M {\n static public void main(String[] a){}}"},
        {"src/p/H.java", "package p.q; class H {}"}},
       "p.q.M",
       ""},
      {{{"A.java", "class A { public static void main(String[] a) {} }"},
        {"B.java", "class B { public static void main(String[] a) {} }"}},
       "",
       "main methods in several classes: A, B"},
      {{{"A.java", "class A {}"}}, "", "no class with a main method"},
      {{{"A.java", "class Main_$1 { public static void main(String[] a) {} }"}}, "Main_$1", ""},
      {{{"A.java", "/* run */class Run { public static void main(String[] a) {} }"}}, "Run", ""},
      {{{"A.java", "class Run { public static void main(String[] a) {} } /* open"}}, "Run", ""},
      {{{"A.java", "class A { /* static void main( */ }\n// static void main(\n"}},
       "",
       "no class with a main method"},
      {{{"util.py", "X = 1"}, {"main.py", "import util"}}, "main.py", ""},
      {{{"util.py", "X = 1"}, {"run.py", "if __name__ == '__main__': pass"}}, "run.py", ""},
      // a package: its folder runs its __main__.py
      {{{"pkg/__main__.py", "import solver"}, {"pkg/solver.py", "if __name__ == '__main__': pass"}},
       "pkg",
       ""},
      {{{"__main__.py", "import solver"}, {"solver.py", "X = 1"}}, ".", ""},
      {{{"a.py", "X = 1"}, {"b.py", "Y = 2"}}, "", "which Python file is the program"},
      {{{"a.c", ""}, {".hidden/b.py", ""}, {"notes.txt", ""}}, "", ""},
  };
  for (const auto& c : cases) {
    TemporaryFolder folder;
    for (const auto& [name, text] : c.files) {
      fs::create_directories(fs::path(folder / name).parent_path());
      write_file(folder / name, text);
    }
    const Submission s = find_submission(folder.path().string(), default_languages());
    EXPECT_EQ(s.main, c.main) << c.files[0].first;
    EXPECT_EQ(s.problem.substr(0, c.problem.size()), c.problem) << c.files[0].first;
    if (c.problem.empty()) {
      EXPECT_TRUE(s.problem.empty()) << s.problem;
    }
  }
}

// A source of a language that the table lacks is no program to run: a
// submission that says which languages the table has.
TEST(FindSubmission, OfALanguageTheTableLacksSaysSo) {
  TemporaryFolder folder;
  write_file(folder / "bob.cpp", "int main() {}\n");
  std::vector<Language> table = default_languages();
  table.erase(table.begin() + 1, table.end());  // C alone
  ASSERT_TRUE(names_submission(folder / "bob.cpp", table));
  EXPECT_EQ(
      find_submission(folder / "bob.cpp", table).problem,
      "no language builds .cpp (the table has: C), and the file is not executable (chmod +x " +
          folder / "bob.cpp" + ")");
  EXPECT_FALSE(names_submission(folder / "absent.cpp", table));
}

}  // namespace
