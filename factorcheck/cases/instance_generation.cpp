// Generation into memory with rand seeded by the caller's seed.
#include "instance_generation.hpp"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "long_generator.hpp"
#include "random_source.hpp"
#include "word_generator.hpp"

namespace factor::check {

// Seeds rand, runs the target's generator on a memory stream and returns the text it wrote. The
// seeding comes directly before the generator's draws.
std::string generate_instance(Target target, unsigned seed) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  std::FILE* trail = std::fopen("/dev/null", "w");
  if (out == nullptr || trail == nullptr) throw std::runtime_error("cannot open a memory stream");
  std::srand(seed);
  CLibraryRandom random;
  if (target == Target::wordfactor) {
    generate_words(random, out);
  } else {
    generate_long(random, out, trail);
  }
  std::fclose(trail);
  // Closing flushes the stream and settles text and size, so it comes before the copy; the buffer
  // is malloc'd, hence the free.
  std::fclose(out);
  std::string instance(text, size);
  std::free(text);
  return instance;
}

}  // namespace factor::check
