// The support library: containers, results, hashing and streams. Its class templates are
// instantiated whole on the element types the host's own interfaces use.
#include "Links.h"
#include "tavrin/ErrorHandling.h"

// Explicit instantiation emits the non-template members of these classes here, called or not, so
// their bodies must compile and what they use must be found at link time. It covers a class's own
// members, not those of its bases, and must stand in a namespace that encloses the template, which
// is why these lines come before namespace links. Plain functions, ordinary classes and function
// templates go through keepSupport instead, which passes their addresses to keep for one volatile
// store apiece.
template class tavrin::ArrayRef<int64_t>;
template class tavrin::MutableArrayRef<int32_t>;
template class tavrin::SmallVectorImpl<qorvel::Type>;
template class tavrin::SmallVector<qorvel::Type, 4>;
template class tavrin::function_ref<qorvel::InFlightDiagnostic()>;

namespace links {

void keepSupport() {
  using namespace tavrin;
  using tavrin::detail::mix;

  keep(&report_fatal_error, &is_contained<ArrayRef<int64_t>, int64_t>);

  keep(constructor<hash_code>(), constructor<hash_code, uint64_t>(), &hash_code::operator uint64_t);
  // hash_value is overloaded, so a signature has to pick the function; a bare name such as mix64
  // compiles only while it has a single overload.
  keep(&xxh3_64bits, function<hash_code(hash_code)>(&hash_value),
       function<hash_code(std::string_view)>(&hash_value), function<hash_code(int)>(&hash_value),
       function<hash_code(const qorvel::Type *)>(&hash_value), &mix64, &mix,
       &hash_combine<int, StringRef>, &hash_combine_range<const int64_t *>);

  keep(&LogicalResult::success, &LogicalResult::failure, &LogicalResult::succeeded,
       &LogicalResult::failed);
  keep(constructor<ParseResult, LogicalResult>(), &ParseResult::operator bool);
  keep(constructor<OptionalParseResult>(), constructor<OptionalParseResult, LogicalResult>(),
       constructor<OptionalParseResult, ParseResult>(),
       constructor<OptionalParseResult, std::nullopt_t>(), &OptionalParseResult::has_value,
       &OptionalParseResult::value, &OptionalParseResult::operator*);
  keep(&success, &failure, &succeeded, &failed);

  // A destructor has no address to take, so destructor<T> wraps the call in a function. unsigned
  // long and unsigned long long are distinct types even at equal width, hence an entry for both.
  keep(destructor<raw_ostream>(),
       overload<raw_ostream &(std::string_view)>(&raw_ostream::operator<<),
       overload<raw_ostream &(const char *)>(&raw_ostream::operator<<),
       overload<raw_ostream &(const std::string &)>(&raw_ostream::operator<<),
       overload<raw_ostream &(char)>(&raw_ostream::operator<<),
       overload<raw_ostream &(unsigned long long)>(&raw_ostream::operator<<),
       overload<raw_ostream &(long long)>(&raw_ostream::operator<<),
       overload<raw_ostream &(unsigned long)>(&raw_ostream::operator<<),
       overload<raw_ostream &(long)>(&raw_ostream::operator<<),
       overload<raw_ostream &(unsigned int)>(&raw_ostream::operator<<),
       overload<raw_ostream &(int)>(&raw_ostream::operator<<), &raw_ostream::writeU128,
       &raw_ostream::write);
  keep(constructor<raw_string_ostream, std::string &>(), &raw_string_ostream::str, &errs);

  // A stream of the user's own, over the stream's virtual members.
  struct Discard : raw_ostream {};
  // Constructing Discard runs the constructor of raw_ostream, and compiles only while raw_ostream
  // has no pure virtual member.
  keep(constructor<Discard>(), destructor<Discard>());
}

}  // namespace links
