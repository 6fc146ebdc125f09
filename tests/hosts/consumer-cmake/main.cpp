#include <brenlow_native_tools.h>

#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The lines of wrap(text, width), or nothing when text is not well-formed UTF-8.
// The library reads up to the first NUL, so a text holding one is refused.
std::optional<std::vector<std::string>> wrap_lines(const std::string& text, uint32_t width) {
  if (text.find('\0') != std::string::npos) throw std::invalid_argument("text holds a NUL");
  std::unique_ptr<WrappedLines, decltype(&wrap_free)> record(wrap(text.c_str(), width), &wrap_free);
  if (!record) return std::nullopt;
  if (record->count == 0) return std::vector<std::string>{};  // lines is not to be read
  return std::vector<std::string>(record->lines, record->lines + record->count);
}

int main() {
  const auto lines = wrap_lines("The quick brown fox jumps over the lazy dog", 10);
  for (const std::string& line : lines.value())
    std::cout << line << '\n';

  if (!wrap_lines("caf\xE9", 10)) std::cout << "not well-formed UTF-8\n";
}
