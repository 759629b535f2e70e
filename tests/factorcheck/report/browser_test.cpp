// The web page of --html in a real browser: headless Chromium loads the
// page of a small class (a correct solution, a faulty one, one whose
// output and file name hold markup, one built from sources with a warning,
// one that does not compile) and its DOM after the page's script is
// checked: every solution's row with its verdict, the order after sorting
// by a column and the rows left by a filter (both from the query string,
// which the script reads as a click would set them), the solution's markup
// as text with no element of its own, the page's own script allowed and a
// script slipped into the page refused by its Content-Security-Policy.
// A second class of hostile names and output (ids that clash once made
// safe, a direction override, the ends of script and CDATA, invalid UTF-8,
// a NUL, a line of 300 kB, a long compile error) is checked in the page as
// written, without a browser, and in the DOM.
// A screenshot of the class page goes into the build tree
// (tests/browser/class.png) for a person to look at. Skipped, with the
// reason, where no Chromium is installed.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "emulator_skip.hpp"
#include "file_text.hpp"
#include "html_assets.hpp"
#include "html_text.hpp"
#include "run_process.hpp"
#include "sha256.hpp"
#include "shell_words.hpp"
#include "temporary_folder.hpp"
#include "utf8.hpp"

using testing_support::ProcessResult;
using testing_support::run_process;
using testing_support::TemporaryFolder;

namespace {

namespace fs = std::filesystem;

constexpr int kBrowserSeconds = 60;  // each Chromium run's time limit
const std::string kChromium = CHROMIUM_PATH;
const fs::path kBrowserDir = BROWSER_DIR;  // in the build tree

using testing_support::read_file;
using testing_support::write_file;

// How many times part occurs in text.
std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The markup that the solution x<&"y/run.sh writes: elements that would
// show themselves in the DOM (an attribute on body, a changed title) if
// they were parsed and ran.
const char* const kMarkup =
    "<script>alert(1)</script><script>document.title='injected'</script>"
    "<img src=x onerror=\"document.body.setAttribute('data-injected','1')\">";

// The class, graded once per test process into class.html in a folder of
// its own: factorcheck runs in that folder so that the paths are as a
// teacher types them.
class Class {
 public:
  Class() {
    const fs::path root = folder_.path();
    fs::create_directories(root / "alice");
    fs::create_symlink(WORDFACTOR_PATH, root / "alice/a.out");
    fs::create_directories(root / "bob");
    fs::create_symlink(FAULTY_SOLUTION_PATH, root / "bob/a.out");
    fs::create_directories(root / "x<&\"y");
    write_file(root / "x<&\"y/run.sh", std::string("#!/bin/sh\ncat <<'END'\n") + kMarkup +
                                           "\nEND\necho '</pre><b>\"&amp;' >&2\n");
    fs::permissions(root / "x<&\"y/run.sh", fs::perms::owner_all);
    fs::copy(fs::path(SUBMISSIONS_DIR) / "cpp_warning", root / "carol");
    fs::copy(fs::path(SUBMISSIONS_DIR) / "broken.c", root / "broken.c");
    result_ = run_process(
        "/bin/sh", "",
        {"-c", "cd \"$0\" && exec \"$@\"", root.string(), FACTORCHECK_PATH, "--seed", "3",
         "--count", "2", "--html", "class.html", "--no-sandbox", "--grade", "wordfactor",
         "alice/a.out", "bob/a.out bare_cofactor wordfactor", "x<&\"y/run.sh", "carol", "broken.c"},
        "", testing_support::Output::pipe, 120);
  }
  const ProcessResult& result() const { return result_; }
  fs::path page() const { return folder_.path() / "class.html"; }

 private:
  TemporaryFolder folder_;
  ProcessResult result_;
};

const Class& the_class() {
  static const Class graded;
  return graded;
}

// U+202E, which shows the text after it right to left (in chars: a
// literal holding it is what a linter rightly refuses in source).
const std::string kOverride{'\xe2', '\x80', '\xae'};

// The class of hostile names and texts, graded once per test process: a
// first solution that cannot run (no sources); two paths whose ids clash
// once made safe ("a b", "a.b"); a folder whose name starts with a
// direction override (it would show as "alice"); a script whose output
// holds the ends of a script element and of CDATA, markup, U+2028 and
// U+2029, invalid UTF-8, a NUL and a line of 300 kB; and a source whose
// compile error is a line of 400 letters; a build whose messages start
// with an empty line and name no error.
class HostileClass {
 public:
  HostileClass() {
    const fs::path root = folder_.path();
    fs::create_directories(root / "empty");
    for (const std::string& folder :
         {std::string("a b"), std::string("a.b"), kOverride + "ecila"}) {
      fs::create_directories(root / folder);
      fs::create_symlink(WORDFACTOR_PATH, root / folder / "a.out");
    }
    fs::create_directories(root / "z");
    write_file(root / "z/run.sh",
               "#!/bin/sh\nprintf '\\342\\200\\250\\342\\200\\251\\377\\000NUL</script><script>"
               "document.title=1</script>]]><![CDATA[<b>x</b>]]><svg onload=\"document.body."
               "setAttribute(\\047data-injected\\047,1)\">\\n'\n"
               "head -c 300000 /dev/zero | tr '\\000' A\necho\n"
               "printf '\\342\\200\\256</pre><i>err' >&2\nexit 3\n");
    fs::permissions(root / "z/run.sh", fs::perms::owner_all);
    write_file(root / "long.c", "#error \"" + std::string(400, 'A') + "\"\nint main(void) {}\n");
    fs::create_directories(root / "mk");
    write_file(root / "mk/sol.c", "int main(void) { return 0; }\n");
    write_file(root / "mk/Makefile",  // messages after an empty line, no line naming an error
               "solution:\n\t@echo >&2\n\t@echo '</pre><u>make</u>' >&2\n\t@exit 1\n");
    result_ = run_process("/bin/sh", "",
                          {"-c",
                           "cd \"$0\" && exec \"$@\"",
                           root.string(),
                           FACTORCHECK_PATH,
                           "--seed",
                           "3",
                           "--count",
                           "2",
                           "--html",
                           "hostile.html",
                           "--no-sandbox",
                           "--grade",
                           "wordfactor",
                           "empty",
                           "a b/a.out",
                           "a.b/a.out",
                           kOverride + "ecila/a.out",
                           "z/run.sh",
                           "long.c",
                           "mk"},
                          "", testing_support::Output::pipe, 120);
  }
  const ProcessResult& result() const { return result_; }
  fs::path page() const { return folder_.path() / "hostile.html"; }

 private:
  TemporaryFolder folder_;
  ProcessResult result_;
};

const HostileClass& the_hostile_class() {
  static const HostileClass graded;
  return graded;
}

// A profile folder of its own for one Chromium run, in the build tree,
// removed after it.
class Profile {
 public:
  Profile() {
    fs::create_directories(kBrowserDir);
    std::string name = (kBrowserDir / "profile-XXXXXX").string();
    path_ = mkdtemp(name.data());
  }
  ~Profile() { fs::remove_all(path_); }
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Chromium headless on url with the words of what (--dump-dom, a
// screenshot): without its own sandbox, which needs a user that is not
// root (CI runs as root), and with a throwaway profile.
ProcessResult chromium(const std::vector<std::string>& what, const std::string& url) {
  const Profile profile;
  std::vector<std::string> args = {"--headless",
                                   "--no-sandbox",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--disable-extensions",
                                   "--user-data-dir=" + profile.path().string(),
                                   "--virtual-time-budget=5000"};
  args.insert(args.end(), what.begin(), what.end());
  args.push_back(url);
  return run_process(kChromium, "", args, "", testing_support::Output::pipe, kBrowserSeconds);
}

// The DOM after the page's script ran, of the page with query appended.
std::string dom_of(const fs::path& page, const std::string& query = "") {
  const ProcessResult got = chromium({"--dump-dom"}, "file://" + page.string() + query);
  EXPECT_FALSE(got.timed_out);
  EXPECT_EQ(got.status, 0) << got.err;
  return got.out;
}

// The class table's rows in the DOM's order: id, verdict, and whether hidden.
struct Row {
  std::string id;
  std::string verdict;
  bool hidden;
  bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << r.id << " " << r.verdict << (r.hidden ? " hidden" : "");
}

std::vector<Row> rows_of(const std::string& dom) {
  const std::string start = "<tr id=\"row-", verdict = "\" data-verdict=\"";
  std::vector<Row> rows;
  for (std::size_t at = dom.find(start); at != std::string::npos; at = dom.find(start, at)) {
    at += start.size();
    const std::size_t id_end = dom.find(verdict, at);
    const std::size_t verdict_end = dom.find('"', id_end + verdict.size());
    const std::size_t tag_end = dom.find('>', verdict_end);
    if (tag_end == std::string::npos) break;
    rows.push_back(
        {dom.substr(at, id_end - at),
         dom.substr(id_end + verdict.size(), verdict_end - id_end - verdict.size()),
         dom.substr(verdict_end, tag_end - verdict_end).find(" hidden") != std::string::npos});
  }
  return rows;
}

// Whether page names anything outside itself: a source, a link that is
// not to an anchor, a form's target, a style sheet's URL or import.
bool refers_outside(const std::string& page) {
  for (const char* attribute : {"src=\"", "href=\"", "action=\""}) {
    const std::string name = attribute;
    for (std::size_t at = page.find(name); at != std::string::npos; at = page.find(name, at + 1)) {
      if (page.compare(at + name.size(), 1, "#") != 0) return true;
    }
  }
  return page.find("url(") != std::string::npos || page.find("@import") != std::string::npos;
}

class Browser : public testing::Test {
 protected:
  void SetUp() override {
    if (kChromium.empty()) {
      std::printf("[  SKIPPED ] no Chromium installed (apt-get install chromium)\n");
      GTEST_SKIP() << "no Chromium installed (apt-get install chromium)";
    }
    const ProcessResult& graded = the_class().result();
    ASSERT_FALSE(graded.timed_out);
    ASSERT_EQ(graded.status, 1) << graded.out << graded.err;
  }
};

TEST_F(Browser, ShowsEveryRowWithItsVerdictAndSortsAndFiltersThem) {
  const fs::path page = the_class().page();
  const std::vector<Row> as_given = {{"alice", "passed", false},
                                     {"bob", "failed", false},
                                     {"x___y", "failed", false},
                                     {"carol", "passed", false},
                                     {"broken", "compile_error", false}};
  const std::string dom = dom_of(page);
  EXPECT_EQ(rows_of(dom), as_given);
  EXPECT_NE(dom.find("5 of 5 shown"), std::string::npos) << "the script did not run";
  for (const Row& r : as_given)
    EXPECT_NE(dom.find("<section class=\"submission\" id=\"sub-" + r.id + "\">"), std::string::npos)
        << r.id;
  // bob's first failing case links to its failure in bob's section.
  const std::size_t link = dom.find("<a href=\"#sub-bob.case-5\">5 cofactor_prime: wrong output");
  const std::size_t failure = dom.find(
      "<pre class=\"failure\" id=\"sub-bob.case-5\">FAIL edge case "
      "5/34 'cofactor_prime'");
  EXPECT_NE(link, std::string::npos);
  EXPECT_NE(failure, std::string::npos);
  EXPECT_LT(dom.find("<section class=\"submission\" id=\"sub-bob\">"), failure);
  // Scores 100, 75, 0, 100, 0: descending, ties in the page's order.
  const std::vector<Row> by_score = {as_given[0], as_given[3], as_given[1], as_given[2],
                                     as_given[4]};
  const std::string sorted = dom_of(page, "?sort=-score");
  EXPECT_EQ(rows_of(sorted), by_score);
  EXPECT_NE(sorted.find("data-key=\"score\" data-type=\"number\" class=\"number\" "
                        "scope=\"col\" tabindex=\"0\" title=\"sort by this column\" "
                        "aria-sort=\"descending\""),
            std::string::npos);
  const std::vector<Row> by_id = {as_given[0], as_given[1], as_given[4], as_given[3], as_given[2]};
  EXPECT_EQ(rows_of(dom_of(page, "?sort=id")), by_id);
  // The first failing case 5, 1, none, none, and a build that failed first.
  const std::vector<Row> by_first = {as_given[4], as_given[2], as_given[1], as_given[0],
                                     as_given[3]};
  EXPECT_EQ(rows_of(dom_of(page, "?sort=first")), by_first);
  std::vector<Row> failed = as_given;
  for (Row& r : failed) r.hidden = r.verdict != "failed";
  EXPECT_EQ(rows_of(dom_of(page, "?verdict=failed")), failed);
  std::vector<Row> matching = as_given;
  for (Row& r : matching) r.hidden = r.id != "bob";
  EXPECT_EQ(rows_of(dom_of(page, "?q=cofactor_prime")), matching);
  // Every word, in any order, a blank for an underscore (as a
  // learning-management system shows "Novak_Jan": "Jan Novak").
  EXPECT_EQ(rows_of(dom_of(page, "?q=PRIME%20bob%20cofactor")), matching);
  for (Row& r : matching) r.hidden = r.id != "carol";
  EXPECT_EQ(rows_of(dom_of(page, "?q=c%2B%2B")), matching);  // by its language
  EXPECT_NE(dom.find(">C++</td>"), std::string::npos) << "the language column";
}

TEST_F(Browser, ShowsASolutionsMarkupAsTextAndRunsNoneOfIt) {
  const std::string dom = dom_of(the_class().page());
  EXPECT_EQ(dom.find("<img"), std::string::npos);
  EXPECT_EQ(dom.find("<b>"), std::string::npos);
  EXPECT_EQ(dom.find("data-injected=\""), std::string::npos);
  std::size_t scripts = 0;
  for (std::size_t at = dom.find("<script"); at != std::string::npos;
       at = dom.find("<script", at + 1))
    ++scripts;
  EXPECT_EQ(scripts, 1u) << "only the page's own script";
  EXPECT_NE(dom.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(dom.find("&lt;img src=x onerror=\\\"document.body"), std::string::npos);
  EXPECT_NE(dom.find("<code>x&lt;&amp;\"y/run.sh</code>"), std::string::npos);
  EXPECT_NE(dom.find("&lt;/pre&gt;&lt;b&gt;"), std::string::npos);
  EXPECT_NE(dom.find("<title>factorcheck: 5 solutions"), std::string::npos);
}

// A script put into the page (as a fault in the escaping would) is refused
// by its policy; the page's own script still runs.
TEST_F(Browser, ThePolicyRefusesAScriptSlippedIntoThePage) {
  std::string page = read_file(the_class().page());
  const std::size_t main = page.find("<main>");
  ASSERT_NE(main, std::string::npos);
  page.insert(main + 6, "<script>document.body.setAttribute('data-injected','1')</script>");
  const TemporaryFolder folder;
  write_file(folder.path() / "spoiled.html", page);
  const std::string dom = dom_of(folder.path() / "spoiled.html");
  EXPECT_EQ(dom.find("data-injected=\"1\""), std::string::npos);
  EXPECT_NE(dom.find("5 of 5 shown"), std::string::npos) << "the page's own script did not run";
}

TEST_F(Browser, WritesAScreenshotOfTheClassPage) {
  const fs::path shot = kBrowserDir / "class.png";
  fs::create_directories(kBrowserDir);
  fs::remove(shot);
  fs::copy_file(the_class().page(), kBrowserDir / "class.html",
                fs::copy_options::overwrite_existing);
  const ProcessResult got =
      chromium({"--screenshot=" + shot.string(), "--window-size=1280,2000", "--hide-scrollbars"},
               "file://" + (kBrowserDir / "class.html").string());
  EXPECT_FALSE(got.timed_out);
  EXPECT_EQ(got.status, 0) << got.err;
  const std::string png = read_file(shot);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_GT(png.size(), 20000u) << "an empty page?";
  std::printf("screenshot: %s\n", shot.c_str());
}

// Without a browser: the page of a single check (of each program) is one
// row linked to its section in the page as written (what a browser without
// scripts shows), with no failure, the repeat line and the chart of the
// large instances, and it refers to nothing outside itself.
class SingleCheck : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(SingleCheck, PageIsSelfContained) {
  const auto [target, program] = GetParam();
  const TemporaryFolder folder;
  const ProcessResult got =
      run_process(FACTORCHECK_PATH, "",
                  {"--seed", "3", "--count", "1", "--html", folder / "one.html", target, program},
                  "", testing_support::Output::pipe, 120);
  ASSERT_EQ(got.status, 0) << got.out << got.err;
  const std::string page = read_file(folder.path() / "one.html");
  const std::vector<Row> rows = rows_of(page);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].verdict, "passed");
  EXPECT_NE(page.find("<section class=\"submission\" id=\"sub-" + rows[0].id + "\">"),
            std::string::npos);
  EXPECT_NE(page.find("<a href=\"#sub-" + rows[0].id + "\">"), std::string::npos);
  EXPECT_NE(page.find("<h3>Failing cases: none</h3>"), std::string::npos);
  EXPECT_NE(page.find(std::string("factorcheck --seed 3 --count 1 ") + target + " " +
                      factor::check::html_text(factor::check::shell_word(program)) + "</pre>"),
            std::string::npos);
  EXPECT_NE(page.find("<svg class=\"chart\""), std::string::npos);
  EXPECT_FALSE(refers_outside(page));
  // The policy names by their hashes exactly the one script and the one
  // style sheet that the page holds.
  EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                      "'none'; script-src " +
                      factor::check::csp_hash(factor::check::kPageScript) + "; style-src " +
                      factor::check::csp_hash(factor::check::kPageStyle) + ";"),
            std::string::npos);
  EXPECT_NE(page.find("<script>" + std::string(factor::check::kPageScript) + "</script>"),
            std::string::npos);
  EXPECT_NE(page.find("<style>" + std::string(factor::check::kPageStyle) + "</style>"),
            std::string::npos);
  EXPECT_EQ(count_of(page, "<script"), 1u);
  EXPECT_EQ(count_of(page, "<style"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Programs, SingleCheck,
                         testing::Values(std::pair{"wordfactor", WORDFACTOR_PATH},
                                         std::pair{"longfactor", LONGFACTOR_PATH}),
                         [](const auto& info) { return std::string(info.param.first); });

// Every id that page gives, by how many times it gives it, and every
// in-page link's target.
std::pair<std::map<std::string, int>, std::vector<std::string>> anchors_of(
    const std::string& page) {
  std::map<std::string, int> ids;
  std::vector<std::string> targets;
  for (const auto& [name, into_ids] : {std::pair{" id=\"", true}, std::pair{" href=\"#", false}}) {
    const std::string start = name;
    for (std::size_t at = page.find(start); at != std::string::npos; at = page.find(start, at)) {
      at += start.size();
      const std::string value = page.substr(at, page.find('"', at) - at);
      if (into_ids) {
        ++ids[value];
      } else {
        targets.push_back(value);
      }
    }
  }
  return {ids, targets};
}

// The hostile class's page as written, whether a browser is installed or
// not: each text from a solution where it belongs, escaped, and nothing of
// theirs that a parser would take for markup, an end of an element or of
// CDATA, or a character that changes the text around it.
TEST(HtmlPage, OfHostileNamesAndOutputHoldsOnlyEscapedText) {
  const HostileClass& graded = the_hostile_class();
  ASSERT_FALSE(graded.result().timed_out);
  ASSERT_EQ(graded.result().status, 1) << graded.result().out << graded.result().err;
  const std::string page = read_file(graded.page());
  const std::string out = graded.result().out;
  EXPECT_EQ(factor::check::valid_utf8(page), page) << "invalid UTF-8 passed through";
  EXPECT_LT(page.size(), 200000u) << "a solution's long line is cut, not copied";
  const struct {
    const char* what;
    std::string present;  // in the page
    std::string absent;   // nowhere in it
  } checks[] = {
      {"a NUL of the output", "\\x00NUL", std::string(1, '\0')},
      {"the end of a script element", "\\x00NUL&lt;/script&gt;&lt;script&gt;", "</script><"},
      {"CDATA's end", "]]&gt;&lt;![CDATA[", "]]>"},
      {"an element of the output", "&lt;svg onload=", "<svg onload"},
      {"U+2028 and U+2029", "\\xe2\\x80\\xa8\\xe2\\x80\\xa9", "\xe2\x80\xa8"},
      {"a direction override in an id", "id=\"sub-_ecila\"", "id=\"sub-" + kOverride},
      {"the same id after cleaning", "id=\"sub-a_b-2\"", "id=\"sub-a_b-3\""},
      {"markup on the error stream", "\\xe2\\x80\\xae&lt;/pre&gt;&lt;i&gt;err", "<i>"},
      {"a compile error's long line, cut in the table", std::string(60, 'A') + "...</a></td>",
       "A</a></td>"},
      {"a build's messages after an empty line, in the table",
       "<a href=\"#sub-mk\">&lt;/pre&gt;&lt;u&gt;make&lt;/u&gt;</a>", "<u>"},
      {"a build's messages after an empty line, in the section",
       "<pre>\n\n&lt;/pre&gt;&lt;u&gt;make", "<pre>\n&lt;/pre&gt;"},
      {"the path of a folder with a blank, repeated", "wordfactor &#39;a b/a.out&#39;</pre>",
       "wordfactor a b/a.out"},
  };
  for (const auto& c : checks) {
    EXPECT_NE(page.find(c.present), std::string::npos) << c.what;
    EXPECT_EQ(page.find(c.absent), std::string::npos) << c.what;
  }
  EXPECT_EQ(count_of(page, "<script"), 1u);
  EXPECT_EQ(count_of(page, "</script"), 1u);
  const auto [ids, targets] = anchors_of(page);
  for (const auto& [id, times] : ids) EXPECT_EQ(times, 1) << id;
  for (const std::string& target : targets) EXPECT_EQ(ids.count(target), 1u) << target;
  EXPECT_EQ(targets.size(), 18u);  // 7 rows, 4 first failures, 7 back to the table
  // The foot's times are the text table's though the first solution ran
  // no case.
  const std::size_t takes = out.find("straightforward method takes ");
  ASSERT_NE(takes, std::string::npos) << out;
  const std::string figure = out.substr(takes + 29, out.find(' ', takes + 29) - takes - 29);
  EXPECT_NE(page.find("the straightforward method</td><td class=\"number\">" + figure + " s"),
            std::string::npos)
      << figure;
}

// The same page in the browser: none of its text became an element or ran.
TEST_F(Browser, ShowsHostileTextAsTextOnly) {
  const std::string dom = dom_of(the_hostile_class().page());
  EXPECT_NE(dom.find("7 of 7 shown"), std::string::npos) << "the page's script did not run";
  EXPECT_EQ(count_of(dom, "<script"), 1u);
  for (const char* element : {"<svg onload", "<b>", "<i>", "data-injected="})
    EXPECT_EQ(dom.find(element), std::string::npos) << element;
  EXPECT_NE(dom.find("<title>factorcheck: 7 solutions"), std::string::npos);
}

}  // namespace
