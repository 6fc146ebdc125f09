// brenlow-wrap against the library's own `wrap`: for random lines of many
// scripts, at many widths, each record the program writes for an input
// line is exactly what `wrap` gives for that line (one empty line when it
// gives none); with -0 the same for NUL-separated records that hold line
// feeds, and with --whole for the file as one text. The inputs run to
// several blocks of the program's reader, with a record longer than one.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "random_texts.h"
#include "wrapped_lines.h"

extern char** environ;

namespace {

const std::vector<std::string> kPieces = {
    "word",
    " ",
    "  ",
    "\t",
    "\r",
    "-",
    "\xE2\x80\x94",
    "(",
    ")",
    "1,234.5",
    "http://a.example/b-c",
    "Donaudampfschifffahrtsgesellschaft",
    "\xC2\xA0",
    "\xE3\x80\x80",
    "\xE2\x80\x8B",
    "\xE2\x80\xA8",
    "\xC2\xAD",
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",  // 日本語
    "\xE3\x80\x82",
    "\xE3\x80\x81",  // 。、
    "\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2",  // ภาษาไทย
    "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9",                  // العربية
    "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA",                                  // עברית
    "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D\xE0\xA4\xA6\xE0\xA5\x80",  // हिन्दी
    "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",          // Ελληνικά
    "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4",                                      // 한국어
    "e\xCC\x81",                         // e and a combining acute
    "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",  // thumbs up, skin tone
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",  // a ZWJ family
    "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5",                                          // a flag
};

std::string temporary_path(const std::string& name) {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder != nullptr ? folder : "/tmp") + "/brenlow_wrap_" +
         std::to_string(getpid()) + "_" + name;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Outcome {
  int status = -1;  // as waitpid() gives it
  std::string output;
  std::string errors;
};

// The program run with `args` on the standard input `input`.
Outcome run_program(std::vector<std::string> args, const std::string& input) {
  const std::string in_path = temporary_path("in");
  const std::string out_path = temporary_path("out");
  const std::string err_path = temporary_path("err");
  write_file(in_path, input);
  args.insert(args.begin(), BRENLOW_WRAP_PROGRAM);
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  for (const auto& [fd, path] : {std::pair{1, &out_path}, std::pair{2, &err_path}})
    posix_spawn_file_actions_addopen(&actions, fd, path->c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  Outcome outcome;
  if (spawned == 0) {
    waitpid(pid, &outcome.status, 0);
    outcome.output = read_file(out_path);
    outcome.errors = read_file(err_path);
  } else {
    ADD_FAILURE() << "cannot start " << argv[0];
  }
  for (const std::string* path : {&in_path, &out_path, &err_path})
    std::remove(path->c_str());
  return outcome;
}

// What the program writes for `records` as input lines at `width`.
std::string wanted_lines(const std::vector<std::string>& records, std::uint32_t width) {
  std::string wanted;
  for (const std::string& record : records) {
    const std::vector<std::string> lines = brenlow::test::wrapped_lines(record, width).value();
    for (const std::string& line : lines)
      wanted += line + '\n';
    if (lines.empty()) wanted += '\n';
  }
  return wanted;
}

// Runs the program over `records`, each ended by the end byte (or, with
// `whole`, as the lines of one text) and holds each record's output against
// wrap's lines.
void expect_records_as_wrap(const std::vector<std::string>& records, std::uint32_t width, bool null,
                            bool whole) {
  const char end = null ? '\0' : '\n';
  // As one text, the records are lines; with -0 a NUL ends the file.
  std::string input;
  for (const std::string& record : records)
    input += record + (whole ? '\n' : end);
  const std::string whole_text = input;
  if (whole && null) input += '\0';
  std::vector<std::string> args = {"-w", std::to_string(width)};
  if (null) args.push_back("-0");
  if (whole) args.push_back("--whole");
  const Outcome outcome = run_program(args, input);
  EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0)
      << "status " << outcome.status << ": " << outcome.errors;
  const std::string& output = outcome.output;

  std::size_t at = 0;
  const auto expect_next = [&](const std::string& text, const std::string& wanted) {
    const std::string got = output.substr(at, wanted.size());
    at += wanted.size();
    if (got == wanted) return true;
    ADD_FAILURE() << "width " << width << (null ? " -0" : "") << (whole ? " --whole" : "")
                  << ", text of " << text.size() << " bytes: " << text.substr(0, 200)
                  << "\nwanted: " << wanted.substr(0, 300) << "\ngot:    " << got.substr(0, 300);
    return false;
  };
  const auto wanted_for = [&](const std::string& text) {
    std::string wanted;
    const std::vector<std::string> lines = brenlow::test::wrapped_lines(text, width).value();
    for (const std::string& line : lines)
      wanted += line + end;
    return wanted.empty() && !whole ? std::string(1, end) : wanted;
  };
  if (whole) {
    expect_next(whole_text, wanted_for(whole_text));
  } else {
    for (const std::string& record : records)
      if (!expect_next(record, wanted_for(record))) return;
  }
  EXPECT_EQ(at, output.size()) << "more output than wanted";
}

std::vector<std::string> random_lines(int count, std::uint32_t seed) {
  std::vector<std::string> lines = brenlow::test::random_texts(kPieces, count, 40, seed);
  // Blank lines, and lines of white space only.
  for (std::size_t i = 0; i < lines.size(); i += 17)
    lines[i] = i % 2 == 0 ? "" : " \t\xE3\x80\x80\r";
  return lines;
}

TEST(CliDifferential, EachLineAsWrapGivesIt) {
  const std::vector<std::string> lines = random_lines(4000, 1);
  for (const std::uint32_t width : {0u, 1u, 2u, 5u, 9u, 16u, 40u, 80u, 200u})
    expect_records_as_wrap(lines, width, false, false);
}

TEST(CliDifferential, NulSeparatedRecordsWithLineFeeds) {
  std::vector<std::string> pieces = kPieces;
  pieces.insert(pieces.end(), {"\n", "\r\n", "\n\n"});
  const std::vector<std::string> records = brenlow::test::random_texts(pieces, 3000, 40, 2);
  for (const std::uint32_t width : {0u, 3u, 12u, 80u})
    expect_records_as_wrap(records, width, true, false);
}

TEST(CliDifferential, WholeFileAsOneText) {
  const std::vector<std::string> lines = random_lines(3000, 3);
  for (const std::uint32_t width : {4u, 80u})
    for (const bool null : {false, true})
      expect_records_as_wrap(lines, width, null, true);
}

// Input of several reader blocks, with a record of more than one block
// (and longer than the output buffer at the largest width).
TEST(CliDifferential, RecordsAcrossBlocksAndALongRecord) {
  std::vector<std::string> lines = random_lines(30000, 4);
  std::string long_line;
  while (long_line.size() < 3'000'000)
    long_line += lines[long_line.size() % lines.size()] + " ";
  lines.insert(lines.begin() + 15000, long_line);
  for (const std::uint32_t width : {80u, 4294967295u})
    expect_records_as_wrap(lines, width, false, false);
}

// Bad input far into a file, past the first blocks of the reader: the
// lines before its record are written, then the message names its line and
// the offset of the byte in the file.
TEST(CliDifferential, BadInputFarIntoTheFile) {
  std::vector<std::string> lines = random_lines(20000, 6);
  const std::size_t bad_line = 14321;
  std::size_t offset = 0;
  for (std::size_t i = 0; i < bad_line; ++i)
    offset += lines[i].size() + 1;
  ASSERT_GT(offset, 2u << 20) << "past the reader's first block";
  struct Bad {
    std::string bytes;
    std::string what;
  };
  for (const Bad& bad :
       {Bad{"\xE6\x97", "ill-formed UTF-8"}, Bad{"\xED\xA0\x80", "ill-formed UTF-8"},
        Bad{std::string(1, '\0'), "NUL byte"}}) {
    std::vector<std::string> input_lines = lines;
    input_lines[bad_line] = "ok " + bad.bytes + " " + lines[bad_line];
    std::string input;
    for (const std::string& line : input_lines)
      input += line + '\n';
    const Outcome outcome = run_program({"-w", "30"}, input);
    EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 1) << outcome.status;
    EXPECT_EQ(outcome.errors, "brenlow-wrap: standard input:" + std::to_string(bad_line + 1) +
                                  ": " + bad.what + " at byte " + std::to_string(offset + 3) +
                                  "\n");
    const std::vector<std::string> before(lines.begin(), lines.begin() + bad_line);
    EXPECT_TRUE(outcome.output == wanted_lines(before, 30)) << "the lines before it, and no more";
  }
}

}  // namespace
