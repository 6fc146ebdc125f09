// The wasm32 module's heap: malloc, realloc and free over the module's
// linear memory, which grows by whole 64 KiB pages and never shrinks.
//
// Every block is a chunk of the heap: a 4-byte header (the chunk's size,
// whether it is in use, whether the chunk before it is) and the payload
// after it, 8-byte aligned. A free chunk also holds its links in a free
// list and a copy of its size in its last 4 bytes, so that the chunk after
// it can find its start. Freed chunks are merged at once with the free
// chunks on either side, so a heap that a call filled with lines is one
// free chunk again after wrap_free, and the next call finds its room there.
//
// Requests are carved one after the other from the start of one free
// chunk, the carved chunk, which a call's blocks fill in order, and which
// the blocks merge back into when they are freed. The other free chunks are
// kept in size classes, each with its list and a bit saying whether the
// list holds any: below 256 bytes one class per 8 bytes, above that 16
// classes between each power of two and the next. A request of a small size
// takes a chunk of its class first; one that the carved chunk cannot hold
// takes the first non-empty class whose every chunk fits it, found from the
// bits, and what that chunk has left becomes the carved chunk. So
// allocating, freeing and merging take a bounded number of steps whatever
// the heap holds. When nothing has room, the memory grows by what the
// request lacks, at least 1 MiB at a time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "wasm/heap.h"

namespace brenlow::wasm::heap {

namespace {

using Word = std::uint32_t;

constexpr Word kUsed = 1;          // this chunk is in use
constexpr Word kPreviousUsed = 2;  // the chunk before it is in use (or there is none)
constexpr Word kFlags = 7;
constexpr std::size_t kHeader = 4;
constexpr std::size_t kAlignment = 8;
// A free chunk holds its header, two links and the copy of its size.
constexpr std::size_t kSmallest = 16;

constexpr std::size_t kPage = 65536;
constexpr std::size_t kLeastGrowth = 16;  // pages
constexpr std::size_t kGrowFailed = static_cast<std::size_t>(-1);

// Classes: below 256 bytes one per 8 bytes (0 and 1 stay empty), then 16
// between each power of two and the next, up to 2^32.
constexpr std::size_t kLinearLimit = 256;
constexpr int kSubClassBits = 4;
constexpr int kClasses = 32 + (32 - 8) * (1 << kSubClassBits);
constexpr int kMapWords = kClasses / 32;
static_assert(kClasses % 32 == 0);

struct FreeChunk {
  Word header;
  FreeChunk* next;
  FreeChunk* previous;
};

struct State {
  unsigned char* top = nullptr;     // the header of the last, empty chunk: the end of the heap
  unsigned char* carved = nullptr;  // the free chunk requests are carved from, in no list
  Word map[kMapWords] = {};
  FreeChunk* lists[kClasses] = {};
};

State heap;

extern "C" unsigned char __heap_base;

Word* header_of(unsigned char* chunk) noexcept {
  return reinterpret_cast<Word*>(chunk);
}
std::size_t size_of(unsigned char* chunk) noexcept {
  return *header_of(chunk) & ~kFlags;
}
bool in_use(unsigned char* chunk) noexcept {
  return (*header_of(chunk) & kUsed) != 0;
}
unsigned char* chunk_of(void* payload) noexcept {
  return static_cast<unsigned char*>(payload) - kHeader;
}
void* payload_of(unsigned char* chunk) noexcept {
  return chunk + kHeader;
}

int class_of(std::size_t size) noexcept {
  if (size < kLinearLimit) return static_cast<int>(size / kAlignment);
  const int order = 31 - __builtin_clz(static_cast<Word>(size));
  const int sub = static_cast<int>(size >> (order - kSubClassBits)) & ((1 << kSubClassBits) - 1);
  return 32 + (order - 8) * (1 << kSubClassBits) + sub;
}

// The first class whose every chunk is at least `size` bytes.
int first_class_fitting(std::size_t size) noexcept {
  const int c = class_of(size);
  if (size < kLinearLimit) return c;
  const int order = 31 - __builtin_clz(static_cast<Word>(size));
  const std::size_t step = std::size_t{1} << (order - kSubClassBits);
  return (size & (step - 1)) == 0 ? c : c + 1;
}

void link(unsigned char* chunk) noexcept {
  auto* free_chunk = reinterpret_cast<FreeChunk*>(chunk);
  const int c = class_of(size_of(chunk));
  free_chunk->previous = nullptr;
  free_chunk->next = heap.lists[c];
  if (free_chunk->next != nullptr) free_chunk->next->previous = free_chunk;
  heap.lists[c] = free_chunk;
  heap.map[c / 32] |= Word{1} << (c % 32);
}

void unlink(unsigned char* chunk) noexcept {
  auto* free_chunk = reinterpret_cast<FreeChunk*>(chunk);
  if (free_chunk->next != nullptr) free_chunk->next->previous = free_chunk->previous;
  if (free_chunk->previous != nullptr) {
    free_chunk->previous->next = free_chunk->next;
    return;
  }
  const int c = class_of(size_of(chunk));
  heap.lists[c] = free_chunk->next;
  if (free_chunk->next == nullptr) heap.map[c / 32] &= ~(Word{1} << (c % 32));
}

// Marks `chunk`, of `size` bytes, free, with its size at its end, and tells
// the chunk after it.
void mark_free(unsigned char* chunk, std::size_t size, Word previous_used) noexcept {
  *header_of(chunk) = static_cast<Word>(size) | previous_used;
  *header_of(chunk + size - kHeader) = static_cast<Word>(size);
  *header_of(chunk + size) &= ~kPreviousUsed;
}

// Takes the free chunk at `chunk` out of its list, or out of its place as
// the carved chunk.
void take_out(unsigned char* chunk) noexcept {
  if (chunk == heap.carved)
    heap.carved = nullptr;
  else
    unlink(chunk);
}

// Makes the chunk at `chunk`, in use or new, free: merged with the free
// chunks on either side, and put in its class, or made the carved chunk
// when it merged with that.
void give_back(unsigned char* chunk) noexcept {
  std::size_t size = size_of(chunk);
  Word previous_used = *header_of(chunk) & kPreviousUsed;
  bool carved = false;
  unsigned char* const next = chunk + size;
  if (!in_use(next)) {
    carved = next == heap.carved;
    take_out(next);
    size += size_of(next);
  }
  if (previous_used == 0) {
    const std::size_t before = *header_of(chunk - kHeader);
    chunk -= before;
    previous_used = *header_of(chunk) & kPreviousUsed;
    // Blocks freed in order grow the free chunk before them: it keeps its
    // place in its list while it stays in its class.
    if (!carved && chunk != heap.carved && class_of(before) == class_of(size + before)) {
      mark_free(chunk, size + before, previous_used);
      return;
    }
    carved = carved || chunk == heap.carved;
    take_out(chunk);
    size += before;
  }
  mark_free(chunk, size, previous_used);
  if (carved)
    heap.carved = chunk;
  else
    link(chunk);
}

// The chunk size for a request of `bytes`, or 0 when none can hold it.
std::size_t chunk_size(std::size_t bytes) noexcept {
  if (bytes > SIZE_MAX - kHeader - kAlignment - kPage) return 0;
  const std::size_t size = (bytes + kHeader + kAlignment - 1) & ~(kAlignment - 1);
  return size < kSmallest ? kSmallest : size;
}

// Makes the memory between the end of the heap and the end of the memory
// a chunk of the heap (unless too little is left), given back at once and
// so merged with a free chunk before it, and ends the heap with a new
// empty chunk at the end of the memory.
void take_in_memory() noexcept {
  auto* const end =
      reinterpret_cast<unsigned char*>(__builtin_wasm_memory_size(0) * kPage - kHeader);
  unsigned char* const chunk = heap.top;
  if (static_cast<std::size_t>(end - chunk) < kSmallest) return;
  *header_of(chunk) = static_cast<Word>(end - chunk) | kUsed | (*header_of(chunk) & kPreviousUsed);
  *header_of(end) = kUsed | kPreviousUsed;
  heap.top = end;
  give_back(chunk);
}

bool start() noexcept {
  // The first chunk's header lies 4 bytes before an 8-byte boundary.
  auto base = reinterpret_cast<std::uintptr_t>(&__heap_base);
  base = ((base + kHeader + kAlignment - 1) & ~(kAlignment - 1)) - kHeader;
  if (base + kHeader > __builtin_wasm_memory_size(0) * kPage &&
      __builtin_wasm_memory_grow(0, 1) == kGrowFailed)
    return false;
  heap.top = reinterpret_cast<unsigned char*>(base);
  *header_of(heap.top) = kUsed | kPreviousUsed;
  take_in_memory();
  return true;
}

// Grows the memory so that the heap ends with a free chunk that take()
// finds for `size`. False when the memory cannot grow that
// far.
bool grow(std::size_t size) noexcept {
  // The least size of the first class that fits: the free chunk at the end
  // may be in the class of `size` and yet too short for it.
  std::uint64_t wanted = size;
  if (size >= kLinearLimit) {
    const int order = 31 - __builtin_clz(static_cast<Word>(size));
    const std::uint64_t step = std::uint64_t{1} << (order - kSubClassBits);
    wanted = (wanted + step - 1) & ~(step - 1);
  }
  // A free chunk at the end makes part of the room (and is shorter than
  // `wanted`, or take_fitting() would have found it).
  const std::uint64_t have =
      (*header_of(heap.top) & kPreviousUsed) != 0 ? 0 : *header_of(heap.top - kHeader);
  const std::uint64_t end = std::uint64_t{__builtin_wasm_memory_size(0)} * kPage;
  const std::uint64_t needed_end =
      reinterpret_cast<std::uintptr_t>(heap.top) + wanted - have + kHeader;
  const std::uint64_t pages = needed_end <= end ? 1 : (needed_end - end + kPage - 1) / kPage;
  if (pages > SIZE_MAX / kPage) return false;
  const auto least = static_cast<std::size_t>(pages < kLeastGrowth ? kLeastGrowth : pages);
  if (__builtin_wasm_memory_grow(0, least) == kGrowFailed &&
      (least == pages || __builtin_wasm_memory_grow(0, pages) == kGrowFailed))
    return false;
  take_in_memory();
  return true;
}

// A free chunk of at least `size` bytes, out of its list; null when there
// is none.
unsigned char* take_fitting(std::size_t size) noexcept {
  int c = first_class_fitting(size);
  if (c >= kClasses) return nullptr;
  int word = c / 32;
  Word bits = heap.map[word] & (~Word{0} << (c % 32));
  while (bits == 0) {
    if (++word == kMapWords) return nullptr;
    bits = heap.map[word];
  }
  c = word * 32 + __builtin_ctz(bits);
  auto* const chunk = reinterpret_cast<unsigned char*>(heap.lists[c]);
  unlink(chunk);
  return chunk;
}

// Puts the chunk at `chunk`, free and in no list, in use with `size` of its
// bytes, and returns what it has left when that can stand as a chunk,
// free; else null, the whole chunk in use.
unsigned char* split(unsigned char* chunk, std::size_t size) noexcept {
  const std::size_t whole = size_of(chunk);
  const Word previous_used = *header_of(chunk) & kPreviousUsed;
  if (whole - size < kSmallest) {
    *header_of(chunk) = static_cast<Word>(whole) | kUsed | previous_used;
    *header_of(chunk + whole) |= kPreviousUsed;
    return nullptr;
  }
  *header_of(chunk) = static_cast<Word>(size) | kUsed | previous_used;
  unsigned char* const rest = chunk + size;
  mark_free(rest, whole - size, kPreviousUsed);
  return rest;
}

// A chunk in use of at least `size` bytes, or null when the memory cannot
// grow to hold one.
unsigned char* take(std::size_t size) noexcept {
  if (size < kLinearLimit) {
    const int c = class_of(size);
    if (heap.lists[c] != nullptr) {
      auto* const chunk = reinterpret_cast<unsigned char*>(heap.lists[c]);
      unlink(chunk);
      split(chunk, size);
      return chunk;
    }
  }
  if (heap.carved != nullptr && size_of(heap.carved) >= size) {
    unsigned char* const chunk = heap.carved;
    heap.carved = split(chunk, size);
    return chunk;
  }
  unsigned char* chunk = take_fitting(size);
  if (chunk == nullptr) {
    if (!grow(size)) return nullptr;
    return take(size);
  }
  // What the chunk has left is carved from next; the chunk carved so far
  // goes to its class.
  if (heap.carved != nullptr) link(heap.carved);
  heap.carved = split(chunk, size);
  return chunk;
}

}  // namespace

void* allocate(std::size_t bytes) noexcept {
  const std::size_t size = chunk_size(bytes);
  if (size == 0) return nullptr;
  if (heap.top == nullptr && !start()) return nullptr;
  unsigned char* const chunk = take(size);
  return chunk == nullptr ? nullptr : payload_of(chunk);
}

void release(void* block) noexcept {
  if (block == nullptr) return;
  unsigned char* const chunk = chunk_of(block);
  // A block that is not in use was freed already, or never allocated.
  if (!in_use(chunk)) __builtin_trap();
  give_back(chunk);
}

void* resize(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return allocate(bytes);
  const std::size_t size = chunk_size(bytes);
  if (size == 0) return nullptr;
  unsigned char* const chunk = chunk_of(block);
  if (!in_use(chunk)) __builtin_trap();
  const std::size_t whole = size_of(chunk);
  unsigned char* const next = chunk + whole;
  // In place when the chunk, or the chunk with the free one after it, holds
  // the new size.
  if (whole < size && !in_use(next) && whole + size_of(next) >= size) {
    take_out(next);
    *header_of(chunk) += static_cast<Word>(size_of(next));
    *header_of(chunk + size_of(chunk)) |= kPreviousUsed;
  }
  if (size_of(chunk) >= size) {
    if (unsigned char* const rest = split(chunk, size); rest != nullptr) {
      // Given back as a chunk in use, to merge with a free one after it.
      *header_of(rest) |= kUsed;
      give_back(rest);
    }
    return block;
  }
  void* const moved = allocate(bytes);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, block, whole - kHeader);
  give_back(chunk);
  return moved;
}

}  // namespace brenlow::wasm::heap

extern "C" {

void* malloc(std::size_t bytes) {
  return brenlow::wasm::heap::allocate(bytes);
}

void* realloc(void* block, std::size_t bytes) {
  return brenlow::wasm::heap::resize(block, bytes);
}

void free(void* block) {
  brenlow::wasm::heap::release(block);
}

}  // extern "C"
