// Words of a command line as a POSIX shell reads them back: the repeat
// lines of the reports are pasted into a terminal, so that a path with a
// blank or a shell metacharacter must come back as the one word it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace factor::check {

// word as the shell reads it back unchanged: bare when it holds only
// [A-Za-z0-9_@%+=:,./-] (and is not empty); in $'...' (POSIX 2024, bash,
// zsh, ksh; not dash 0.5.12) when it holds what terminal_text would change
// (a control byte, invalid UTF-8, an unseen code point), each such byte an
// escape, so that the result holds only what a terminal shows as itself;
// else in single quotes, each quote inside as '\''.
std::string shell_word(std::string_view word);

// The words, each as shell_word gives it, joined by single blanks.
std::string shell_command(const std::vector<std::string>& words);

}  // namespace factor::check
