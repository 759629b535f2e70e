// The long solver loop: read a line, report it, until a zero line or an
// invalid one. The typed digits go straight to the header and, once, to the
// binary number that trial division works on.
#include "long_solver.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "decimal_number.hpp"
#include "long_trial_division.hpp"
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
    if (!number.is_one()) {
      const Natural cofactor = trial_divide_long(Natural::from_digits(number.digits()), factors);
      if (cofactor.size() > 1 || cofactor.low() > 1) {
        // Without any division the cofactor is the number as typed.
        if (factors.empty()) {
          cofactor_digits = number.digits();
        } else {
          cofactor_text = cofactor.to_decimal();
          cofactor_digits = cofactor_text;
        }
      }
    }
    append_factor_line(report, factors, cofactor_digits);
    out.write(report);
  }
}

}  // namespace factor
