// The ids of bulk-download names (Moodle's, Canvas's) and of a mapping
// file before them.
#include <gtest/gtest.h>

#include <string>

#include "file_text.hpp"
#include "submission_id.hpp"
#include "temporary_folder.hpp"

namespace {

using namespace factor::check;

using testing_support::TemporaryFolder;
using testing_support::write_file;

// The ids of the names that bulk downloads give, and a mapping before them.
TEST(SubmissionId, FollowsTheRulesOfBulkDownloadNames) {
  TemporaryFolder folder;
  write_file(folder / "sol.c", "");
  write_file(folder / "lastfirst_12345_67890_main.py", "");
  const IdMap mapping = {{"mapped_assignsubmission_file_", "x123"}};
  const struct {
    std::string path, id;
  } cases[] = {
      {"/any/Novak Jan_12345_assignsubmission_file_", "Novak Jan_12345"},
      {"/any/Novak Jan_12345_assignsubmission_onlinetext_/", "Novak Jan_12345"},
      {folder / "lastfirst_12345_67890_main.py", "lastfirst"},
      {"/any/lastfirst_LATE_12345_67890_sol.c", "lastfirst"},
      {"/any/mapped_assignsubmission_file_", "x123"},
      {folder / "sol.c", "sol"},
      {"/any/plain_folder", "plain_folder"},
      {"/any/12345_67890", "12345_67890"},
      {"/any/lastfirst_1_2_sol.c", "lastfirst"},                // one-digit numbers
      {"/any/1st_12345_67890_sol.c", "1st_12345_67890_sol.c"},  // a login starts with a letter
      {"/any/Novak Jan_1_assignsubmission_", "Novak Jan_1_assignsubmission_"},  // no plugin
  };
  for (const auto& c : cases) EXPECT_EQ(submission_id(c.path, mapping), c.id) << c.path;
}

TEST(SubmissionId, ReadsAMappingFileAndNamesABadLine) {
  TemporaryFolder folder;
  write_file(folder / "ids", "# name, then the id\nNovak Jan_1_x\tnovak\r\n\nsecond\ts2\n");
  EXPECT_EQ(read_id_map(folder / "ids"), (IdMap{{"Novak Jan_1_x", "novak"}, {"second", "s2"}}));
  write_file(folder / "bad", "fine\tf\nno tab here\n");
  try {
    read_id_map(folder / "bad");
    ADD_FAILURE() << "a line without a tab was taken";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(error.what(), folder / "bad" + ":2: not NAME<TAB>ID");
  }
  EXPECT_THROW(read_id_map(folder / "absent"), std::runtime_error);
}

// A program's folder name takes the same rules (the mapping, Moodle's,
// Canvas's), and a name that no rule shortens gives none.
TEST(SubmissionId, BulkDownloadNamesOfProgramsAreShortenedAlike) {
  const IdMap mapping = {{"mapped", "m1"}};
  EXPECT_EQ(bulk_download_id("Novak Jan_12345_assignsubmission_file_", mapping), "Novak Jan_12345");
  EXPECT_EQ(bulk_download_id("lastfirst_12345_67890_sol", mapping), "lastfirst");
  EXPECT_EQ(bulk_download_id("mapped", mapping), "m1");
  EXPECT_EQ(bulk_download_id("alice", mapping), "");
}

}  // namespace
