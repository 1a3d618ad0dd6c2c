// Locations and diagnostics.
#ifndef QORVEL_DIAGNOSTICS_H
#define QORVEL_DIAGNOSTICS_H

#include <functional>
#include <string>

#include "qorvel/Attributes.h"

namespace qorvel {

/// A place in a source: a file and, when known, a line and column counted from 1. A small value,
/// not a uniqued object. The file must belong to the context.
class QORVEL_API Location {
 public:
  Location() = default;
  /// No file and no position.
  static Location unknown(QorvelContext *context) { return Location(context, {}, 0, 0); }
  static Location get(QorvelContext *context, StringAttr file, uint64_t line, uint64_t column) {
    return Location(context, file, line, column);
  }
  QorvelContext *getContext() const {
    return owner_ & kFile ? fileStorage()->abstract->context
                          : reinterpret_cast<QorvelContext *>(owner_);
  }
  StringAttr getFile() const { return owner_ & kFile ? StringAttr(fileStorage()) : StringAttr(); }
  uint64_t getLine() const { return line_; }
  uint64_t getColumn() const { return column_; }
  bool hasPosition() const { return line_ != 0; }
  explicit operator bool() const { return owner_ != 0; }
  friend bool operator==(const Location &a, const Location &b) {
    return a.owner_ == b.owner_ && a.line_ == b.line_ && a.column_ == b.column_;
  }

 private:
  Location(QorvelContext *context, StringAttr file, uint64_t line, uint64_t column)
      : owner_(file ? reinterpret_cast<uintptr_t>(file.getImpl()) | kFile
                    : reinterpret_cast<uintptr_t>(context)),
        line_(line),
        column_(column) {}
  const detail::AttributeStorage *fileStorage() const {
    return reinterpret_cast<const detail::AttributeStorage *>(owner_ & ~kFile);
  }
  // Every operation holds a location, so it is kept to three words: a file knows its context,
  // and the first word is the file's storage with the low bit set, or else the context.
  static constexpr uintptr_t kFile = 1;
  uintptr_t owner_ = 0;
  uint64_t line_ = 0;
  uint64_t column_ = 0;
};

enum class DiagnosticSeverity { Note, Warning, Error, Remark };

/// A finished diagnostic: where, how severe, and its text.
struct Diagnostic {
  Location location;
  DiagnosticSeverity severity = DiagnosticSeverity::Error;
  std::string message;
};

class DiagnosticEngine;

/// A diagnostic being written. It is reported when it goes out of scope, unless abandoned.
/// An empty one (default-made) swallows everything. It converts to failure.
class QORVEL_API InFlightDiagnostic {
 public:
  InFlightDiagnostic() = default;
  InFlightDiagnostic(DiagnosticEngine *engine, Diagnostic diagnostic)
      : engine_(engine), diagnostic_(std::move(diagnostic)) {}
  InFlightDiagnostic(InFlightDiagnostic &&other)
      : engine_(other.engine_), diagnostic_(std::move(other.diagnostic_)) {
    other.engine_ = nullptr;
  }
  InFlightDiagnostic &operator=(InFlightDiagnostic &&other);
  ~InFlightDiagnostic() { report(); }

  InFlightDiagnostic &operator<<(StringRef text) & {
    if (engine_) diagnostic_.message.append(text);
    return *this;
  }
  InFlightDiagnostic &operator<<(const char *text) & { return *this << StringRef(text); }
  InFlightDiagnostic &operator<<(const std::string &text) & { return *this << StringRef(text); }
  InFlightDiagnostic &operator<<(char c) & { return *this << StringRef(&c, 1); }
  InFlightDiagnostic &operator<<(long long value) &;
  InFlightDiagnostic &operator<<(unsigned long long value) &;
  InFlightDiagnostic &operator<<(int value) & { return *this << (long long)value; }
  InFlightDiagnostic &operator<<(long value) & { return *this << (long long)value; }
  InFlightDiagnostic &operator<<(unsigned value) & { return *this << (unsigned long long)value; }
  InFlightDiagnostic &operator<<(unsigned long value) & {
    return *this << (unsigned long long)value;
  }
  /// Types and attributes appear as their plain text, cut as `shownType` cuts it; a
  /// `StringAttr` as its bare characters.
  InFlightDiagnostic &operator<<(Type type) &;
  InFlightDiagnostic &operator<<(Attribute attr) &;
  InFlightDiagnostic &operator<<(StringAttr name) & { return *this << name.getValue(); }
  InFlightDiagnostic &operator<<(TypeRange types) &;

  /// On a temporary, so that `return emitError(loc) << "text";` works.
  template <class T>
  InFlightDiagnostic &&operator<<(T &&value) && {
    *this << std::forward<T>(value);
    return std::move(*this);
  }

  /// Delivers the diagnostic now.
  void report();
  /// Drops it without delivering.
  void abandon() { engine_ = nullptr; }
  bool isActive() const { return engine_ != nullptr; }

  operator LogicalResult() const { return failure(); }
  operator ParseResult() const { return ParseResult(failure()); }

 private:
  DiagnosticEngine *engine_ = nullptr;
  Diagnostic diagnostic_;
};

/// Delivers diagnostics to a handler that the context's owner may replace.
class QORVEL_API DiagnosticEngine {
 public:
  using Handler = std::function<void(const Diagnostic &)>;
  /// Replaces the handler; a null handler restores the default, which writes to standard error.
  void setHandler(Handler handler);
  void emit(const Diagnostic &diagnostic);
  /// Makes a source's text available to the default handler, which then shows the line.
  /// The text must stay alive until `removeSource`.
  void addSource(StringRef file, StringRef text);
  void removeSource(StringRef file);
  /// Writes a diagnostic in the default form.
  void printDefault(const Diagnostic &diagnostic, tavrin::raw_ostream &os);
  ~DiagnosticEngine();

 private:
  friend class QorvelContext;
  DiagnosticEngine();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Registers a source's text with a context's diagnostics for as long as this object lives.
class QORVEL_API ScopedSource {
 public:
  ScopedSource(QorvelContext *context, StringRef file, StringRef text);
  ~ScopedSource();

 private:
  QorvelContext *context_;
  std::string file_;
};

/// While one lives, diagnostics emitted on the calling thread are dropped instead of delivered:
/// for asking whether something would fail without telling the user. Other threads are not
/// affected; objects may nest.
///
/// A silence ends on the thread that made it, and after every silence made inside it there, as
/// a local variable does; ending one otherwise stops the process with a fatal error.
class QORVEL_API DiagnosticSilence {
 public:
  /// With `firstError`, the first error dropped is kept there.
  explicit DiagnosticSilence(std::string *firstError = nullptr);
  /// Stops with a fatal error unless this is the innermost silence of the calling thread.
  ~DiagnosticSilence();
  DiagnosticSilence(const DiagnosticSilence &) = delete;
  DiagnosticSilence &operator=(const DiagnosticSilence &) = delete;
  /// Whether one lives on the calling thread.
  static bool active();

 private:
  friend class DiagnosticEngine;
  std::string *firstError_;
  DiagnosticSilence *outer_;
};

/// Starts an error at a location.
QORVEL_API InFlightDiagnostic emitError(Location location, StringRef message = {});

/// A piece of the input as every message shows it, without the quotes around it: its first 40
/// bytes, then `...` where it goes on; printable ASCII as it is but the backslash, which is
/// doubled, and every other byte as `\x` and two lowercase hex digits. So a message stays small
/// whatever the input, and the bytes of a name and its escapes never show alike.
QORVEL_API std::string shownText(StringRef text);

/// The most bytes of a type's or an attribute's text that a message shows.
inline constexpr size_t kShownTypeBytes = 1000;

/// A type as every message shows it: its text, or where that is longer than `kShownTypeBytes`,
/// its first `kShownTypeBytes` bytes and `...`. It costs in step with what it shows, however
/// large the type.
QORVEL_API std::string shownType(Type type);
/// An attribute as every message shows it, cut as `shownType` cuts a type.
QORVEL_API std::string shownAttribute(Attribute attr);

}  // namespace qorvel

#endif
