// A folder's digest changes with any byte, name or link of it, and not
// with where the folder is.
#include "content_digest.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "file_text.hpp"
#include "temporary_folder.hpp"

namespace {

namespace fs = std::filesystem;
using factor::check::file_digest;
using factor::check::folder_digest;
using testing_support::TemporaryFolder;
using testing_support::write_file;

// Gives two folders the same bytes under the same names, so only their paths differ. One file sits
// in a subfolder, which lets a test move it as well as rename it.
void make_sources(const fs::path& dir) {
  fs::create_directories(dir / "lib");
  write_file(dir / "main.c", "int main(void) { return 0; }\n");
  write_file(dir / "lib" / "fact.h", "#pragma once\n");
}

TEST(FolderDigest, ChangesWithAnyByteNameOrLink) {
  TemporaryFolder folder;
  make_sources(folder / "a");
  make_sources(folder / "b");
  const std::string a = folder_digest(folder / "a");
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(folder_digest(folder / "b"), a);  // the names inside it, not its own
  // Each row makes one change. The added file is empty, so its name alone must alter the digest,
  // and the move keeps the bytes and the base name, so the place inside the folder must count too.
  const struct {
    const char* name;
    void (*change)(const fs::path& dir);
  } changes[] = {
      {"a_byte",
       [](const fs::path& d) { write_file(d / "main.c", "int main(void) { return 1; }\n"); }},
      {"a_file_added", [](const fs::path& d) { write_file(d / "lib" / "empty.c", ""); }},
      {"a_file_renamed",
       [](const fs::path& d) { fs::rename(d / "lib" / "fact.h", d / "lib" / "fact2.h"); }},
      {"a_file_moved", [](const fs::path& d) { fs::rename(d / "lib" / "fact.h", d / "fact.h"); }},
      {"a_link_added", [](const fs::path& d) { fs::create_symlink("main.c", d / "link.c"); }},
  };
  for (const auto& c : changes) {
    // A fresh copy for each row keeps the changes from adding up.
    TemporaryFolder changed;
    make_sources(changed.path());
    c.change(changed.path());
    EXPECT_NE(folder_digest(changed.path()), a) << c.name;
  }
  // A missing file gives a word instead of an exception, while an empty one gives a 64-digit
  // digest like any other, so the two can't be confused.
  EXPECT_EQ(file_digest(folder / "missing"), "unreadable");
  write_file(folder / "empty", "");
  EXPECT_EQ(file_digest(folder / "empty"),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
