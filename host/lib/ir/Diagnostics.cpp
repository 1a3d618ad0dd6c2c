// Diagnostics: building them in flight and delivering them to the context's handler.
#include "qorvel/Diagnostics.h"

#include <mutex>
#include <unordered_map>

#include "ContextImpl.h"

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
InFlightDiagnostic &InFlightDiagnostic::operator<<(Type type) & {
  if (engine_) {
    tavrin::raw_string_ostream os(diagnostic_.message);
    type.print(os);
  }
  return *this;
}
InFlightDiagnostic &InFlightDiagnostic::operator<<(Attribute attr) & {
  if (engine_) {
    tavrin::raw_string_ostream os(diagnostic_.message);
    attr.print(os);
  }
  return *this;
}
InFlightDiagnostic &InFlightDiagnostic::operator<<(TypeRange types) & {
  if (engine_) {
    tavrin::raw_string_ostream os(diagnostic_.message);
    for (size_t i = 0; i < types.size(); ++i) {
      if (i) os << ", ";
      types[i].print(os);
    }
  }
  return *this;
}

void InFlightDiagnostic::report() {
  if (!engine_) return;
  DiagnosticEngine *engine = engine_;
  engine_ = nullptr;
  engine->emit(diagnostic_);
}

/// A source's text and where its lines begin, found once when a diagnostic first needs them.
struct Source {
  StringRef text;
  std::vector<size_t> lineStarts;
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

/// The text of line `line` (from 1), or nothing when the source has fewer lines.
std::optional<StringRef> lineOf(Source &source, unsigned line) {
  if (source.lineStarts.empty()) {
    source.lineStarts.push_back(0);
    for (size_t i = 0; i < source.text.size(); ++i)
      if (source.text[i] == '\n') source.lineStarts.push_back(i + 1);
  }
  if (line == 0 || line > source.lineStarts.size()) return std::nullopt;
  size_t start = source.lineStarts[line - 1];
  size_t end = line < source.lineStarts.size() ? source.lineStarts[line] - 1 : source.text.size();
  StringRef result = source.text.substr(start, end - start);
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
  // Clip a long line to a window around the column.
  constexpr size_t kWindow = 100;
  size_t column = loc.getColumn() - 1;
  size_t begin = column > kWindow / 2 ? column - kWindow / 2 : 0;
  if (begin > line->size()) begin = line->size();
  StringRef shown = line->substr(begin, kWindow);
  os << shown << '\n';
  std::string caret(column - begin, ' ');
  for (size_t i = 0; i < caret.size() && i < shown.size(); ++i)
    if (shown[i] == '\t') caret[i] = '\t';
  os << caret << "^\n";
}

namespace {
thread_local DiagnosticSilence *currentSilence = nullptr;
}

DiagnosticSilence::DiagnosticSilence(std::string *firstError)
    : firstError_(firstError), outer_(currentSilence) {
  currentSilence = this;
}
DiagnosticSilence::~DiagnosticSilence() { currentSilence = outer_; }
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

InFlightDiagnostic emitError(Location location, StringRef message) {
  Diagnostic diagnostic{location, DiagnosticSeverity::Error, std::string(message)};
  return InFlightDiagnostic(&location.getContext()->getDiagEngine(), std::move(diagnostic));
}

}  // namespace qorvel
