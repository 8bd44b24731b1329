/*
 * Quotes a text for a message, cutting it first and escaping after, so `most` counts bytes of the
 * text, not characters of the output.
 */
#include "plot/analysis/shown_text.h"

namespace analysis {

std::string shown(std::string_view text, std::size_t most) {
  const std::string_view part = text.substr(0, most);
  const char mark = part.find('\'') != std::string_view::npos && part.find('"') == std::string_view::npos ? '"' : '\'';
  static constexpr char hex[] = "0123456789abcdef";
  std::string out(1, mark);
  for (const char c : part) {
    // Unsigned, so that the shift below gives an index from 0 to 15: byte 0xcf becomes \\xcf, with
    // digits 12 and 15.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == mark) {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte >= 0x7f) {
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    } else {
      out += c;
    }
  }
  out += mark;
  if (part.size() < text.size()) out += "… (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace analysis
