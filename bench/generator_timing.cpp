// The long generator against the plain model of the straightforward generator,
// seeded alike: for each seed both write their instance and trail to
// temporary files, which must be identical, and their times are printed.
//
// Usage: generator_timing [SEEDS [PLAIN_SEEDS]]   (defaults 20 and 3)
// The plain model takes about a minute per instance, so it runs on the
// first PLAIN_SEEDS seeds only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "long_generator.hpp"
#include "plain_long_model.hpp"
#include "random_source.hpp"

namespace {

std::string contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

template <typename Generate>
double timed_run(unsigned seed, Generate generate, std::string& out, std::string& err) {
  std::FILE* o = std::tmpfile();
  std::FILE* e = std::tmpfile();
  std::srand(seed);
  factor::CLibraryRandom random;
  const auto start = std::chrono::steady_clock::now();
  generate(random, o, e);
  const auto stop = std::chrono::steady_clock::now();
  out = contents(o);
  err = contents(e);
  return std::chrono::duration<double, std::milli>(stop - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int seeds = argc > 1 ? std::atoi(argv[1]) : 20;
  const int plain_seeds = argc > 2 ? std::atoi(argv[2]) : 3;
  std::vector<double> fast_times, plain_times, ratios;
  int mismatches = 0;
  {
    // One untimed run first: the first touch of the prime tables and the
    // clock's ramp-up are not part of any seed's time.
    std::string out, err;
    timed_run(1, factor::generate_long, out, err);
  }
  for (int s = 1; s <= seeds; ++s) {
    const auto seed = static_cast<unsigned>(s) * 2654435761u;
    std::string fast_out, fast_err;
    const double fast = timed_run(seed, factor::generate_long, fast_out, fast_err);
    fast_times.push_back(fast);
    std::printf("seed %10u  fast %9.2f ms  attempts %4zu", seed, fast,
                static_cast<std::size_t>(std::count(fast_err.begin(), fast_err.end(), '.')));
    if (s <= plain_seeds) {
      std::string plain_out, plain_err;
      const double plain = timed_run(
          seed,
          [](factor::RandomSource& r, std::FILE* o, std::FILE* e) {
            model::generate_long(r, o, e);
          },
          plain_out, plain_err);
      plain_times.push_back(plain);
      ratios.push_back(plain / fast);
      const bool same = plain_out == fast_out && plain_err == fast_err;
      mismatches += same ? 0 : 1;
      std::printf("  plain %10.1f ms  ratio %8.0f  %s", plain, plain / fast,
                  same ? "identical" : "DIFFERENT");
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  std::printf("median fast %.2f ms over %d seeds", median(fast_times), seeds);
  if (!plain_times.empty()) {
    std::printf("; median plain %.1f ms, median ratio %.0f over %zu seeds", median(plain_times),
                median(ratios), plain_times.size());
  }
  std::printf("\n");
  return mismatches == 0 ? 0 : 1;
}
