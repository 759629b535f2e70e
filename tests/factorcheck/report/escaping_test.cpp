// The escaping of the results for machines: JSON strings and XML text take
// any bytes.
#include <gtest/gtest.h>

#include <string>

#include "report_csv.hpp"
#include "report_json.hpp"
#include "report_junit.hpp"

namespace {

TEST(Escaping, JsonAndXmlTakeAnyBytes) {
  using factor::check::json_string;
  using factor::check::xml_text;
  EXPECT_EQ(json_string("a\"b\\c\n\t\x01"), "\"a\\\"b\\\\c\\n\\t\\u0001\"");
  EXPECT_EQ(json_string("\xc3\xa9"), "\"\xc3\xa9\"");    // valid UTF-8 as it is
  EXPECT_EQ(json_string("\xc3("), "\"\xef\xbf\xbd(\"");  // a lone lead byte
  EXPECT_EQ(json_string("\xed\xa0\x80"), "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"");  // surrogate
  EXPECT_EQ(json_string("\xf4\x90\x80\x80").substr(0, 4), "\"\xef\xbf\xbd");  // above U+10FFFF
  // C1, a direction override and a tag escaped, the same code points
  const std::string override_mark{'\xe2', '\x80', '\xae'};  // U+202E
  EXPECT_EQ(json_string("\xc2\x9b" + override_mark + "\xf3\xa0\x80\x81\x7f"),
            "\"\\u009b\\u202e\\udb40\\udc01\\u007f\"");
  EXPECT_EQ(xml_text("<a & \"b\">\x02\t\n"), "&lt;a &amp; &quot;b&quot;&gt;\xef\xbf\xbd\t\n");
  EXPECT_EQ(xml_text("\xff"), "\xef\xbf\xbd");
}

// The code points that XML 1.0 forbids even as character references
// (U+FFFE, U+FFFF), valid UTF-8 all the same, become U+FFFD; U+FFFD and
// U+FFFC stay.
TEST(Escaping, XmlTakesNoCodePointThatXmlForbids) {
  using factor::check::xml_text;
  const std::string replacement = "\xef\xbf\xbd";
  EXPECT_EQ(xml_text("a\xef\xbf\xbe"
                     "b\xef\xbf\xbf"),
            "a" + replacement + "b" + replacement);
  EXPECT_EQ(xml_text("\xef\xbf\xbc\xef\xbf\xbd"), "\xef\xbf\xbc\xef\xbf\xbd");
  EXPECT_EQ(xml_text("\xef\xbf"), replacement + replacement);  // cut short
}

// A gradebook's free-text cell that a spreadsheet would run as a formula
// gets one "'" before it; any other stays as it was.
TEST(Escaping, CsvTextIsNeverAFormula) {
  using factor::check::csv_text;
  for (const char* formula :
       {"=HYPERLINK(\"http://x.invalid\",\"me\")", "+1", "-2_3", "@SUM(1+1)", "\tx", "\rx"})
    EXPECT_EQ(csv_text(formula), std::string("'") + formula) << formula;
  for (const char* plain : {"", "alice", "Novak Jan_12345", "a=b", "1-2", "'quoted"})
    EXPECT_EQ(csv_text(plain), plain) << plain;
}

}  // namespace
