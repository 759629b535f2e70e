// What the front end runs as longfactor: its texts and its two entry points.
#pragma once

#include "front_end.hpp"

namespace factor {

const ProgramInfo& long_program();

}  // namespace factor
