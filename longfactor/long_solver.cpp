// The long solver loop: read a line, report it, until a zero line or an
// invalid one. The typed digits go straight to the header and to the long
// kernels' one entry point, which gives back the factors and the cofactor's
// digits.
#include "long_solver.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "decimal_number.hpp"
#include "long_factorization.hpp"
#include "report.hpp"
#include "texts.hpp"

namespace factor {

int solve_long(std::FILE* in, OutputStream& out, std::FILE* err) {
  DecimalNumber number;
  std::vector<PrimePower> factors;
  std::string report;
  std::string cofactor_text;
  for (;;) {
    if (number.read(in, err) != 0) return kStatusInvalidInput;
    if (number.zero()) return kStatusSuccess;
    report.clear();
    append_header(report, number.digits());
    factors.clear();
    std::string_view cofactor_digits;
    if (!number.is_one() && trial_divide_decimal(number.digits(), factors, cofactor_text)) {
      // Without any division the cofactor is the number as typed.
      cofactor_digits = factors.empty() ? number.digits() : std::string_view(cofactor_text);
    }
    append_factor_line(report, factors, cofactor_digits);
    out.write(report);
  }
}

}  // namespace factor
