// Splits text into tokens. Tokens are views of the text; nothing is copied.
#ifndef QORVEL_TEXT_LEXER_H
#define QORVEL_TEXT_LEXER_H

#include <cstdint>
#include <cstring>
#include <string>

#include "Spelling.h"
#include "tavrin/ADT.h"

namespace qorvel::text {

using tavrin::StringRef;

enum class TokenKind : uint8_t {
  eof,
  error,          // the lexer's message says what is wrong
  code_complete,  // the completion position
  bare_identifier,
  percent_identifier,      // %name, or %name#N
  at_identifier,           // @name
  hash_identifier,         // #namespace. (up to and with the dot)
  exclamation_identifier,  // !namespace.
  integer,                 // decimal or 0x hex, with an optional leading '-'
  string,                  // with its quotes, escapes checked but not decoded
  // Punctuation from here to the end; a kind from here on in the start table is a token of one
  // byte.
  caret,
  l_paren,
  r_paren,
  l_square,
  r_square,
  l_brace,
  r_brace,
  less,
  greater,
  comma,
  colon,
  equal,
  arrow,
  star,
  question,
};

struct Token {
  TokenKind kind = TokenKind::eof;
  StringRef spelling;
  bool is(TokenKind k) const { return kind == k; }
  const char *begin() const { return spelling.data(); }
  const char *end() const { return spelling.data() + spelling.size(); }
};

namespace detail {
// What kind of token a byte begins, where the byte alone tells: the one-byte tokens, the bare
// identifiers and the value names; eof for the rest, which need a closer look.
struct StartKinds {
  TokenKind table[256] = {};
  constexpr StartKinds() {
    for (int c = 0; c < 256; ++c)
      if (isIdentifierStart(char(c))) table[c] = TokenKind::bare_identifier;
    table[int('%')] = TokenKind::percent_identifier;
    table[int('(')] = TokenKind::l_paren;
    table[int(')')] = TokenKind::r_paren;
    table[int('[')] = TokenKind::l_square;
    table[int(']')] = TokenKind::r_square;
    table[int('{')] = TokenKind::l_brace;
    table[int('}')] = TokenKind::r_brace;
    table[int('<')] = TokenKind::less;
    table[int('>')] = TokenKind::greater;
    table[int(',')] = TokenKind::comma;
    table[int(':')] = TokenKind::colon;
    table[int('=')] = TokenKind::equal;
    table[int('*')] = TokenKind::star;
    table[int('?')] = TokenKind::question;
    table[int('^')] = TokenKind::caret;
  }
};
inline constexpr StartKinds kStartKinds;
// The blanks between tokens, asked for every byte of them: a table, like the name characters.
struct Blanks {
  bool table[256] = {};
  constexpr Blanks() {
    for (char c : {' ', '\n', '\t', '\r'}) table[static_cast<unsigned char>(c)] = true;
  }
};
inline constexpr Blanks kBlanks;
}  // namespace detail

class Lexer {
 public:
  /// `completionPoint` may be null; a token that starts there is a code_complete token, once.
  Lexer(StringRef text, const char *completionPoint);

  /// Reads the next token into `token`.
  void lex(Token &token);
  /// Lexing goes on from `pointer`, which must lie in the text.
  void resetPointer(const char *pointer) { cur_ = pointer; }
  /// The first character at or after `pointer` that is neither white space nor in a comment.
  const char *skipTrivia(const char *pointer) const;
  const char *bufferEnd() const { return end_; }
  /// What is wrong with the last error token.
  StringRef errorMessage() const { return error_; }

 private:
  static bool isBlank(char c) { return detail::kBlanks.table[static_cast<unsigned char>(c)]; }
  const char *skipBlanks(const char *pointer) const {
    if (pointer >= trailingBlanks_) return end_;
    // A byte that is no blank comes before the trailing ones and ends the run.
    while (isBlank(*pointer)) ++pointer;
    return pointer;
  }
  /// The end of the run of name characters that begins at `p`. `kNearEnd`: whether the run may
  /// reach the end of the text, which `p` may then be at.
  template <bool kNearEnd>
  const char *scanName(const char *p) const {
    while ((!kNearEnd || p != end_) && isIdentifierChar(*p)) ++p;
    return p;
  }
  /// Where the fast path of lex() stops: the first blank before the last word of the text, or
  /// the blanks in front of the completion point when that is earlier.
  const char *fastEnd() const;
  /// Ends the token at `end`, where lexing goes on.
  void make(Token &token, TokenKind kind, const char *start, const char *end) {
    cur_ = end;
    token.kind = kind;
    token.spelling = StringRef(start, size_t(end - start));
  }
  void fail(Token &token, const char *start, const char *end, StringRef message);
  /// Fails at a byte that begins no token, naming it. Out of line (and not cold, which would
  /// split lexOther), so that lexOther's common paths save no registers for it.
  [[gnu::noinline]] void failUnexpected(Token &token, const char *start);
  // The tokens that begin at or after fastEnd_, or after a comment: kept apart so that the
  // common path saves no registers for them.
  [[gnu::noinline]] void lexCarefully(Token &token);
  /// Reads the token that begins at `start`, a byte that is no blank.
  template <bool kNearEnd>
  void lexAt(Token &token, const char *start);
  void lexOther(Token &token, const char *start);
  template <bool kNearEnd>
  void lexIdentifierLike(Token &token, TokenKind kind, const char *start);
  void lexNamespace(Token &token, TokenKind kind, const char *start);
  void lexNumber(Token &token, const char *start);
  void lexString(Token &token, const char *start);

  const char *begin_;
  const char *end_;
  const char *cur_;
  const char *completionPoint_;
  const char *trailingBlanks_;  // where the blanks that end the text begin
  // From before this, a run of blanks or of name characters ends before it, and so inside the
  // text, and the completion point lies past the blanks that follow: the fast path of lex()
  // looks for neither the end nor the completion point.
  const char *fastEnd_;
  StringRef error_;
  std::string errorText_;  // the text of an error message that names what it found
};

/// Finds the lines and columns of places in a text, both counted from 1 and the column in bytes,
/// for places asked for mostly in the order of the text. A place behind the last one asked for
/// costs the text between them and the start of its line, never a count from the start of the
/// text. A text may hold more than 2^32 of either.
class LineCounter {
 public:
  explicit LineCounter(StringRef text) : begin_(text.data()), pos_(begin_), lineStart_(begin_) {}
  struct Position {
    uint64_t line, column;
  };
  /// The position of `p`, which lies in the text or at its end.
  Position positionOf(const char *p) {
    if (p < lineStart_) moveBackTo(p);
    if (p > pos_) {
      while (const void *newline = std::memchr(pos_, '\n', size_t(p - pos_))) {
        ++line_;
        pos_ = lineStart_ = static_cast<const char *>(newline) + 1;
      }
      pos_ = p;
    }
    return {line_, uint64_t(p - lineStart_) + 1};
  }

 private:
  /// Counts back to `p`, which lies on a line before the counter's.
  [[gnu::noinline]] void moveBackTo(const char *p) {
    for (const char *q = p; const void *newline = std::memchr(q, '\n', size_t(lineStart_ - q));) {
      --line_;
      q = static_cast<const char *>(newline) + 1;
    }
    const void *before = memrchr(begin_, '\n', size_t(p - begin_));
    lineStart_ = before ? static_cast<const char *>(before) + 1 : begin_;
    pos_ = p;
  }
  const char *begin_;
  const char *pos_;        // where counting stopped: no line break lies in [lineStart_, pos_)
  const char *lineStart_;  // the start of the line that holds `pos_`
  uint64_t line_ = 1;
};

/// Whether a string token holds an escape.
inline bool hasEscape(StringRef spelling) {
  return std::memchr(spelling.data(), '\\', spelling.size()) != nullptr;
}
/// The decoded bytes of a string token: a view of the text when it has no escapes, else the
/// bytes written into `scratch`.
StringRef decodeString(StringRef spelling, std::string &scratch);

}  // namespace qorvel::text

#endif
