// Diagnostics: building them in flight and delivering them to the context's handler.
#include "qorvel/Diagnostics.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "ContextImpl.h"
#include "EscapedText.h"
#include "tavrin/ErrorHandling.h"

namespace qorvel {

InFlightDiagnostic &InFlightDiagnostic::operator=(InFlightDiagnostic &&other) {
  if (this != &other) {
    report();
    engine_ = other.engine_;
    diagnostic_ = std::move(other.diagnostic_);
    other.engine_ = nullptr;
  }
  return *this;
}

InFlightDiagnostic &InFlightDiagnostic::operator<<(long long value) & {
  if (engine_) diagnostic_.message += std::to_string(value);
  return *this;
}
InFlightDiagnostic &InFlightDiagnostic::operator<<(unsigned long long value) & {
  if (engine_) diagnostic_.message += std::to_string(value);
  return *this;
}
namespace {
/// Appends a type or an attribute as every message shows it: cut after kShownTypeBytes.
template <class Piece>
void appendShown(std::string &out, Piece piece) {
  detail::BoundedStream os(out, kShownTypeBytes);
  detail::printBounded(os, piece);
  os.finish();
}
}  // namespace

InFlightDiagnostic &InFlightDiagnostic::operator<<(Type type) & {
  if (engine_) appendShown(diagnostic_.message, type);
  return *this;
}
InFlightDiagnostic &InFlightDiagnostic::operator<<(Attribute attr) & {
  if (engine_) appendShown(diagnostic_.message, attr);
  return *this;
}
InFlightDiagnostic &InFlightDiagnostic::operator<<(TypeRange types) & {
  if (engine_) {
    // A list of types is bounded as one piece, so that many short types stay small as well.
    detail::BoundedStream os(diagnostic_.message, kShownTypeBytes);
    for (size_t i = 0; i < types.size() && !os.cut(); ++i) {
      if (i) os << ", ";
      detail::printBounded(os, types[i]);
    }
    os.finish();
  }
  return *this;
}

void InFlightDiagnostic::report() {
  if (!engine_) return;
  DiagnosticEngine *engine = engine_;
  engine_ = nullptr;
  engine->emit(diagnostic_);
}

/// A source's text, and how many line breaks come before each block of it, counted as far as a
/// diagnostic has needed them. A line is looked for from the count before its block, so that the
/// counts take an eight-byte word for each block of the text and finding a line reads one block.
struct Source {
  static constexpr size_t kBlock = 4096;
  StringRef text;
  std::vector<uint64_t> breaksBefore;  // by block: the line breaks before its first byte
};

struct DiagnosticEngine::Impl {
  std::recursive_mutex mutex;
  Handler handler;
  std::unordered_map<std::string, Source> sources;
};

DiagnosticEngine::DiagnosticEngine() : impl_(std::make_unique<Impl>()) {}
DiagnosticEngine::~DiagnosticEngine() = default;

void DiagnosticEngine::setHandler(Handler handler) {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  impl_->handler = std::move(handler);
}

void DiagnosticEngine::addSource(StringRef file, StringRef text) {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  impl_->sources[std::string(file)] = Source{text, {}};
}

void DiagnosticEngine::removeSource(StringRef file) {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  impl_->sources.erase(std::string(file));
}

namespace {
StringRef severityName(DiagnosticSeverity severity) {
  switch (severity) {
    case DiagnosticSeverity::Note:
      return "note";
    case DiagnosticSeverity::Warning:
      return "warning";
    case DiagnosticSeverity::Remark:
      return "remark";
    case DiagnosticSeverity::Error:
      break;
  }
  return "error";
}

/// Where line `line` (from 1) begins, or nothing when the source has fewer lines.
std::optional<size_t> lineStart(Source &source, uint64_t line) {
  if (line <= 1) return line == 1 ? std::optional<size_t>(0) : std::nullopt;
  StringRef text = source.text;
  std::vector<uint64_t> &counts = source.breaksBefore;
  uint64_t breaks = line - 1;  // the line begins after this many breaks
  if (counts.empty()) counts.push_back(0);
  while (counts.back() < breaks && (counts.size() - 1) * Source::kBlock < text.size()) {
    StringRef block = text.substr((counts.size() - 1) * Source::kBlock, Source::kBlock);
    counts.push_back(counts.back() + uint64_t(std::count(block.begin(), block.end(), '\n')));
  }
  // The block of the break: the last one with fewer breaks before it.
  auto next = std::lower_bound(counts.begin(), counts.end(), breaks);
  if (next == counts.end()) return std::nullopt;
  size_t block = size_t(next - counts.begin()) - 1;
  const char *p = text.data() + block * Source::kBlock;
  for (uint64_t left = breaks - counts[block]; left; --left)
    p = static_cast<const char *>(std::memchr(p, '\n', size_t(text.end() - p))) + 1;
  return size_t(p - text.data());
}

/// Line `line` (from 1) without its line break, or nothing when the source has fewer lines.
/// A line that does not end within a block's length of its start ends where the next line
/// begins, found as its start is: so many errors on one long line each read a block or two, not
/// the line up to their column.
std::optional<StringRef> lineOf(Source &source, uint64_t line) {
  std::optional<size_t> start = lineStart(source, line);
  if (!start) return std::nullopt;
  StringRef rest = source.text.substr(*start);
  size_t length;
  if (const void *end = std::memchr(rest.data(), '\n', std::min(rest.size(), Source::kBlock))) {
    length = size_t(static_cast<const char *>(end) - rest.data());
  } else {
    std::optional<size_t> next = line < UINT64_MAX ? lineStart(source, line + 1) : std::nullopt;
    length = (next ? *next - 1 : source.text.size()) - *start;
  }
  StringRef result = rest.substr(0, length);
  if (!result.empty() && result.back() == '\r') result.remove_suffix(1);
  return result;
}
}  // namespace

void DiagnosticEngine::printDefault(const Diagnostic &diagnostic, tavrin::raw_ostream &os) {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  const Location &loc = diagnostic.location;
  StringRef file = loc.getFile() ? loc.getFile().getValue() : StringRef();
  if (!file.empty()) {
    os << file;
    if (loc.hasPosition()) os << ':' << loc.getLine() << ':' << loc.getColumn();
    os << ": ";
  }
  os << severityName(diagnostic.severity) << ": " << diagnostic.message << '\n';
  if (!loc.hasPosition() || file.empty()) return;
  auto source = impl_->sources.find(std::string(file));
  if (source == impl_->sources.end()) return;
  std::optional<StringRef> line = lineOf(source->second, loc.getLine());
  if (!line) return;
  // A column of 0 is taken as the first, and one past the end of the line as just after it.
  size_t column =
      size_t(std::min<uint64_t>(std::max<uint64_t>(loc.getColumn(), 1) - 1, line->size()));
  // A line of up to kWindow bytes is shown whole. Of a longer one, the window of kWindow bytes
  // furthest left that holds the column, so that the line's start shows wherever it can; a
  // column past the end shows the line's last kWindow bytes.
  constexpr size_t kWindow = 100;
  size_t begin = 0;
  if (line->size() > kWindow)
    begin = std::min(column >= kWindow ? column - (kWindow - 1) : 0, line->size() - kWindow);
  StringRef shown = line->substr(begin, kWindow);
  // The line is shown escaped, and the caret goes under the escaped form of its column.
  std::string before = detail::escapeText(shown.substr(0, column - begin), /*keepTabs=*/true);
  os << before << detail::escapeText(shown.substr(column - begin), /*keepTabs=*/true) << '\n';
  std::string caret;
  for (char c : before) caret += c == '\t' ? '\t' : ' ';
  os << caret << "^\n";
}

namespace {
thread_local DiagnosticSilence *currentSilence = nullptr;
}

DiagnosticSilence::DiagnosticSilence(std::string *firstError)
    : firstError_(firstError), outer_(currentSilence) {
  currentSilence = this;
}
DiagnosticSilence::~DiagnosticSilence() {
  // Anything but the innermost silence of this thread would leave a freed one current, to be
  // read by the thread's next diagnostic.
  if (currentSilence != this) {
    DiagnosticSilence *inner = currentSilence;
    while (inner && inner->outer_ != this) inner = inner->outer_;
    tavrin::report_fatal_error(
        inner ? "a DiagnosticSilence ended before a silence made inside it"
              : "a DiagnosticSilence ended on a thread other than the one that made it");
  }
  currentSilence = outer_;
}
bool DiagnosticSilence::active() { return currentSilence != nullptr; }

void DiagnosticEngine::emit(const Diagnostic &diagnostic) {
  if (DiagnosticSilence *silence = currentSilence) {
    if (silence->firstError_ && silence->firstError_->empty() &&
        diagnostic.severity == DiagnosticSeverity::Error)
      *silence->firstError_ = diagnostic.message;
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  if (impl_->handler) {
    impl_->handler(diagnostic);
    return;
  }
  std::string text;
  tavrin::raw_string_ostream os(text);
  printDefault(diagnostic, os);
  tavrin::errs() << text;
}

ScopedSource::ScopedSource(QorvelContext *context, StringRef file, StringRef text)
    : context_(context), file_(file) {
  context_->getDiagEngine().addSource(file, text);
}
ScopedSource::~ScopedSource() { context_->getDiagEngine().removeSource(file_); }

std::string detail::escapeText(StringRef bytes, bool keepTabs) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string result;
  result.reserve(bytes.size());
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if ((byte >= 0x20 && byte < 0x7f) || (c == '\t' && keepTabs)) {
      result += c;
    } else {
      result += "\\x";
      result += kHex[byte >> 4];
      result += kHex[byte & 15];
    }
  }
  return result;
}

InFlightDiagnostic emitError(Location location, StringRef message) {
  Diagnostic diagnostic{location, DiagnosticSeverity::Error, std::string(message)};
  return InFlightDiagnostic(&location.getContext()->getDiagEngine(), std::move(diagnostic));
}

std::string shownType(Type type) {
  std::string text;
  appendShown(text, type);
  return text;
}

std::string shownAttribute(Attribute attr) {
  std::string text;
  appendShown(text, attr);
  return text;
}

std::string shownText(StringRef text) {
  static constexpr char kHex[] = "0123456789abcdef";
  constexpr size_t kShownBytes = 40;
  StringRef shown = text.substr(0, kShownBytes);
  std::string result;
  result.reserve(shown.size() + 3);
  for (char c : shown) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      result += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7f) {
      result += c;
    } else {
      result += "\\x";
      result += kHex[byte >> 4];
      result += kHex[byte & 15];
    }
  }
  if (text.size() > kShownBytes) result += "...";
  return result;
}

}  // namespace qorvel
