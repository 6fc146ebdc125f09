#include "wrap_stream.h"

#include <cstddef>
#include <string_view>

#include "ill_formed.h"
#include "lib/line_spans.h"

namespace brenlow::cli {

FileOutcome wrap_records(RecordReader& reader, const Options& options, Output& output) {
  const char end = options.null ? '\0' : '\n';
  FileOutcome outcome;
  Record record;
  for (;;) {
    switch (reader.next(record)) {
      case RecordReader::kEnd:
        return outcome;
      case RecordReader::kNeedInput:
        // Nothing waits in the output while the program waits for input,
        // so a pipe or a terminal sees each block's lines as they come.
        if (!output.flush()) {
          outcome.kind = FileOutcome::kWriteError;
          outcome.error = output.error();
          return outcome;
        }
        if (!reader.read_more()) {
          outcome.kind = FileOutcome::kReadError;
          outcome.error = reader.error();
          return outcome;
        }
        continue;
      case RecordReader::kRecord:
        break;
    }
    if (record.nul_inside != nullptr) {
      // The first of the two faults: ill-formed UTF-8 before the NUL, or
      // the NUL (where the check of the text as a C string stops).
      const std::size_t ill_formed = first_ill_formed_byte(record.text);
      const auto nul = static_cast<std::size_t>(record.nul_inside - record.text);
      outcome.kind = ill_formed < nul ? FileOutcome::kIllFormed : FileOutcome::kNulByte;
      outcome.record = record.number;
      outcome.offset = record.offset + (ill_formed < nul ? ill_formed : nul);
      return outcome;
    }
    const char* text = record.text;
    bool any = false;
    const auto put = [&](std::size_t offset, std::size_t length) {
      output.put_line(text + offset, length, end);
      any = true;
    };
    bool well_formed = true;
    if (record.well_formed) {
      for_each_line_span_of_well_formed(std::string_view(text, record.length), options.width, put);
    } else {
      well_formed = for_each_line_span(text, options.width, put);
    }
    if (!well_formed) {
      outcome.kind = FileOutcome::kIllFormed;
      outcome.record = record.number;
      outcome.offset = record.offset + first_ill_formed_byte(text);
      return outcome;
    }
    // Paragraphs stay apart, as with fold.
    if (!any && !options.whole) output.put_line(text, 0, end);
    if (output.failed()) {
      outcome.kind = FileOutcome::kWriteError;
      outcome.error = output.error();
      return outcome;
    }
  }
}

}  // namespace brenlow::cli
