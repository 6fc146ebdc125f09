// Peak heap of one wrap call against the size of the result it returns.
//
//   brenlow_memory [--json=PATH]
//
// This program supplies malloc, calloc, realloc and free itself, passing
// each on to glibc's allocator, and while one call is measured it records
// every block allocated (requested bytes and usable bytes) until it is freed.
// A realloc that moves a block counts the old and the new block together at
// that moment, as glibc holds both while it copies.
// The library allocates only through malloc, realloc and free, so the peak
// seen during `wrap` is the library's own. The result's size is
// 16 + 8 * count + the sum of (length + 1) over its lines.
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brenlow_native_tools.h"
#include "icu_wrap.h"
#include "inputs.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}

namespace {

// Open addressing over a fixed array: the bookkeeping must not allocate.
struct Entry {
  void* block;  // null: never used; kGone: freed
  std::size_t requested;
  std::size_t usable;
};
constexpr std::size_t kSlots = std::size_t{1} << 23;  // enough for width 0 on 4 MiB
void* const kGone = reinterpret_cast<void*>(1);
Entry table[kSlots];

struct Counts {
  std::size_t requested = 0;
  std::size_t usable = 0;
  std::size_t peak_requested = 0;
  std::size_t peak_usable = 0;
  std::size_t allocations = 0;
  bool table_full = false;
};

bool counting = false;
Counts counts;

std::size_t slot_of(const void* block) {
  auto key = reinterpret_cast<std::uintptr_t>(block);
  key ^= key >> 29;
  key *= 0x9E3779B97F4A7C15u;
  return static_cast<std::size_t>(key >> 40) & (kSlots - 1);
}

void track(void* block, std::size_t requested) {
  if (!counting || block == nullptr) return;
  for (std::size_t i = slot_of(block), probes = 0; probes < kSlots;
       i = (i + 1) & (kSlots - 1), ++probes) {
    if (table[i].block == nullptr || table[i].block == kGone) {
      const std::size_t usable = malloc_usable_size(block);
      table[i] = {block, requested, usable};
      counts.requested += requested;
      counts.usable += usable;
      ++counts.allocations;
      if (counts.requested > counts.peak_requested) counts.peak_requested = counts.requested;
      if (counts.usable > counts.peak_usable) counts.peak_usable = counts.usable;
      return;
    }
  }
  counts.table_full = true;
}

void untrack(void* block) {
  if (!counting || block == nullptr) return;
  for (std::size_t i = slot_of(block), probes = 0; probes < kSlots;
       i = (i + 1) & (kSlots - 1), ++probes) {
    if (table[i].block == nullptr) return;  // allocated before counting began
    if (table[i].block == block) {
      counts.requested -= table[i].requested;
      counts.usable -= table[i].usable;
      table[i].block = kGone;
      return;
    }
  }
}

void start_counting() {
  std::memset(table, 0, sizeof table);
  counts = Counts{};
  counting = true;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
  void* block = __libc_malloc(size);
  track(block, size);
  return block;
}

void* calloc(std::size_t count, std::size_t size) {
  void* block = __libc_calloc(count, size);
  track(block, count * size);
  return block;
}

void* realloc(void* block, std::size_t size) {
  void* moved = __libc_realloc(block, size);
  if (moved == nullptr && size != 0) return nullptr;  // the old block stays
  if (moved == block) {
    untrack(block);  // resized in place
    track(moved, size);
  } else {
    // Moved: the new block was allocated while the old one was still live.
    track(moved, size);
    untrack(block);
  }
  return moved;
}

void free(void* block) {
  untrack(block);
  __libc_free(block);
}

}  // extern "C"

namespace {

using WrapFunction = WrappedLines* (*)(const char*, std::uint32_t);
using FreeFunction = void (*)(WrappedLines*);

struct Measure {
  std::size_t result_bytes = 0;
  std::uint32_t lines = 0;
  Counts counts;
};

Measure measure(const std::string& text, std::uint32_t width, WrapFunction wrap_text,
                FreeFunction free_text) {
  free_text(wrap_text("warm up", width));  // the peer makes its iterators once
  start_counting();
  WrappedLines* result = wrap_text(text.c_str(), width);
  counting = false;
  Measure m;
  m.counts = counts;
  if (result == nullptr) {
    std::fprintf(stderr, "null result\n");
    std::exit(1);
  }
  m.lines = result->count;
  m.result_bytes = sizeof(WrappedLines) + sizeof(char*) * result->count;
  for (std::uint32_t i = 0; i < result->count; ++i)
    m.result_bytes += std::strlen(result->lines[i]) + 1;
  free_text(result);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  const char* json_path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--json=", 7) == 0) {
      json_path = argv[i] + 7;
    } else {
      std::fprintf(stderr, "usage: %s [--json=PATH]\n", argv[0]);
      return 2;
    }
  }
  constexpr std::size_t kInput = std::size_t{4} << 20;
  // Every corpus at width 80; the mix also at the other widths, where the
  // lines are shorter or longer next to their bookkeeping.
  struct Case {
    std::string corpus;
    std::uint32_t width;
  };
  std::vector<Case> cases;
  for (const auto& name : bench::corpus_names())
    cases.push_back({name, 80});
  for (const std::uint32_t width : {0u, 20u, 1000u})
    cases.push_back({"mixed", width});

  std::string json = "[\n";
  std::printf("Peak heap during one call on %zu MiB of text\n\n", kInput >> 20);
  std::printf(
      "| corpus | width | side | lines | result bytes | peak requested | peak / result | limit "
      "1.25 * result + 64 KiB | within | peak usable | allocations |\n");
  std::printf("|---|---:|---|---:|---:|---:|---:|---:|---|---:|---:|\n");
  for (const Case& c : cases) {
    const std::string text = bench::repeat_to(bench::corpus(c.corpus), kInput);
    const struct {
      const char* side;
      WrapFunction wrap_text;
      FreeFunction free_text;
    } sides[] = {{"ours", wrap, wrap_free}, {"icu", bench::icu_wrap, bench::icu_wrap_free}};
    for (const auto& side : sides) {
      const Measure m = measure(text, c.width, side.wrap_text, side.free_text);
      const double limit = 1.25 * static_cast<double>(m.result_bytes) + 64 * 1024;
      const double ratio =
          static_cast<double>(m.counts.peak_requested) / static_cast<double>(m.result_bytes);
      const bool within = static_cast<double>(m.counts.peak_requested) <= limit;
      std::printf("| %s | %u | %s | %u | %zu | %zu | %.3f | %.0f | %s | %zu | %zu |%s\n",
                  c.corpus.c_str(), c.width, side.side, m.lines, m.result_bytes,
                  m.counts.peak_requested, ratio, limit, within ? "yes" : "no",
                  m.counts.peak_usable, m.counts.allocations,
                  m.counts.table_full ? " (table full: undercounted)" : "");
      char entry[512];
      std::snprintf(entry, sizeof entry,
                    "  {\"corpus\": \"%s\", \"side\": \"%s\", \"input_bytes\": %zu, \"width\": %u, "
                    "\"lines\": %u, \"result_bytes\": %zu, \"peak_requested\": %zu, "
                    "\"peak_usable\": %zu, \"allocations\": %zu, \"undercounted\": %s},\n",
                    c.corpus.c_str(), side.side, text.size(), c.width, m.lines, m.result_bytes,
                    m.counts.peak_requested, m.counts.peak_usable, m.counts.allocations,
                    m.counts.table_full ? "true" : "false");
      json += entry;
    }
  }
  if (json_path != nullptr) {
    json.resize(json.size() - 2);  // the last comma
    json += "\n]\n";
    FILE* file = std::fopen(json_path, "w");
    if (file == nullptr || std::fputs(json.c_str(), file) < 0 || std::fclose(file) != 0) {
      std::fprintf(stderr, "cannot write %s\n", json_path);
      return 1;
    }
  }
  return 0;
}
