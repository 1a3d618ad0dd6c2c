// Small containers and views that the host and the dialect pass around.
#ifndef TAVRIN_ADT_H
#define TAVRIN_ADT_H

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Around a constructor of a view from a braced list. GCC warns that the view does not make the
// list's array live longer, which is the point: such a view is made for one call. The warning
// and its pragma are GCC's, so that another compiler reads nothing here.
#if defined(__GNUC__) && !defined(__clang__)
#define TAVRIN_BRACED_LIST_VIEW_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winit-list-lifetime\"")
// Each use must follow its BEGIN macro, since the pop undoes that macro's push and the warning
// would otherwise stay off further down.
#define TAVRIN_BRACED_LIST_VIEW_END _Pragma("GCC diagnostic pop")
#else
#define TAVRIN_BRACED_LIST_VIEW_BEGIN
#define TAVRIN_BRACED_LIST_VIEW_END
#endif

namespace tavrin {

/// A view of characters owned elsewhere.
using StringRef = std::string_view;

/// A constant view of a contiguous run of elements owned elsewhere. Unlike `std::span` it can be
/// made from a braced list, which then lives until the end of the full expression.
template <class T>
class ArrayRef {
 public:
  using value_type = T;
  using iterator = const T *;
  using const_iterator = const T *;

  // Empty view: a null pointer and size 0, so begin() equals end().
  constexpr ArrayRef() = default;
  constexpr ArrayRef(std::nullopt_t) {}
  // A view of one element, with no copy made. The element must outlive the view; a temporary lasts
  // only until the end of the full expression.
  constexpr ArrayRef(const T &one) : data_(&one), size_(1) {}
  constexpr ArrayRef(const T *data, size_t size) : data_(data), size_(size) {}
  constexpr ArrayRef(const T *begin, const T *end) : data_(begin), size_(end - begin) {}
  // A braced list lives until the end of the full expression: long enough for a call.
  TAVRIN_BRACED_LIST_VIEW_BEGIN
  constexpr ArrayRef(std::initializer_list<T> list)
      : data_(list.begin() == list.end() ? nullptr : list.begin()), size_(list.size()) {}
  TAVRIN_BRACED_LIST_VIEW_END
  template <class C, class = decltype(std::declval<const C &>().data()),
            class = std::enable_if_t<
                std::is_convertible_v<decltype(std::declval<const C &>().data()), const T *>>>
  constexpr ArrayRef(const C &container) : data_(container.data()), size_(container.size()) {}
  template <size_t N>
  constexpr ArrayRef(const T (&array)[N]) : data_(array), size_(N) {}

  constexpr const T *data() const { return data_; }
  constexpr size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr const T *begin() const { return data_; }
  constexpr const T *end() const { return data_ + size_; }
  constexpr const T &operator[](size_t i) const { return data_[i]; }
  // Neither indexing nor front() and back() check bounds. On an empty view `size_ - 1` wraps, so
  // callers test empty() first.
  constexpr const T &front() const { return data_[0]; }
  constexpr const T &back() const { return data_[size_ - 1]; }
  // The second argument is a length, not an end: slice(1, 2) of {5, 6, 7, 8} is {6, 7}. The caller
  // keeps start + n within size().
  constexpr ArrayRef slice(size_t start, size_t n) const { return ArrayRef(data_ + start, n); }
  // Needs n <= size(), since the unsigned `size_ - n` would wrap to a huge length. Dropping
  // exactly size() elements gives an empty view.
  constexpr ArrayRef drop_front(size_t n = 1) const { return slice(n, size_ - n); }
  constexpr ArrayRef drop_back(size_t n = 1) const { return slice(0, size_ - n); }
  // Copies the elements, for a caller that must keep them longer than their owner does.
  std::vector<T> vec() const { return std::vector<T>(begin(), end()); }
  // Compares contents, not addresses: two views of different storage are equal when their elements
  // are. Different lengths settle it before an element is read.
  bool equals(ArrayRef other) const {
    if (size_ != other.size_) return false;
    for (size_t i = 0; i < size_; ++i)
      if (!(data_[i] == other.data_[i])) return false;
    return true;
  }
  friend bool operator==(ArrayRef a, ArrayRef b) { return a.equals(b); }

 private:
  const T *data_ = nullptr;
  size_t size_ = 0;
};

/// A mutable view of a contiguous run of elements owned elsewhere.
template <class T>
class MutableArrayRef : public ArrayRef<T> {
 public:
  using ArrayRef<T>::ArrayRef;
  constexpr MutableArrayRef(T *data, size_t size) : ArrayRef<T>(data, size) {}
  // The base stores a const pointer, so the cast gives write access back. The elements themselves
  // must not be const objects. Being a const method only means that the view does not change.
  T *data() const { return const_cast<T *>(ArrayRef<T>::data()); }
  T *begin() const { return data(); }
  T *end() const { return data() + this->size(); }
  // These members hide the read-only ones of the base. slice() and the drop functions are still
  // the base's and return a constant ArrayRef.
  T &operator[](size_t i) const { return data()[i]; }
};

/// The size-independent part of `SmallVector`, for parameters that fill a vector.
template <class T>
class SmallVectorImpl {
 public:
  using value_type = T;
  using iterator = T *;
  using const_iterator = const T *;
  using reference = T &;
  using const_reference = const T &;
  using size_type = size_t;

  // The base cannot know how large an inline buffer a copy would need, so copying is left to
  // SmallVector, which brings its own.
  SmallVectorImpl(const SmallVectorImpl &) = delete;
  ~SmallVectorImpl() {
    destroyRange(begin_, begin_ + size_);
    if (!isInline()) std::free(begin_);
  }

  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T *data() { return begin_; }
  const T *data() const { return begin_; }
  T *begin() { return begin_; }
  T *end() { return begin_ + size_; }
  const T *begin() const { return begin_; }
  const T *end() const { return begin_ + size_; }
  T &operator[](size_t i) { return begin_[i]; }
  const T &operator[](size_t i) const { return begin_[i]; }
  T &front() { return begin_[0]; }
  T &back() { return begin_[size_ - 1]; }
  const T &back() const { return begin_[size_ - 1]; }

  // May allocate more than asked: reserve(5) at capacity 4 gives 9, by the rule in grow(). It
  // never shrinks the storage.
  void reserve(size_t n) {
    if (n > capacity_) grow(n);
  }
  // Destroys the elements but keeps the storage, so refilling up to the old capacity allocates
  // nothing.
  void clear() {
    destroyRange(begin_, begin_ + size_);
    size_ = 0;
  }
  void push_back(const T &value) {
    if (size_ == capacity_) {
      T copy(value);  // the value may live in this vector
      grow(size_ + 1);
      new (begin_ + size_) T(std::move(copy));
    } else {
      new (begin_ + size_) T(value);
    }
    ++size_;
  }
  void push_back(T &&value) {
    if (size_ == capacity_) {
      // Taken out before growing, because the value may be an element of this vector and grow()
      // destroys the old elements.
      T moved(std::move(value));
      grow(size_ + 1);
      new (begin_ + size_) T(std::move(moved));
    } else {
      new (begin_ + size_) T(std::move(value));
    }
    ++size_;
  }
  template <class... Args>
  T &emplace_back(Args &&...args) {
    if (size_ == capacity_) grow(size_ + 1);
    new (begin_ + size_) T(std::forward<Args>(args)...);
    return begin_[size_++];
  }
  void pop_back() {
    // Lowering the size first makes it the index of the last element. The vector must not be
    // empty.
    --size_;
    begin_[size_].~T();
  }
  void resize(size_t n) {
    if (n < size_) {
      destroyRange(begin_ + n, begin_ + size_);
    } else {
      reserve(n);
      // `T()` value-initializes, so new numbers are 0 and new pointers are null.
      for (size_t i = size_; i < n; ++i) new (begin_ + i) T();
    }
    size_ = n;
  }
  void resize(size_t n, const T &value) {
    if (n < size_) {
      destroyRange(begin_ + n, begin_ + size_);
    } else {
      reserve(n);
      for (size_t i = size_; i < n; ++i) new (begin_ + i) T(value);
    }
    size_ = n;
  }
  template <class It>
  void append(It first, It last) {
    // Measuring the range first allows a single allocation, but it walks the range twice, so the
    // iterators must be multi-pass.
    size_t n = std::distance(first, last);
    reserve(size_ + n);
    for (T *out = begin_ + size_; first != last; ++first, ++out) new (out) T(*first);
    size_ += n;
  }
  template <class Range>
  void append(const Range &range) {
    append(std::begin(range), std::end(range));
  }
  void append(std::initializer_list<T> list) { append(list.begin(), list.end()); }
  template <class It>
  void assign(It first, It last) {
    clear();
    append(first, last);
  }
  void assign(std::initializer_list<T> list) { assign(list.begin(), list.end()); }
  T *erase(T *pos) { return erase(pos, pos + 1); }
  // Moves the tail down over the gap, then destroys the leftover slots at the end. Erasing b and c
  // from {a, b, c, d} moves d into the second slot and destroys the last two. The returned pointer
  // is where the element after the gap now stands.
  T *erase(T *first, T *last) {
    T *out = std::move(last, end(), first);
    destroyRange(out, end());
    size_ -= last - first;
    return first;
  }
  T *insert(T *pos, const T &value) {
    // An index survives the reallocation that push_back may cause; `pos` would not.
    size_t index = pos - begin_;
    push_back(value);
    // Inserting 3 at index 2 of {1, 2, 4} first gives {1, 2, 4, 3}; the rotation brings the last
    // element to its place: {1, 2, 3, 4}.
    std::rotate(begin_ + index, end() - 1, end());
    return begin_ + index;
  }
  template <class It>
  T *insert(T *pos, It first, It last) {
    size_t index = pos - begin_;
    size_t old = size_;
    append(first, last);
    // The same scheme for a run: `old` marks where the appended elements start, and the rotation
    // swaps them with the tail after the insertion point.
    std::rotate(begin_ + index, begin_ + old, end());
    return begin_ + index;
  }
  // The view points into the current storage, so it is stale once the vector grows or is
  // destroyed.
  operator ArrayRef<T>() const { return ArrayRef<T>(begin_, size_); }
  SmallVectorImpl &operator=(const SmallVectorImpl &other) {
    // assign() clears first, which would destroy the source of a self-assignment.
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  SmallVectorImpl &operator=(SmallVectorImpl &&other) {
    if (this == &other) return *this;
    // A heap block can change hands whole, without touching an element. Inline elements live
    // inside the other object and have to be moved one by one below.
    if (!other.isInline()) {
      clear();
      if (!isInline()) std::free(begin_);
      begin_ = other.begin_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      // Without this both vectors would free the same block. The source is left empty on either
      // path.
      other.resetToInline();
      return *this;
    }
    clear();
    reserve(other.size_);
    for (size_t i = 0; i < other.size_; ++i) new (begin_ + i) T(std::move(other.begin_[i]));
    size_ = other.size_;
    other.clear();
    return *this;
  }
  friend bool operator==(const SmallVectorImpl &a, const SmallVectorImpl &b) {
    // std::equal reads as many elements of `b` as `a` has, so the sizes must be compared first.
    return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
  }

 protected:
  // The buffer belongs to the derived class, which also sets inlineCapacity_; resetToInline()
  // depends on that value.
  SmallVectorImpl(T *inlineStorage, size_t inlineCapacity)
      : begin_(inlineStorage), capacity_(inlineCapacity), inline_(inlineStorage) {}
  bool isInline() const { return begin_ == inline_; }
  void resetToInline() {
    begin_ = inline_;
    size_ = 0;
    capacity_ = inlineCapacity_;
  }
  size_t inlineCapacity_ = 0;

 private:
  static void destroyRange(T *first, T *last) {
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (; first != last; ++first) first->~T();
  }
  void grow(size_t minimum) {
    // Capacities run 4, 9, 19 and so on; the added 1 lets a capacity of 0 grow at all.
    size_t newCapacity = std::max(minimum, capacity_ * 2 + 1);
    T *fresh = static_cast<T *>(std::malloc(newCapacity * sizeof(T)));
    if (!fresh) throw_bad_alloc();
    for (size_t i = 0; i < size_; ++i) {
      // Each element is moved and its old slot destroyed at once, so pointers and references into
      // the old storage are dead afterwards.
      new (fresh + i) T(std::move(begin_[i]));
      begin_[i].~T();
    }
    if (!isInline()) std::free(begin_);
    begin_ = fresh;
    capacity_ = newCapacity;
  }
  [[noreturn]] static void throw_bad_alloc() { std::abort(); }

  T *begin_;
  size_t size_ = 0;
  size_t capacity_;
  T *inline_;
};

/// A vector that keeps its first N elements without a heap allocation.
template <class T, unsigned N = 4>
class SmallVector : public SmallVectorImpl<T> {
 public:
  SmallVector() : SmallVectorImpl<T>(inlinePtr(), N) { this->inlineCapacity_ = N; }
  SmallVector(size_t n, const T &value = T()) : SmallVector() { this->resize(n, value); }
  SmallVector(std::initializer_list<T> list) : SmallVector() { this->append(list); }
  // Requiring an iterator category keeps a call such as (5, 7) on a vector of int with the
  // size-and-value constructor.
  template <class It, class = typename std::iterator_traits<It>::iterator_category>
  SmallVector(It first, It last) : SmallVector() {
    this->append(first, last);
  }
  explicit SmallVector(ArrayRef<T> values) : SmallVector() { this->append(values); }
  SmallVector(const SmallVector &other) : SmallVector() { this->append(other); }
  SmallVector(SmallVector &&other) : SmallVector() {
    SmallVectorImpl<T>::operator=(std::move(other));
  }
  SmallVector(SmallVectorImpl<T> &&other) : SmallVector() {
    SmallVectorImpl<T>::operator=(std::move(other));
  }
  SmallVector &operator=(const SmallVector &other) {
    SmallVectorImpl<T>::operator=(other);
    return *this;
  }
  SmallVector &operator=(SmallVector &&other) {
    SmallVectorImpl<T>::operator=(std::move(other));
    return *this;
  }

 private:
  T *inlinePtr() { return reinterpret_cast<T *>(storage_); }
  // Raw bytes, so no T exists until an element is constructed in place. N of 0 still takes one
  // slot, as an array cannot be empty, but the capacity stays 0 and the slot is never used.
  alignas(T) unsigned char storage_[sizeof(T) * (N ? N : 1)];
};

/// A non-owning reference to a callable; cheap to pass, and empty when default-made.
template <class Fn>
class function_ref;

template <class R, class... Args>
class function_ref<R(Args...)> {
 public:
  function_ref() = default;
  function_ref(std::nullptr_t) {}
  // Excluding function_ref itself makes a copy of one duplicate its two pointers, rather than
  // refer to the function_ref it was copied from.
  template <class F,
            class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, function_ref> &&
                                     std::is_invocable_r_v<R, F &, Args...>>>
  function_ref(F &&callable)
      : callback_([](void *c, Args... args) -> R {
          // The lambda captures nothing, so it becomes a plain function pointer, and its type F
          // restores what the `void *` lost. The callable is not copied and must outlive every
          // call.
          return (*static_cast<std::remove_reference_t<F> *>(c))(std::forward<Args>(args)...);
        }),
        callable_(const_cast<void *>(static_cast<const void *>(std::addressof(callable)))) {}
  // Must not be called while empty: the function pointer is then null.
  R operator()(Args... args) const { return callback_(callable_, std::forward<Args>(args)...); }
  explicit operator bool() const { return callback_ != nullptr; }

 private:
  R (*callback_)(void *, Args...) = nullptr;
  void *callable_ = nullptr;
};

/// An owning callable.
template <class Fn>
using unique_function = std::function<Fn>;

template <class Range, class T>
bool is_contained(const Range &range, const T &value) {
  return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

}  // namespace tavrin

#endif
