// The one cleaning of submission-controlled text for terminals and text
// files: a walk over the text's sequences, each kept when it shows as
// itself, else written in the escapes of visible().
#include "terminal_text.hpp"

#include <cstdio>

#include "utf8.hpp"

namespace factor::check {
namespace {

// text with every sequence that shown_length refuses escaped, but for the
// line feeds and tabs when lines is set.
std::string cleaned(std::string_view text, bool lines) {
  std::string shown;
  shown.reserve(text.size());
  // Invariant: shown is text[0, i) cleaned, and i is at the start of a sequence.
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (const std::size_t length = shown_length(text, i); length != 0) {
      shown += text.substr(i, length);
      i += length;
      continue;
    }
    const std::size_t valid = utf8_length(text, i);
    char escape[12];
    if (lines && (c == '\n' || c == '\t')) {
      escape[0] = c, escape[1] = '\0';
    } else if (c == '\r' || c == '\t' || c == '\n') {
      std::snprintf(escape, sizeof escape, "\\%c", c == '\r' ? 'r' : c == '\t' ? 't' : 'n');
    } else if (valid > 1) {  // an unseen code point
      const unsigned code = code_point(text, i, valid);
      std::snprintf(escape, sizeof escape, code > 0xffff ? "\\U%08x" : "\\u%04x", code);
    } else {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
    }
    shown += escape;
    i += valid > 1 ? valid : 1;
  }
  return shown;
}

}  // namespace

std::size_t shown_length(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80) return byte >= 0x20 && byte < 0x7f ? 1 : 0;
  const std::size_t length = utf8_length(text, at);
  return length > 1 && !unseen(code_point(text, at, length)) ? length : 0;
}

std::string terminal_text(std::string_view text) { return cleaned(text, false); }

std::string terminal_lines(std::string_view text) { return cleaned(text, true); }

}  // namespace factor::check
