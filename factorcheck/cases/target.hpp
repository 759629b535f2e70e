// The two programs that factorcheck checks, by name.
#pragma once

#include <optional>
#include <string_view>

namespace factor::check {

enum class Target { wordfactor, longfactor };

const char* target_name(Target target);
std::optional<Target> target_from_name(std::string_view name);

}  // namespace factor::check
