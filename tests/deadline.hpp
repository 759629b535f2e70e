// A time limit of its own for a computation that a fault can make endless
// (a gcd whose steps stop shrinking its operands): the computation runs on a
// thread of its own, and when it has not returned in time the test program
// names it and ends at once, rather than hanging until the suite's limit.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <type_traits>
#include <utility>

namespace testing_support {

// Far above what any of the bounded computations takes, even under a
// sanitizer or an emulator (milliseconds natively), and far below the
// suite's limit of 300 s.
inline constexpr std::chrono::seconds kComputationLimit{20};

// Returns compute(), or ends the program with status 1 after writing
// "WHAT: no result within N s" to standard error when compute() has not
// returned within limit. (A runaway thread cannot be stopped, so the program
// cannot go on to the next test.)
template <typename Compute>
std::invoke_result_t<Compute&> within_limit(const char* what, Compute compute,
                                            std::chrono::seconds limit = kComputationLimit) {
  using Result = std::invoke_result_t<Compute&>;
  std::packaged_task<Result()> task(std::move(compute));
  std::future<Result> result = task.get_future();
  std::thread(std::move(task)).detach();
  if (result.wait_for(limit) != std::future_status::ready) {
    std::fprintf(stderr, "%s: no result within %lld s\n", what,
                 static_cast<long long>(limit.count()));
    std::fflush(stderr);
    std::_Exit(1);
  }
  return result.get();
}

}  // namespace testing_support
