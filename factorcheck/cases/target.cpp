// The programs' names.
#include "target.hpp"

namespace factor::check {

// Maps a program to its name and back; names match exactly, case included, and an unknown one
// gives nullopt.
const char* target_name(Target target) {
  return target == Target::wordfactor ? "wordfactor" : "longfactor";
}

std::optional<Target> target_from_name(std::string_view name) {
  if (name == "wordfactor") return Target::wordfactor;
  if (name == "longfactor") return Target::longfactor;
  return std::nullopt;
}

}  // namespace factor::check
