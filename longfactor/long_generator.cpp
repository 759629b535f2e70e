// Rejection sampling of smooth random numbers, with the progress trail.
#include "long_generator.hpp"

#include <array>

#include "smoothness.hpp"
#include "texts.hpp"

namespace factor {

void generate_long(RandomSource& random, std::FILE* out, std::FILE* err) {
  static constexpr char kDigits[] = "0123456789";
  const int numbers = random.draw() % 5 + 1;
  std::fprintf(err, kTrailAnnouncementFormat, numbers, numbers == 1 ? kTrailNumber : kTrailNumbers);
  // The candidate, cleared before every attempt: at most 98 digits and a NUL.
  std::array<char, 101> candidate{};
  for (int i = 0; i < numbers; ++i) {
    for (;;) {
      candidate.fill('\0');
      const int length = random.draw() % 87 + 12;
      candidate[0] = kDigits[1 + random.draw() % 9];
      for (int k = 1; k < length; ++k)
        candidate[static_cast<std::size_t>(k)] = kDigits[random.draw() % 10];
      std::fputc(kTrailAttempt, err);
      std::fflush(err);
      if (accepts(candidate.data())) break;
    }
    std::fputs(candidate.data(), out);
    std::fputc('\n', out);
    std::fprintf(err, "%d", i + 1);
    std::fflush(err);
  }
  std::fputc('\n', err);
  std::fputs(kTerminatorLine, out);
}

}  // namespace factor
