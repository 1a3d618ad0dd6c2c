// The character rules of the text form, shared by the lexer and the printers so that what one
// writes the other reads.
#ifndef QORVEL_TEXT_SPELLING_H
#define QORVEL_TEXT_SPELLING_H

#include "tavrin/raw_ostream.h"

namespace qorvel::text {

constexpr bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr int hexValue(char c) {
  return isDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10;
}

/// A bare identifier begins with a letter or '_' and goes on with letters, digits, '_', '.'
/// and '$'.
constexpr bool isIdentifierStart(char c) { return isLetter(c) || c == '_'; }
namespace detail {
// The lexer asks this for every character of every name, so it is a table.
struct IdentifierChars {
  bool table[256] = {};
  constexpr IdentifierChars() {
    for (int c = 0; c < 256; ++c)
      table[c] = isLetter(char(c)) || isDigit(char(c)) || c == '_' || c == '.' || c == '$';
  }
};
inline constexpr IdentifierChars kIdentifierChars;
}  // namespace detail
constexpr bool isIdentifierChar(char c) {
  return detail::kIdentifierChars.table[static_cast<unsigned char>(c)];
}
inline bool isBareIdentifier(tavrin::StringRef text) {
  if (text.empty() || !isIdentifierStart(text.front())) return false;
  for (char c : text)
    if (!isIdentifierChar(c)) return false;
  return true;
}

/// Inside a string, every byte but these is written as a backslash and two hex digits.
constexpr bool isPlainStringChar(char c) { return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\'; }

/// Writes the bytes as a string: quoted, with `"` and `\` escaped by a backslash and every byte
/// outside printable ASCII as a backslash and two hex digits.
inline void printQuoted(tavrin::raw_ostream &os, tavrin::StringRef text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  os << '"';
  // Runs of plain bytes go out whole.
  size_t plainFrom = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (isPlainStringChar(c)) continue;
    os << text.substr(plainFrom, i - plainFrom);
    plainFrom = i + 1;
    if (c == '"' || c == '\\') {
      os << '\\' << c;
    } else {
      unsigned char byte = static_cast<unsigned char>(c);
      os << '\\' << kHex[byte >> 4] << kHex[byte & 15];
    }
  }
  os << text.substr(plainFrom) << '"';
}

/// Writes a name of a dictionary entry: bare when it is an identifier, else quoted.
inline void printName(tavrin::raw_ostream &os, tavrin::StringRef name) {
  if (isBareIdentifier(name))
    os << name;
  else
    printQuoted(os, name);
}

}  // namespace qorvel::text

#endif
