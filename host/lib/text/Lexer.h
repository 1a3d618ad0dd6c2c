// Splits text into tokens. Tokens are views of the text; nothing is copied.
#ifndef QORVEL_TEXT_LEXER_H
#define QORVEL_TEXT_LEXER_H

#include <cstdint>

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

class Lexer {
 public:
  /// `completionPoint` may be null; a token that starts there is a code_complete token, once.
  Lexer(StringRef text, const char *completionPoint);

  Token lex();
  /// Lexing goes on from `pointer`, which must lie in the text.
  void resetPointer(const char *pointer) { cur_ = pointer; }
  /// The first character at or after `pointer` that is neither white space nor in a comment.
  const char *skipTrivia(const char *pointer) const;
  const char *bufferEnd() const { return end_; }
  /// What is wrong with the last error token.
  StringRef errorMessage() const { return error_; }

 private:
  Token make(TokenKind kind, const char *start) { return {kind, StringRef(start, cur_ - start)}; }
  Token fail(const char *start, StringRef message);
  Token lexIdentifierLike(TokenKind kind, const char *start);
  Token lexNamespace(TokenKind kind, const char *start);
  Token lexNumber(const char *start);
  Token lexString(const char *start);

  const char *begin_;
  const char *end_;
  const char *cur_;
  const char *completionPoint_;
  StringRef error_;
};

/// The decoded bytes of a string token: a view of the text when it has no escapes, else the
/// bytes written into `scratch`.
StringRef decodeString(StringRef spelling, std::string &scratch);

}  // namespace qorvel::text

#endif
