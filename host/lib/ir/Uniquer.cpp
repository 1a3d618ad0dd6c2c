// The lock-free tables and the sharded uniquer.
#include "Uniquer.h"

namespace qorvel::detail {

ConcurrentTable::~ConcurrentTable() = default;

void ConcurrentTable::place(Table &table, uint64_t hash, const void *value) {
  size_t i = hash & table.mask;
  while (table.slots[i].value.load(std::memory_order_relaxed)) i = (i + 1) & table.mask;
  // The hash first: a reader that sees the value sees the hash beside it.
  table.slots[i].hash.store(hash, std::memory_order_relaxed);
  table.slots[i].value.store(value, std::memory_order_release);
}

size_t ConcurrentTable::roomNeeded() const {
  // The table in use is the last one made. It is kept at most half full, so that a probe soon
  // ends at an empty slot.
  const Table *current = tables_.empty() ? nullptr : tables_.back().get();
  if (!current) return 16;
  return 2 * (count_ + 1) > current->mask + 1 ? 2 * (current->mask + 1) : 0;
}

ConcurrentTable::Room ConcurrentTable::makeRoom(size_t capacity) {
  return std::make_unique<Table>(capacity);
}

void ConcurrentTable::insert(uint64_t hash, const void *value, Room *room) {
  Table *current = tables_.empty() ? nullptr : tables_.back().get();
  if (size_t capacity = roomNeeded()) {
    Room grown =
        room && *room && (*room)->mask + 1 >= capacity ? std::move(*room) : makeRoom(capacity);
    if (current)
      for (size_t i = 0; i <= current->mask; ++i)
        if (const void *old = current->slots[i].value.load(std::memory_order_relaxed))
          place(*grown, current->slots[i].hash.load(std::memory_order_relaxed), old);
    current = grown.get();
    tables_.push_back(std::move(grown));
    current_.store(current, std::memory_order_release);
  }
  place(*current, hash, value);
  ++count_;
}

void ConcurrentTable::assign(uint64_t hash, function_ref<bool(const void *)> isEqual,
                             const void *value) {
  if (!tables_.empty()) {
    Table &table = *tables_.back();
    for (size_t i = hash & table.mask;; i = (i + 1) & table.mask) {
      Slot &slot = table.slots[i];
      const void *old = slot.value.load(std::memory_order_relaxed);
      if (!old) break;
      if (slot.hash.load(std::memory_order_relaxed) == hash && isEqual(old)) {
        slot.value.store(value, std::memory_order_release);
        return;
      }
    }
  }
  insert(hash, value);
}

const void *Uniquer::create(Shard &shard, uint64_t hash, function_ref<bool(const void *)> isEqual,
                            function_ref<const void *(Arena &)> construct) {
  ConcurrentTable::Room room;  // made without the lock, freed after it when unused
  std::unique_lock<ShardMutex> lock(shard.mutex);
  if (const void *found = shard.table.find(hash, isEqual)) return found;
  if (size_t capacity = shard.table.roomNeeded(); capacity >= kRoomWithoutLock) {
    // Clearing the memory of a big table takes long: it is done without the lock, and another
    // thread may make the same storage or grow the table meanwhile.
    lock.unlock();
    room = ConcurrentTable::makeRoom(capacity);
    lock.lock();
    if (const void *found = shard.table.find(hash, isEqual)) return found;
  }
  const void *made = construct(shard.arena);
  shard.table.insert(hash, made, &room);
  return made;
}

}  // namespace qorvel::detail
