// Throughput of wrap + wrap_free beside the ICU peer and the copy floor, and
// the cost per byte of the library and of the copy floor across input sizes
// and adversarial shapes.
//
//   brenlow_bench [benchmark flags] [--texts=DIR] [--mismatch_examples=N]
//
// The headline rows (wrap/, icu/, floor/) run on the texts that
// bench/make_texts.py wrote into DIR: at least 1 MiB each, wrapped whole, so
// that no call sees a small text over and over. The warm rows (wrap_warm/,
// icu_warm/, floor_warm/) run on a corpus file of about 40 KiB repeated to
// 1 MiB, which the processor's branch predictors learn: they show how much
// a benchmark on a small text flatters.
//
// Before timing anything it checks that the library and the peer give the
// same lines for every corpus message, text and width, and reports the
// differences (in the output's context, so they reach the JSON too); they
// never fail the run: the peer runs ICU's Unicode version and tailorings,
// not ours.
#include <benchmark/benchmark.h>
#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "brenlow_native_tools.h"
#include "copy_floor.h"
#include "icu_wrap.h"
#include "inputs.h"

#ifndef BRENLOW_BENCH_TEXTS_DIR
#define BRENLOW_BENCH_TEXTS_DIR "texts"
#endif

namespace {

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;
// Each corpus file is repeated to this size for the warm rows.
constexpr std::size_t kCorpusInput = 1 * kMiB;
constexpr std::uint32_t kWidths[] = {20, 80, 1000};
constexpr std::size_t kLinearSizes[] = {4 * kKiB, 64 * kKiB, 1 * kMiB, 16 * kMiB, 64 * kMiB};

using WrapFunction = WrappedLines* (*)(const char*, std::uint32_t);
using FreeFunction = void (*)(WrappedLines*);

void set_counters(benchmark::State& state, const std::string& text, std::int64_t lines) {
  const auto iterations = static_cast<std::int64_t>(state.iterations());
  state.SetBytesProcessed(iterations * static_cast<std::int64_t>(text.size()));
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
  state.counters["lines"] = static_cast<double>(iterations ? lines / iterations : 0);
  state.counters["bytes"] = static_cast<double>(text.size());
}

void run(benchmark::State& state, const std::string& text, std::uint32_t width,
         WrapFunction wrap_text, FreeFunction free_text) {
  std::int64_t lines = 0;
  for (auto _ : state) {
    WrappedLines* result = wrap_text(text.c_str(), width);
    if (result == nullptr) {
      state.SkipWithError("null result");
      return;
    }
    lines += result->count;
    free_text(result);
  }
  set_counters(state, text, lines);
}

// The copy floor on the lines `wrap` gives for `text`: the same blocks
// allocated, filled and freed, without any Unicode work. Where the lines
// lie is found before the timing starts.
void run_floor(benchmark::State& state, const std::string& text, std::uint32_t width) {
  WrappedLines* result = wrap(text.c_str(), width);
  CopyFloorPlan plan;
  const bool planned =
      result != nullptr && copy_floor_plan(&plan, text.data(), text.size(), result) == 0;
  wrap_free(result);
  if (!planned) {
    state.SkipWithError("the lines of wrap were not found in the text");
    return;
  }
  std::int64_t lines = 0;
  for (auto _ : state) {
    WrappedLines* copy = copy_floor_copy(&plan);
    benchmark::DoNotOptimize(copy);
    lines += copy->count;
    copy_floor_free(copy);
  }
  copy_floor_plan_release(&plan);
  set_counters(state, text, lines);
}

// The shape runs make their input on first use; only the latest one is
// kept, since the largest are tens of MiB each.
const std::string& shape_input(const bench::Shape& shape, std::size_t size) {
  static std::string name;
  static std::size_t made_size = 0;
  static std::string text;
  if (name != shape.name || made_size != size) {
    text.clear();
    text.shrink_to_fit();
    text = bench::make_shape(shape, size);
    name = shape.name;
    made_size = size;
  }
  return text;
}

std::vector<std::string_view> lines_of(const WrappedLines* result) {
  std::vector<std::string_view> lines;
  for (std::uint32_t i = 0; i < result->count; ++i)
    lines.emplace_back(result->lines[i]);
  return lines;
}

// The lines both sides give for `text`; false when either returns null.
bool both(const std::string& text, std::uint32_t width, std::vector<std::string>& ours,
          std::vector<std::string>& peer) {
  WrappedLines* a = wrap(text.c_str(), width);
  WrappedLines* b = bench::icu_wrap(text.c_str(), width);
  const bool ok = a != nullptr && b != nullptr;
  ours.clear();
  peer.clear();
  if (ok) {
    for (auto line : lines_of(a))
      ours.emplace_back(line);
    for (auto line : lines_of(b))
      peer.emplace_back(line);
  }
  wrap_free(a);
  bench::icu_wrap_free(b);
  return ok;
}

void print_lines(const char* who, const std::vector<std::string>& lines) {
  std::fprintf(stderr, "    %s (%zu lines):", who, lines.size());
  for (const auto& line : lines)
    std::fprintf(stderr, " \u00AB%s\u00BB", line.c_str());
  std::fputc('\n', stderr);
}

// Thai (U+0E00..U+0E7F) or Devanagari (U+0900..U+097F): where ICU departs
// from the default rules on purpose (a dictionary for Thai, conjunct
// clusters for Devanagari), so differences there are expected.
bool has_tailored_script(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (lead == 0xE0 && (next == 0xB8 || next == 0xB9 || next == 0xA4 || next == 0xA5)) {
      return true;
    }
  }
  return false;
}

// Wraps each corpus whole and message by message (one per line of the
// file) on both sides and counts where they differ.
void check_agreement(int examples, const std::string& texts_dir) {
  std::fprintf(stderr, "Agreement with the ICU peer (ICU %s, Unicode %s):\n", U_ICU_VERSION,
               U_UNICODE_VERSION);
  int differing_total = 0;
  int untailored_total = 0;
  for (const auto& name : bench::corpus_names()) {
    const std::string& text = bench::corpus(name);
    std::vector<std::string> messages;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      messages.emplace_back(text.substr(at, end - at));
      at = end + 1;
    }
    std::string summary;
    for (const std::uint32_t width : kWidths) {
      std::vector<std::string> ours, peer;
      int differing = 0;
      int untailored = 0;  // differing messages with neither Thai nor Devanagari
      int shown = 0;
      for (const auto& message : messages) {
        if (both(message, width, ours, peer) && ours == peer) continue;
        ++differing;
        if (!has_tailored_script(message)) ++untailored;
        if (shown++ < examples) {
          std::fprintf(stderr, "  %s, width %u: \u00AB%s\u00BB\n", name.c_str(), width,
                       message.c_str());
          print_lines("ours", ours);
          print_lines("ICU ", peer);
        }
      }
      const bool whole = both(text, width, ours, peer) && ours == peer;
      differing_total += differing;
      untailored_total += untailored;
      char part[160];
      std::snprintf(part, sizeof part,
                    "%sw%u: %d of %zu messages differ (%d outside Thai/Devanagari), whole text %s",
                    summary.empty() ? "" : "; ", width, differing, messages.size(), untailored,
                    whole ? "same" : "differs");
      summary += part;
      benchmark::AddCustomContext(
          "agreement/" + name + "/" + std::to_string(width),
          std::to_string(differing) + "/" + std::to_string(messages.size()) + " (" +
              std::to_string(untailored) + " other), " + (whole ? "same" : "differs"));
    }
    std::fprintf(stderr, "  %-9s %s\n", name.c_str(), summary.c_str());
  }
  std::fprintf(stderr,
               "  %d messages differ in all, %d of them outside Thai and Devanagari "
               "(reported, not failed)\n",
               differing_total, untailored_total);
  benchmark::AddCustomContext("agreement_outside_thai_devanagari",
                              std::to_string(untailored_total));
  std::string shapes;
  for (const auto& shape : bench::shapes()) {
    const std::string text = bench::make_shape(shape, 64 * kKiB);
    std::vector<std::string> ours, peer;
    const bool same = both(text, shape.width, ours, peer) && ours == peer;
    benchmark::AddCustomContext(std::string("agreement_shape/") + shape.name,
                                same ? "same" : "differs");
    shapes += std::string(shapes.empty() ? "" : ", ") + shape.name + (same ? " same" : " DIFFERS");
  }
  std::fprintf(stderr, "  shapes at 64 KiB: %s\n", shapes.c_str());
  std::string whole;
  for (const auto& text : bench::texts(texts_dir)) {
    for (const std::uint32_t width : kWidths) {
      std::vector<std::string> ours, peer;
      const bool same = both(text.bytes, width, ours, peer) && ours == peer;
      std::string verdict = "same";
      if (!same) {
        // Where the lines first part: they agree again at the next line
        // feed, so that is where a reader finds the cause.
        std::size_t at = 0;
        while (at < ours.size() && at < peer.size() && ours[at] == peer[at])
          ++at;
        verdict =
            "differs from line " + std::to_string(at + 1) + " of " + std::to_string(ours.size());
        if (examples > 0) {
          std::fprintf(stderr, "  %s, width %u, line %zu:\n", text.name.c_str(), width, at + 1);
          const std::size_t from = at > 0 ? at - 1 : 0;
          print_lines("ours",
                      {ours.begin() + static_cast<std::ptrdiff_t>(from),
                       ours.begin() + static_cast<std::ptrdiff_t>(std::min(ours.size(), at + 2))});
          print_lines("ICU ",
                      {peer.begin() + static_cast<std::ptrdiff_t>(std::min(peer.size(), from)),
                       peer.begin() + static_cast<std::ptrdiff_t>(std::min(peer.size(), at + 2))});
        }
      }
      benchmark::AddCustomContext("agreement_text/" + text.name + "/" + std::to_string(width),
                                  verdict);
      whole +=
          (whole.empty() ? "" : ", ") + text.name + "/" + std::to_string(width) + " " + verdict;
    }
    benchmark::AddCustomContext("text_first/" + text.name, std::to_string(text.first));
  }
  std::fprintf(stderr, "  made texts, whole: %s\n", whole.c_str());
  benchmark::AddCustomContext("icu_version", U_ICU_VERSION);
}

// wrap<kind>/<name>/<width>, icu<kind>/... and floor<kind>/... on `text`,
// which must outlive the runs.
void register_throughput(const std::string& kind, const std::string& name,
                         const std::string* text) {
  for (const std::uint32_t width : kWidths) {
    const std::string suffix = kind + "/" + name + "/" + std::to_string(width);
    benchmark::RegisterBenchmark(("wrap" + suffix).c_str(), [text, width](benchmark::State& state) {
      run(state, *text, width, wrap, wrap_free);
    });
    benchmark::RegisterBenchmark(("icu" + suffix).c_str(), [text, width](benchmark::State& state) {
      run(state, *text, width, bench::icu_wrap, bench::icu_wrap_free);
    });
    benchmark::RegisterBenchmark(
        ("floor" + suffix).c_str(),
        [text, width](benchmark::State& state) { run_floor(state, *text, width); });
  }
}

void register_benchmarks(const std::string& texts_dir) {
  for (const auto& text : bench::texts(texts_dir))
    register_throughput("", text.name, &text.bytes);
  static std::vector<std::string> warm;  // stable addresses: reserved up front
  warm.reserve(bench::corpus_names().size());
  for (const auto& name : bench::corpus_names()) {
    warm.push_back(bench::repeat_to(bench::corpus(name), kCorpusInput));
    register_throughput("_warm", name, &warm.back());
  }
  for (const auto& shape : bench::shapes()) {
    for (const std::size_t size : kLinearSizes) {
      if (size > shape.max_size) continue;
      const std::string name = std::string("linear/") + shape.name + "/" + std::to_string(size);
      benchmark::RegisterBenchmark(name.c_str(), [&shape, size](benchmark::State& state) {
        run(state, shape_input(shape, size), shape.width, wrap, wrap_free);
      });
      // The floor on the same lines: how much of any rise with the size is
      // the allocator's and the memory's, not the line breaking's.
      benchmark::RegisterBenchmark(("linear_floor/" + name.substr(name.find('/') + 1)).c_str(),
                                   [&shape, size](benchmark::State& state) {
                                     run_floor(state, shape_input(shape, size), shape.width);
                                   });
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int examples = 0;
  std::string texts_dir = BRENLOW_BENCH_TEXTS_DIR;
  for (int i = 1; i < argc; ++i) {
    const char* examples_flag = "--mismatch_examples=";
    const char* texts_flag = "--texts=";
    if (std::strncmp(argv[i], examples_flag, std::strlen(examples_flag)) == 0) {
      examples = std::atoi(argv[i] + std::strlen(examples_flag));
    } else if (std::strncmp(argv[i], texts_flag, std::strlen(texts_flag)) == 0) {
      texts_dir = argv[i] + std::strlen(texts_flag);
    } else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  check_agreement(examples, texts_dir);
  register_benchmarks(texts_dir);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
