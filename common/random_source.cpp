// The production random source: the C library's rand().
#include "random_source.hpp"

#include <cstdlib>

namespace factor {

int CLibraryRandom::draw() { return std::rand(); }

}  // namespace factor
