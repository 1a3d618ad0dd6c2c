#include "Lexer.h"

#include "Spelling.h"

namespace qorvel::text {

Lexer::Lexer(StringRef text, const char *completionPoint)
    : begin_(text.data()),
      end_(text.data() + text.size()),
      cur_(text.data()),
      completionPoint_(completionPoint) {}

const char *Lexer::skipTrivia(const char *p) const {
  while (p != end_) {
    char c = *p;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++p;
    } else if (c == '/' && p + 1 != end_ && p[1] == '/') {
      while (p != end_ && *p != '\n') ++p;
    } else {
      break;
    }
  }
  return p;
}

Token Lexer::fail(const char *start, StringRef message) {
  error_ = message;
  if (cur_ == start && cur_ != end_) ++cur_;
  return make(TokenKind::error, start);
}

Token Lexer::lex() {
  const char *triviaStart = cur_;
  cur_ = skipTrivia(cur_);
  // The completion position may sit in the blanks before a token; it then stands for the token.
  if (completionPoint_ && completionPoint_ >= triviaStart && completionPoint_ <= cur_) {
    cur_ = completionPoint_;
    completionPoint_ = nullptr;
    return make(TokenKind::code_complete, cur_);
  }
  const char *start = cur_;
  if (cur_ == end_) return make(TokenKind::eof, start);
  char c = *cur_++;
  switch (c) {
    case '(':
      return make(TokenKind::l_paren, start);
    case ')':
      return make(TokenKind::r_paren, start);
    case '[':
      return make(TokenKind::l_square, start);
    case ']':
      return make(TokenKind::r_square, start);
    case '{':
      return make(TokenKind::l_brace, start);
    case '}':
      return make(TokenKind::r_brace, start);
    case '<':
      return make(TokenKind::less, start);
    case '>':
      return make(TokenKind::greater, start);
    case ',':
      return make(TokenKind::comma, start);
    case ':':
      return make(TokenKind::colon, start);
    case '=':
      return make(TokenKind::equal, start);
    case '*':
      return make(TokenKind::star, start);
    case '?':
      return make(TokenKind::question, start);
    case '^':
      return make(TokenKind::caret, start);
    case '"':
      return lexString(start);
    case '%':
      return lexIdentifierLike(TokenKind::percent_identifier, start);
    case '@':
      return lexIdentifierLike(TokenKind::at_identifier, start);
    case '#':
      return lexNamespace(TokenKind::hash_identifier, start);
    case '!':
      return lexNamespace(TokenKind::exclamation_identifier, start);
    case '-':
      if (cur_ != end_ && *cur_ == '>') {
        ++cur_;
        return make(TokenKind::arrow, start);
      }
      if (cur_ != end_ && isDigit(*cur_)) return lexNumber(start);
      return fail(start, "expected a digit or '>' after '-'");
    default:
      break;
  }
  if (isDigit(c)) return lexNumber(start);
  if (isIdentifierStart(c)) {
    while (cur_ != end_ && isIdentifierChar(*cur_)) ++cur_;
    return make(TokenKind::bare_identifier, start);
  }
  return fail(start, "unexpected character");
}

Token Lexer::lexIdentifierLike(TokenKind kind, const char *start) {
  while (cur_ != end_ && isIdentifierChar(*cur_)) ++cur_;
  if (cur_ == start + 1)
    return fail(start, kind == TokenKind::percent_identifier ? "expected a value name after '%'"
                                                             : "expected a symbol name after '@'");
  // A use of one of several results: %name#N.
  if (kind == TokenKind::percent_identifier && cur_ != end_ && *cur_ == '#' && cur_ + 1 != end_ &&
      isDigit(cur_[1])) {
    ++cur_;
    while (cur_ != end_ && isDigit(*cur_)) ++cur_;
  }
  return make(kind, start);
}

Token Lexer::lexNamespace(TokenKind kind, const char *start) {
  while (cur_ != end_ && isIdentifierChar(*cur_) && *cur_ != '.') ++cur_;
  if (cur_ == start + 1 || cur_ == end_ || *cur_ != '.')
    return fail(start, kind == TokenKind::hash_identifier
                           ? "expected a dialect namespace and '.' after '#'"
                           : "expected a dialect namespace and '.' after '!'");
  ++cur_;
  return make(kind, start);
}

Token Lexer::lexNumber(const char *start) {
  cur_ = *start == '-' ? start + 1 : start;
  if (end_ - cur_ >= 3 && cur_[0] == '0' && cur_[1] == 'x' && isHexDigit(cur_[2])) {
    cur_ += 2;
    while (cur_ != end_ && isHexDigit(*cur_)) ++cur_;
  } else {
    while (cur_ != end_ && isDigit(*cur_)) ++cur_;
  }
  return make(TokenKind::integer, start);
}

Token Lexer::lexString(const char *start) {
  while (true) {
    if (cur_ == end_ || *cur_ == '\n') {
      error_ = "string is not closed on its line";
      return make(TokenKind::error, start);
    }
    char c = *cur_++;
    if (c == '"') return make(TokenKind::string, start);
    if (c != '\\') continue;
    if (cur_ != end_ && (*cur_ == '"' || *cur_ == '\\')) {
      ++cur_;
    } else if (end_ - cur_ >= 2 && isHexDigit(cur_[0]) && isHexDigit(cur_[1])) {
      cur_ += 2;
    } else {
      error_ = "unknown escape in string: expected \\\", \\\\ or two hex digits";
      const char *escape = cur_ - 1;
      return {TokenKind::error, StringRef(escape, cur_ - escape)};
    }
  }
}

StringRef decodeString(StringRef spelling, std::string &scratch) {
  StringRef body = spelling.substr(1, spelling.size() - 2);
  if (body.find('\\') == StringRef::npos) return body;
  scratch.clear();
  scratch.reserve(body.size());
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\') {
      scratch.push_back(body[i]);
    } else if (body[i + 1] == '"' || body[i + 1] == '\\') {
      scratch.push_back(body[++i]);
    } else {
      scratch.push_back(char(hexValue(body[i + 1]) * 16 + hexValue(body[i + 2])));
      i += 2;
    }
  }
  return scratch;
}

}  // namespace qorvel::text
