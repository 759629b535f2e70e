// The source of random draws that the generators take as a parameter, so
// that tests can replay exact draw sequences.
#pragma once

namespace factor {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // One draw: a non-negative int.
  virtual int draw() = 0;
};

// The C library's rand(), seeded by the front end.
class CLibraryRandom final : public RandomSource {
 public:
  int draw() override;
};

}  // namespace factor
