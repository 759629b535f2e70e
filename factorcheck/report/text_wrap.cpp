// Wrapping a text to a width: prose at its blanks, a command line only at
// blanks outside its shell quotes (shell_words' quoting), counting code
// points as columns.
#include "text_wrap.hpp"

#include <algorithm>

namespace factor::check {
namespace {

// The bytes of the first n code points of text.
std::size_t prefix_bytes(std::string_view text, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xc0) != 0x80 && seen++ == n) break;
  }
  return at;
}

// The end of the shell word that starts at text[at]: the first blank
// outside quotes ('...', $'...', a backslash's next byte), or text's end.
std::size_t shell_word_end(std::string_view text, std::size_t at) {
  char quote = 0;  // 0 outside quotes, '\'' in '...', '$' in $'...'
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (quote == '\'' || (quote == '$' && c != '\\')) {
      if (c == '\'') quote = 0;
    } else if (c == '\\') {
      ++at;  // the escaped byte, outside quotes or in $'...'
    } else if (c == '\'') {
      quote = at > 0 && text[at - 1] == '$' ? '$' : '\'';
    } else if (c == ' ') {
      break;
    }
  }
  return std::min(at, text.size());
}

}  // namespace

std::size_t columns(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  }));
}

std::vector<std::string> wrapped(std::string_view text, const std::string& first_indent,
                                 const std::string& next_indent, std::size_t width, Wrap wrap) {
  std::vector<std::string> lines;
  std::string line = first_indent;
  bool bare = true;  // nothing on line after its indent
  // A command's lines but its last end in " \\", so that pasted whole they
  // are one command: room for it is kept on every line.
  const std::string go_on = wrap == Wrap::command ? " \\" : "";
  width = width > go_on.size() ? width - go_on.size() : 1;
  // Invariant: every line in lines, and line, take at most width columns
  // (then go_on), but for a command's word longer than a line, alone on
  // its line.
  for (std::size_t at = text.find_first_not_of(' '); at != std::string_view::npos;
       at = text.find_first_not_of(' ', at)) {
    const std::size_t end = wrap == Wrap::command ? shell_word_end(text, at)
                                                  : std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end;
    while (!word.empty()) {
      const std::size_t used = columns(line) + (bare ? 0 : 1);
      if (used + columns(word) <= width || (bare && wrap == Wrap::command)) {
        line += bare ? "" : " ";
        line += word;
        bare = false;
        break;
      }
      if (bare) {  // too long for any line: as much as fits here
        const std::size_t cut = prefix_bytes(word, width > used ? width - used : 1);
        line += word.substr(0, cut);
        word.remove_prefix(cut);
      }
      lines.push_back(line + go_on);
      line = next_indent;
      bare = true;
    }
  }
  if (!bare || lines.empty()) lines.push_back(line);
  return lines;
}

void print_lines(std::FILE* out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::fprintf(out, "%s\n", line.c_str());
}

}  // namespace factor::check
