// wrap() on many threads at once, with each record checked and freed on a
// thread other than the one that made it. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "brenlow_native_tools.h"
#include "utf8_encode.h"

namespace {

constexpr int kProducers = 4;
constexpr int kConsumers = 3;
constexpr int kRecordsEach = 300;

struct Job {
  std::string text;
  std::uint32_t width;
  std::vector<std::string> lines;  // what wrap must give
};

// Words of one letter repeated, a different letter and length for each
// producer and round, separated by single spaces, at a width of two words
// less one byte: each word makes a line of its own but the last two, which
// share one (as in the case file's four_words). Odd producers use Cyrillic
// letters, two bytes each.
Job make_job(int producer, int round) {
  Job job;
  const int words = 1 + (producer * 7 + round) % 23;
  const std::size_t letters = 1 + static_cast<std::size_t>(round % 5);
  std::string letter;
  if (producer % 2 == 0) {
    letter = std::string(1, static_cast<char>('a' + (producer + round) % 26));
  } else {
    brenlow::test::append_utf8(letter, U'\u0430' + static_cast<char32_t>((producer + round) % 32));
  }
  std::string word;
  for (std::size_t i = 0; i < letters; ++i)
    word += letter;
  for (int i = 0; i < words; ++i) {
    if (i != 0) job.text += ' ';
    job.text += word;
    if (i < words - 1) job.lines.push_back(word);
  }
  if (words >= 2) job.lines.back() += ' ' + word;
  if (words == 1) job.lines.push_back(word);
  job.width = static_cast<std::uint32_t>(2 * word.size() + 1);
  return job;
}

struct Made {
  WrappedLines* record;
  std::vector<std::string> lines;
};

class Queue {
 public:
  void push(Made made) {
    {
      std::lock_guard lock(mutex_);
      items_.push_back(std::move(made));
    }
    ready_.notify_one();
  }
  void close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    ready_.notify_all();
  }
  // False once the queue is closed and empty.
  bool pop(Made& out) {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return closed_ || !items_.empty(); });
    if (items_.empty()) return false;
    out = std::move(items_.front());
    items_.pop_front();
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Made> items_;
  bool closed_ = false;
};

TEST(Concurrency, RecordsMadeAndFreedOnDifferentThreads) {
  Queue queue;
  std::latch start(kProducers + kConsumers);
  std::atomic<int> checked{0};
  std::atomic<int> wrong{0};
  std::mutex first_wrong_mutex;
  std::string first_wrong;

  std::vector<std::thread> consumers;
  for (int c = 0; c < kConsumers; ++c) {
    consumers.emplace_back([&] {
      start.arrive_and_wait();
      Made made;
      while (queue.pop(made)) {
        std::vector<std::string> got;
        if (made.record != nullptr) {
          for (std::uint32_t i = 0; i < made.record->count; ++i)
            got.emplace_back(made.record->lines[i]);
        }
        if (made.record == nullptr || made.record->capacity != made.record->count ||
            got != made.lines) {
          if (wrong++ == 0) {
            std::lock_guard lock(first_wrong_mutex);
            first_wrong =
                testing::PrintToString(got) + " instead of " + testing::PrintToString(made.lines);
          }
        }
        wrap_free(made.record);
        ++checked;
      }
    });
  }
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      start.arrive_and_wait();
      for (int round = 0; round < kRecordsEach; ++round) {
        Job job = make_job(p, round);
        WrappedLines* record = wrap(job.text.c_str(), job.width);
        queue.push({record, std::move(job.lines)});
      }
    });
  }
  for (std::thread& t : producers)
    t.join();
  queue.close();
  for (std::thread& t : consumers)
    t.join();

  EXPECT_EQ(checked.load(), kProducers * kRecordsEach);
  EXPECT_EQ(wrong.load(), 0) << "first: " << first_wrong;
}

}  // namespace
