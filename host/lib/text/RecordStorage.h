// A properties record of an operation whose class the text layer does not know, made and
// destroyed through the operation's model.
#ifndef QORVEL_TEXT_RECORDSTORAGE_H
#define QORVEL_TEXT_RECORDSTORAGE_H

#include <cstddef>
#include <memory>

#include "qorvel/OperationSupport.h"

namespace qorvel::text {

class RecordStorage {
 public:
  /// A record of the operation's kind, initialised as the model does it; empty when the
  /// operation keeps no record.
  explicit RecordStorage(OperationName name) : impl_(name.getImpl()) {
    size_t size = size_t(impl_->getOpPropertyByteSize());
    if (!size) return;
    void *memory = inline_;
    if (size > sizeof(inline_)) {
      heap_ = std::make_unique<std::max_align_t[]>((size + sizeof(std::max_align_t) - 1) /
                                                   sizeof(std::max_align_t));
      memory = heap_.get();
    }
    ref_ = PropertyRef(impl_->getPropertiesTypeID(), memory);
    impl_->initProperties(name, ref_, PropertyRef());
  }
  RecordStorage(const RecordStorage &) = delete;
  ~RecordStorage() {
    if (ref_) impl_->deleteProperties(ref_);
  }
  PropertyRef ref() const { return ref_; }

 private:
  OperationName::Impl *impl_;
  PropertyRef ref_;
  alignas(std::max_align_t) unsigned char inline_[128];
  std::unique_ptr<std::max_align_t[]> heap_;
};

}  // namespace qorvel::text

#endif
