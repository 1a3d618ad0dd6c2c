// The lock-free tables and the sharded uniquer.
#include "Uniquer.h"

#include <algorithm>

namespace qorvel::detail {

//===----------------------------------------------------------------------===//
// Tables
//===----------------------------------------------------------------------===//

TableBody::~TableBody() = default;

void TableBody::place(Table &table, uint64_t hash, const void *value) {
  TableHead::Slot *slots = table.slots.get();
  size_t i = hash & table.mask;
  while (slots[i].value.load(std::memory_order_relaxed)) i = (i + 1) & table.mask;
  // The hash first: a reader that sees the value sees the hash beside it.
  slots[i].hash.store(hash, std::memory_order_relaxed);
  slots[i].value.store(value, std::memory_order_release);
}

size_t TableBody::roomNeeded() const {
  // The table in use is kept at most half full, so that a probe soon ends at an empty slot.
  if (!last_) return 8;
  return 2 * (count_ + 1) > last_->capacity() ? 2 * last_->capacity() : 0;
}

TableBody::Room TableBody::makeRoom(size_t capacity) { return std::make_unique<Table>(capacity); }

void TableBody::insert(TableHead &head, uint64_t hash, const void *value, Room *room) {
  if (size_t capacity = roomNeeded()) {
    Room grown =
        room && *room && (*room)->capacity() >= capacity ? std::move(*room) : makeRoom(capacity);
    if (last_) {
      const TableHead::Slot *slots = last_->slots.get();
      for (size_t i = 0; i < last_->capacity(); ++i)
        if (const void *old = slots[i].value.load(std::memory_order_relaxed))
          place(*grown, slots[i].hash.load(std::memory_order_relaxed), old);
    }
    grown->previous = std::move(last_);
    last_ = std::move(grown);
    head.current_.store(last_.get(), std::memory_order_release);
  }
  place(*last_, hash, value);
  ++count_;
}

void TableBody::assign(TableHead &head, uint64_t hash, function_ref<bool(const void *)> isEqual,
                       const void *value) {
  if (last_) {
    TableHead::Slot *slots = last_->slots.get();
    for (size_t i = hash & last_->mask;; i = (i + 1) & last_->mask) {
      TableHead::Slot &slot = slots[i];
      const void *old = slot.value.load(std::memory_order_relaxed);
      if (!old) break;
      if (slot.hash.load(std::memory_order_relaxed) == hash && isEqual(old)) {
        slot.value.store(value, std::memory_order_release);
        return;
      }
    }
  }
  insert(head, hash, value);
}

//===----------------------------------------------------------------------===//
// Shards
//===----------------------------------------------------------------------===//

ShardArena::~ShardArena() {
  while (Chunk *chunk = last_) {
    last_ = chunk->previous;
    ::operator delete(chunk);
  }
}

void *ShardArena::allocateInNewChunk(size_t size, size_t align) {
  // What is left of the last chunk is given up.
  size_t chunkSize = last_ ? std::min(2 * last_->size, kLargestChunk) : kFirstChunk;
  chunkSize = std::max(chunkSize, sizeof(Chunk) + size + align);
  last_ = new (::operator new(chunkSize)) Chunk{last_, chunkSize};
  next_ = reinterpret_cast<char *>(last_ + 1);
  end_ = reinterpret_cast<char *>(last_) + chunkSize;
  return allocate(size, align);
}

const void *Uniquer::create(size_t index, uint64_t hash, function_ref<bool(const void *)> isEqual,
                            function_ref<const void *(Arena &)> construct) {
  TableHead &head = heads_[index];
  Shard &shard = shards_[index];
  TableBody::Room room;  // made without the lock, freed after it when unused
  std::unique_lock<ShardMutex> lock(shard.mutex);
  if (const void *found = head.find(hash, isEqual)) return found;
  if (size_t capacity = shard.body.roomNeeded(); capacity >= kRoomWithoutLock) {
    // Clearing the memory of a big table takes long: it is done without the lock, and another
    // thread may make the same storage or grow the table meanwhile.
    lock.unlock();
    room = TableBody::makeRoom(capacity);
    lock.lock();
    if (const void *found = head.find(hash, isEqual)) return found;
  }
  const void *made = construct(shard.arena);
  shard.body.insert(head, hash, made, &room);
  return made;
}

}  // namespace qorvel::detail
