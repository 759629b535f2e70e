// A random source that replays a fixed list of draws and counts them.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "random_source.hpp"

namespace testing_support {

class ScriptedRandom final : public factor::RandomSource {
 public:
  explicit ScriptedRandom(std::vector<int> draws) : draws_(std::move(draws)) {}
  int draw() override {
    if (taken_ == draws_.size()) throw std::out_of_range("more draws than scripted");
    return draws_[taken_++];
  }
  std::size_t taken() const { return taken_; }

 private:
  std::vector<int> draws_;
  std::size_t taken_ = 0;
};

}  // namespace testing_support
