// The chart's geometry: a column of names, the bars from one left edge
// scaled to the largest time of the chart, each figure after its bar, a
// legend above.
#include "html_chart.hpp"

#include <algorithm>
#include <cstdio>

#include "html_text.hpp"

namespace factor::check {
namespace {

constexpr int kNameWidth = 170;  // pixels of the names' column
constexpr int kBarsWidth = 400;  // of the longest bar
constexpr int kFigureWidth = 110;
constexpr int kBar = 13;     // height of a bar
constexpr int kGap = 3;      // between the bars of a row
constexpr int kRowGap = 12;  // between rows
constexpr int kLegend = 24;  // height of the legend

struct Series {
  const char* what;
  const char* style;  // the class of its bars
};
constexpr Series kSeries[3] = {{"this solution", "bar-solution"},
                               {"straightforward method", "bar-straightforward"},
                               {"ours", "bar-ours"}};

std::string px(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string legend() {
  std::string text;
  int x = 0;
  for (const Series& s : kSeries) {
    text += "<rect class=\"" + std::string(s.style) + "\" x=\"" + std::to_string(x) +
            "\" y=\"4\" width=\"12\" height=\"12\"/><text x=\"" + std::to_string(x + 17) +
            "\" y=\"14\">" + s.what + "</text>";
    x += 40 + 7 * static_cast<int>(std::string_view(s.what).size());
  }
  return text;
}

// The three bars of row from y down, each scaled by scale pixels a second.
std::string row_bars(const ChartRow& row, int y, double scale) {
  const double values[3] = {row.solution, row.straightforward, row.ours};
  std::string text = "<text x=\"0\" y=\"" + std::to_string(y + kBar + kGap + 10) + "\">" +
                     html_text(row.name) + "</text>";
  for (int k = 0; k < 3; ++k) {
    const int top = y + k * (kBar + kGap);
    const double width = std::max(1.0, values[k] * scale);
    const bool early = k == 0 && !row.early.empty();
    const std::string figure = (k == 0 && row.at_least ? "&gt;= " : "") +
                               seconds_figure(values[k]) +
                               (early ? " (" + html_text(row.early) + ")" : "");
    text += "<rect class=\"" + std::string(kSeries[k].style) + (early ? " bar-early" : "") +
            "\" x=\"" + std::to_string(kNameWidth) + "\" y=\"" + std::to_string(top) +
            "\" width=\"" + px(width) + "\" height=\"" + std::to_string(kBar) + "\"><title>" +
            kSeries[k].what + ": " + figure + "</title></rect>";
    text += "<text x=\"" + px(kNameWidth + width + 6) + "\" y=\"" + std::to_string(top + 11) +
            "\">" + figure + "</text>";
  }
  return text;
}

}  // namespace

std::string seconds_figure(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, seconds < 0.1 ? "%.1f ms" : "%.2f s",
                seconds < 0.1 ? seconds * 1e3 : seconds);
  return text;
}

std::string times_chart(const std::vector<ChartRow>& rows) {
  if (rows.empty()) return "";
  double most = 0;
  for (const ChartRow& r : rows) most = std::max({most, r.solution, r.straightforward, r.ours});
  const double scale = most > 0 ? kBarsWidth / most : 0;
  const int row_height = 3 * kBar + 2 * kGap + kRowGap;
  const int height = kLegend + static_cast<int>(rows.size()) * row_height;
  const int width = kNameWidth + kBarsWidth + kFigureWidth;
  std::string text = "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                     std::to_string(width) + "\" height=\"" + std::to_string(height) +
                     "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
                     "\" role=\"img\"><title>CPU time on the large instances: this solution, "
                     "the straightforward method and ours</title>" +
                     legend();
  for (std::size_t i = 0; i < rows.size(); ++i)
    text += row_bars(rows[i], kLegend + static_cast<int>(i) * row_height, scale);
  return text + "</svg>";
}

}  // namespace factor::check
