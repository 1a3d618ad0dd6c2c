// Bytes of an input as the host's messages show them, so that what a file holds reaches a
// terminal as text it can read and never as control bytes; and the text of a type or an
// attribute cut to what a message shows of it.
#ifndef QORVEL_IR_ESCAPEDTEXT_H
#define QORVEL_IR_ESCAPEDTEXT_H

#include <string>

#include "qorvel/Attributes.h"
#include "tavrin/ADT.h"

namespace qorvel::detail {

/// Printable ASCII stays as it is; every other byte becomes `\x` and two lowercase hex digits,
/// a tab too unless `keepTabs` (an echoed line keeps its tabs, for the caret under it).
std::string escapeText(tavrin::StringRef bytes, bool keepTabs = false);

/// Appends at most `bound` bytes to a string and drops the rest. The printers of types and
/// attributes ask it whether it has dropped anything and stop there, so that printing into it
/// costs in step with the bound and not with what is printed.
class BoundedStream final : public tavrin::raw_ostream {
 public:
  BoundedStream(std::string &out, size_t bound) : out_(out), end_(out.size() + bound) {}
  /// Whether a byte was dropped: what is printed from here on is dropped too.
  bool cut() const { return cut_; }
  /// How many more bytes are kept.
  size_t room() const { return end_ - out_.size(); }
  /// Ends the text with `...` where a byte was dropped.
  void finish() {
    if (cut_) out_ += "...";
  }

 private:
  void writeToSink(const char *data, size_t size) override {
    if (size > room()) {
      size = room();
      cut_ = true;
    }
    out_.append(data, size);
  }
  std::string &out_;
  size_t end_;
  bool cut_ = false;
};

/// Print into a bounded stream, stopping once it drops a byte; what it keeps is the first bytes
/// of the whole text.
void printBounded(BoundedStream &os, Type type);
void printBounded(BoundedStream &os, Attribute attr);

}  // namespace qorvel::detail

#endif
