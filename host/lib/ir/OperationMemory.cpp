#include "OperationMemory.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "tavrin/ErrorHandling.h"

namespace qorvel::detail {

// Under AddressSanitizer every block is malloc's own, so that a read past an operation's end is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
void *allocateOperationMemory(size_t size) {
  void *block = std::malloc(size);
  if (!block) tavrin::report_fatal_error("out of memory creating an operation");
  return block;
}
void freeOperationMemory(void *block, size_t) { std::free(block); }
#else
namespace {
// Operations need 8-byte alignment (records ask for no more), so sizes go up in steps of 8.
constexpr size_t kGrain = 8;
constexpr size_t kLargest = 1024;
constexpr size_t kClasses = kLargest / kGrain;
constexpr size_t kChunkSize = 256 * 1024;

size_t classOf(size_t size) { return (size + kGrain - 1) / kGrain - 1; }

struct FreeBlock {
  FreeBlock *next;
};

/// Every chunk ever taken, so that blocks held by a thread that has ended stay reachable (and
/// are not reported as leaks). Chunks are reused through the free lists, never returned.
struct ChunkRegistry {
  std::mutex mutex;
  std::vector<void *> chunks;

  char *take() {
    void *chunk = std::malloc(kChunkSize);
    if (!chunk) tavrin::report_fatal_error("out of memory creating an operation");
    std::lock_guard<std::mutex> lock(mutex);
    chunks.push_back(chunk);
    return static_cast<char *>(chunk);
  }
};
ChunkRegistry &registry() {
  static ChunkRegistry *instance = new ChunkRegistry;
  return *instance;
}

/// One thread's free lists, and the rest of the chunk it carves fresh blocks from.
struct ThreadPool {
  FreeBlock *free[kClasses] = {};
  char *next = nullptr;
  char *end = nullptr;

  void *allocate(size_t size) {
    size_t index = classOf(size);
    if (FreeBlock *block = free[index]) {
      free[index] = block->next;
      return block;
    }
    size_t rounded = (index + 1) * kGrain;
    if (size_t(end - next) < rounded) {
      next = registry().take();
      end = next + kChunkSize;
    }
    void *block = next;
    next += rounded;
    return block;
  }
  void release(void *block, size_t size) {
    size_t index = classOf(size);
    auto *freed = static_cast<FreeBlock *>(block);
    freed->next = free[index];
    free[index] = freed;
  }
};
thread_local ThreadPool pool;
}  // namespace

void *allocateOperationMemory(size_t size) {
  if (size > kLargest) {
    void *block = std::malloc(size);
    if (!block) tavrin::report_fatal_error("out of memory creating an operation");
    return block;
  }
  return pool.allocate(size);
}

void freeOperationMemory(void *block, size_t size) {
  if (size > kLargest) return std::free(block);
  pool.release(block, size);
}
#endif

}  // namespace qorvel::detail
