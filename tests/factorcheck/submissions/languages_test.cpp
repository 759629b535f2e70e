// The language file: a teacher's table in place of the built-in one, the
// line at fault named, every main rule by its name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_text.hpp"
#include "languages.hpp"
#include "main_rules.hpp"
#include "temporary_folder.hpp"

namespace {

using namespace factor::check;

using testing_support::TemporaryFolder;
using testing_support::write_file;

TEST(LanguageFile, ReplacesTheTableAndNamesTheLineAtFault) {
  TemporaryFolder folder;
  write_file(
      folder / "ok",
      "# a teacher's table\nlanguage Pascal\nextensions .pas .pp\n"
      "build fpc -O2 -o{dir}/solution {sources}\nrun {dir}/solution\ntime-factor 1.5 \t\n"
      "language Python\nextensions .py\nrun pypy3 {main}\nmain python-file\ntime-factor 100\n");
  const std::vector<Language> table = read_languages(folder / "ok");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].extensions, (std::vector<std::string>{".pas", ".pp"}));
  EXPECT_EQ(table[0].build.back(), "{sources}");
  EXPECT_EQ(table[0].time_factor, 1.5);
  EXPECT_TRUE(table[1].build.empty());
  EXPECT_EQ(table[1].main, MainRule::python_file);
  EXPECT_EQ(table[1].time_factor, 100);
  EXPECT_EQ(language_of_extension(table, ".c"), nullptr);
  for (const char* bad :
       {"extensions .c\n", "language C\nextensions c\nrun x\n",
        "language C\nextensions cc\nrun x\n",
        "language C\nextensions .c\nrun x\ntime-factor 100.5\n",
        "language C\nextensions .c\nrun x\ntime-factor 0\n",
        "language C\nextensions .c\nrun x\nmain guess\n", "language C\nextensions .c\n",
        "language C\nextensions .c\nrun x\nflags -O3\n", "# nothing\n"}) {
    write_file(folder / "bad", bad);
    EXPECT_THROW(read_languages(folder / "bad"), std::runtime_error) << bad;
  }
}

// A language by its name, whatever the case of its letters (--time-factor
// python=2), and no other.
TEST(LanguageTable, FindsALanguageByItsNameIgnoringCase) {
  std::vector<Language> table = default_languages();
  ASSERT_NE(language_named(table, "c++"), nullptr);
  EXPECT_EQ(language_named(table, "c++")->name, "C++");
  EXPECT_EQ(language_named(table, "PYTHON")->name, "Python");
  EXPECT_EQ(language_named(table, "Cx"), nullptr);
  EXPECT_EQ(language_named(table, "Jav"), nullptr);
  EXPECT_EQ(language_named(table, ""), nullptr);
}

// Every main rule by its name in a language file, and the built-in table
// written in that format and read back as it was.
TEST(LanguageFile, NamesEveryMainRuleAndReadsBackTheBuiltInTable) {
  TemporaryFolder folder;
  for (const MainRuleRow& row : main_rules()) {
    write_file(folder / "one",
               std::string("language X\nextensions .x\nrun {main}\nmain ") + row.name + "\n");
    EXPECT_EQ(read_languages(folder / "one").at(0).main, row.rule) << row.name;
    EXPECT_EQ(&main_rule(row.rule), &row) << row.name;
  }
  write_file(folder / "all", languages_text(default_languages()));
  EXPECT_EQ(languages_text(read_languages(folder / "all")), languages_text(default_languages()));
}

}  // namespace
