// Success and failure as values: nothing in the host or the dialect throws.
#ifndef TAVRIN_LOGICALRESULT_H
#define TAVRIN_LOGICALRESULT_H

#include <optional>
#include <utility>

namespace tavrin {

/// The outcome of an operation that reports its diagnostics elsewhere.
class [[nodiscard]] LogicalResult {
 public:
  static LogicalResult success(bool ok = true) { return LogicalResult(ok); }
  static LogicalResult failure(bool bad = true) { return LogicalResult(!bad); }
  bool succeeded() const { return ok_; }
  bool failed() const { return !ok_; }

 private:
  explicit LogicalResult(bool ok) : ok_(ok) {}
  bool ok_;
};

inline LogicalResult success(bool ok = true) { return LogicalResult::success(ok); }
inline LogicalResult failure(bool bad = true) { return LogicalResult::failure(bad); }
inline bool succeeded(LogicalResult r) { return r.succeeded(); }
inline bool failed(LogicalResult r) { return r.failed(); }

/// A parse result converts to true on failure, so that `if (parser.parseX()) return failure();`
/// reads as "if this went wrong".
class [[nodiscard]] ParseResult : public LogicalResult {
 public:
  ParseResult(LogicalResult r = LogicalResult::success()) : LogicalResult(r) {}
  explicit operator bool() const { return failed(); }
};

/// The result of an optional parse: empty when the item was not there, otherwise whether it
/// parsed.
class OptionalParseResult {
 public:
  OptionalParseResult() = default;
  OptionalParseResult(LogicalResult r) : value_(r) {}
  OptionalParseResult(ParseResult r) : value_(LogicalResult(r)) {}
  OptionalParseResult(std::nullopt_t) {}
  bool has_value() const { return value_.has_value(); }
  ParseResult value() const { return ParseResult(*value_); }
  ParseResult operator*() const { return value(); }

 private:
  std::optional<LogicalResult> value_;
};

}  // namespace tavrin

#endif
