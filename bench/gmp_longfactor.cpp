// The GMP peer of longfactor's solver as a whole program: the same input
// and the same bytes out (GmpFactorizer in gmp_peer.hpp), for timing the
// two side by side and for checking very long lines.
#include <cstdio>
#include <string>

#include "gmp_peer.hpp"

int main() {
  peer::GmpFactorizer factorizer;
  std::string line;
  std::string report;
  for (;;) {
    line.clear();
    int c;
    while ((c = getc_unlocked(stdin)) >= '0' && c <= '9') line.push_back(static_cast<char>(c));
    if (c != '\n' || line.empty()) {
      std::fputs("Error: Chybny vstup!\n", stderr);
      return 100;
    }
    if (line.find_first_not_of('0') == std::string::npos) return 0;
    report.clear();
    factorizer.report(line, report);
    std::fwrite(report.data(), 1, report.size(), stdout);
  }
}
