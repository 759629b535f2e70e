// POSIX-shell quoting: single quotes, in which no byte is special but the
// quote itself, which is closed, escaped and opened again ('\''); a word
// that holds what a terminal must not receive raw in dollar-single quotes,
// those bytes as escapes that the shell turns back into them.
#include "shell_words.hpp"

#include <cstdio>

#include "terminal_text.hpp"

namespace factor::check {
namespace {

bool bare(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

// word in $'...': each sequence that shown_length refuses as three octal
// digits a byte (\ooo, which no digit after it can lengthen; \xHH could
// be), \n, \t, \r as themselves, and a backslash or quote escaped.
std::string dollar_quoted(std::string_view word) {
  std::string quoted = "$'";
  // Invariant: quoted holds word[0, i) and i starts a sequence.
  for (std::size_t i = 0; i < word.size();) {
    const char c = word[i];
    if (c == '\\' || c == '\'') {
      quoted += '\\';
      quoted += c;
      ++i;
    } else if (const std::size_t length = shown_length(word, i); length != 0) {
      quoted += word.substr(i, length);
      i += length;
    } else if (c == '\n' || c == '\t' || c == '\r') {
      quoted += c == '\n' ? "\\n" : c == '\t' ? "\\t" : "\\r";
      ++i;
    } else {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
      quoted += octal;
      ++i;
    }
  }
  return quoted + '\'';
}

}  // namespace

std::string shell_word(std::string_view word) {
  bool plain = !word.empty();
  for (const char c : word) plain = plain && bare(c);
  if (plain) return std::string(word);
  if (terminal_text(word) != word) return dollar_quoted(word);
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string shell_command(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line += shell_word(word);
  }
  return line;
}

}  // namespace factor::check
