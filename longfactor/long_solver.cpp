// The long solver loop: read a line, report it, until a zero line or an
// invalid one.
#include "long_solver.hpp"

#include <string>
#include <vector>

#include "decimal_number.hpp"
#include "long_trial_division.hpp"
#include "report.hpp"
#include "texts.hpp"

namespace factor {

int solve_long(std::FILE* in, OutputStream& out, std::FILE* err) {
  DecimalNumber number;
  std::vector<PrimePower> factors;
  std::string digits;
  std::string report;
  for (;;) {
    if (number.read(in, err) != 0) return kStatusInvalidInput;
    if (number.zero()) return kStatusSuccess;
    digits.clear();
    number.append_digits(digits);
    report.clear();
    append_header(report, digits);
    factors.clear();
    std::string cofactor_digits;
    if (!number.is_one()) {
      const Natural cofactor = trial_divide_long(Natural::from_decimal(number), factors);
      if (cofactor.size() > 1 || cofactor.low() > 1) {
        // Without any division the cofactor is the number as typed.
        cofactor_digits = factors.empty() ? digits : cofactor.to_decimal();
      }
    }
    append_factor_line(report, factors, cofactor_digits);
    out.write(report);
  }
}

}  // namespace factor
