#include "Lexer.h"

#include <algorithm>
#include <cstring>

#include "Spelling.h"
#include "qorvel/Diagnostics.h"

namespace qorvel::text {

Lexer::Lexer(StringRef text, const char *completionPoint)
    : begin_(text.data()),
      end_(text.data() + text.size()),
      cur_(text.data()),
      completionPoint_(completionPoint),
      trailingBlanks_(end_) {
  while (trailingBlanks_ != begin_ && isBlank(trailingBlanks_[-1])) --trailingBlanks_;
  // A position outside the text stands for no token.
  if (completionPoint_ < begin_ || completionPoint_ > end_) completionPoint_ = nullptr;
  fastEnd_ = fastEnd();
}

const char *Lexer::fastEnd() const {
  const char *p = trailingBlanks_;
  while (p != begin_ && !isBlank(p[-1])) --p;
  while (p != begin_ && isBlank(p[-1])) --p;
  if (completionPoint_) {
    const char *blanks = completionPoint_;
    while (blanks != begin_ && isBlank(blanks[-1])) --blanks;
    p = std::min(p, blanks);
  }
  return p;
}

const char *Lexer::skipTrivia(const char *p) const {
  for (p = skipBlanks(p); end_ - p >= 2 && p[0] == '/' && p[1] == '/'; p = skipBlanks(p)) {
    const void *newline = std::memchr(p, '\n', size_t(end_ - p));
    p = newline ? static_cast<const char *>(newline) : end_;
  }
  return p;
}

void Lexer::fail(Token &token, const char *start, const char *end, StringRef message) {
  error_ = message;
  make(token, TokenKind::error, start, end);
}

// Every token passes here, and most take the fast path: before fastEnd_, the blanks and a name
// end inside the text, so that they are read without a look at where the text ends, and no
// token there stands for the completion point.
void Lexer::lex(Token &token) {
  const char *start = cur_;
  if (start >= fastEnd_) [[unlikely]]
    return lexCarefully(token);
  while (isBlank(*start)) ++start;
  lexAt<false>(token, start);
}

void Lexer::lexCarefully(Token &token) {
  const char *start = skipTrivia(cur_);
  if (completionPoint_) {
    // The completion position may sit in the blanks before a token; it then stands for the
    // token. Once lexing has passed it, inside a token, it stands for none.
    bool here = completionPoint_ >= cur_ && completionPoint_ <= start;
    if (here) make(token, TokenKind::code_complete, completionPoint_, completionPoint_);
    if (here || completionPoint_ < cur_) {
      completionPoint_ = nullptr;
      fastEnd_ = fastEnd();
    }
    if (here) return;
  }
  if (start == end_) return make(token, TokenKind::eof, start, start);
  lexAt<true>(token, start);
}

// The common tokens (punctuation, bare identifiers and value names) are made in the fewest
// steps, with the position in a register until the end.
template <bool kNearEnd>
inline void Lexer::lexAt(Token &token, const char *start) {
  TokenKind kind = detail::kStartKinds.table[static_cast<unsigned char>(*start)];
  if (kind >= TokenKind::caret) return make(token, kind, start, start + 1);
  if (kind == TokenKind::percent_identifier)
    return lexIdentifierLike<kNearEnd>(token, TokenKind::percent_identifier, start);
  if (kind == TokenKind::bare_identifier)
    return make(token, TokenKind::bare_identifier, start, scanName<kNearEnd>(start + 1));
  lexOther(token, start);
}

void Lexer::lexOther(Token &token, const char *start) {
  const char *next = start + 1;
  switch (*start) {
    case '/':
      if (next != end_ && *next == '/') {
        cur_ = start;
        return lexCarefully(token);
      }
      break;
    case '"':
      return lexString(token, start);
    case '@':
      return lexIdentifierLike<true>(token, TokenKind::at_identifier, start);
    case '#':
      return lexNamespace(token, TokenKind::hash_identifier, start);
    case '!':
      return lexNamespace(token, TokenKind::exclamation_identifier, start);
    case '-':
      if (next != end_ && *next == '>') return make(token, TokenKind::arrow, start, next + 1);
      if (next != end_ && isDigit(*next)) return lexNumber(token, start);
      return fail(token, start, next, "expected a digit or '>' after '-'");
    default:
      if (isDigit(*start)) return lexNumber(token, start);
      break;
  }
  failUnexpected(token, start);
}

void Lexer::failUnexpected(Token &token, const char *start) {
  errorText_ = "unexpected character '" + shownText(StringRef(start, 1)) + "'";
  // A byte-order mark is invisible in most editors: say what the bytes are.
  StringRef text(start, size_t(end_ - start));
  if (start == begin_ && text.starts_with("\xEF\xBB\xBF"))
    errorText_ += ": the text begins with a UTF-8 byte-order mark, which it may not hold";
  else if (start == begin_ && (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")))
    errorText_ += ": the text begins with a UTF-16 byte-order mark, but must be UTF-8";
  fail(token, start, start + 1, errorText_);
}

template <bool kNearEnd>
inline void Lexer::lexIdentifierLike(Token &token, TokenKind kind, const char *start) {
  const char *p = scanName<kNearEnd>(start + 1);
  if (p == start + 1)
    return fail(token, start, p,
                kind == TokenKind::percent_identifier ? "expected a value name after '%'"
                                                      : "expected a symbol name after '@'");
  // A use of one of several results: %name#N.
  if (kind == TokenKind::percent_identifier && (!kNearEnd || end_ - p >= 2) && *p == '#' &&
      isDigit(p[1])) {
    ++p;
    while ((!kNearEnd || p != end_) && isDigit(*p)) ++p;
  }
  make(token, kind, start, p);
}

void Lexer::lexNamespace(Token &token, TokenKind kind, const char *start) {
  const char *p = start + 1;
  while (p != end_ && isIdentifierChar(*p) && *p != '.') ++p;
  if (p == start + 1 || p == end_ || *p != '.')
    return fail(token, start, p,
                kind == TokenKind::hash_identifier
                    ? "expected a dialect namespace and '.' after '#'"
                    : "expected a dialect namespace and '.' after '!'");
  make(token, kind, start, p + 1);
}

void Lexer::lexNumber(Token &token, const char *start) {
  const char *p = *start == '-' ? start + 1 : start;
  if (end_ - p >= 3 && p[0] == '0' && p[1] == 'x' && isHexDigit(p[2])) {
    p += 2;
    while (p != end_ && isHexDigit(*p)) ++p;
  } else {
    while (p != end_ && isDigit(*p)) ++p;
  }
  make(token, TokenKind::integer, start, p);
}

void Lexer::lexString(Token &token, const char *start) {
  // Mostly a string has no escape: the closing quote is the first, with no line break before it.
  const char *body = start + 1;
  size_t left = size_t(end_ - body);
  auto *quote = static_cast<const char *>(std::memchr(body, '"', left));
  size_t length = quote ? size_t(quote - body) : left;
  if (quote && !std::memchr(body, '\\', length) && !std::memchr(body, '\n', length))
    return make(token, TokenKind::string, start, quote + 1);
  for (const char *p = body;;) {
    if (p == end_ || *p == '\n') return fail(token, start, p, "string is not closed on its line");
    char c = *p++;
    if (c == '"') return make(token, TokenKind::string, start, p);
    if (c != '\\') continue;
    if (p != end_ && (*p == '"' || *p == '\\')) {
      ++p;
    } else if (end_ - p >= 2 && isHexDigit(p[0]) && isHexDigit(p[1])) {
      p += 2;
    } else {
      // The error token is the escape alone, so that the message points at it.
      fail(token, p - 1, p, "unknown escape in string: expected \\\", \\\\ or two hex digits");
      return;
    }
  }
}

StringRef decodeString(StringRef spelling, std::string &scratch) {
  StringRef body = spelling.substr(1, spelling.size() - 2);
  if (!hasEscape(body)) return body;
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
