// What the front end runs as wordfactor: its texts and its two entry points.
#pragma once

#include "front_end.hpp"

namespace factor {

const ProgramInfo& word_program();

}  // namespace factor
