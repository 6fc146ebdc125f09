// brenlow_native_tools._speedups: wrap and wrap_bytes, and wrap_spans and
// wrap_bytes_spans, as a CPython extension built from the library's own
// sources, on the limited API of 3.9 (one abi3 module for every later
// CPython).
//
// The lines are found as spans of the UTF-8 text (lib/line_spans.h) with
// the GIL released for texts long enough to pay for it; each line of the
// result is then a slice of the input: of the bytes for wrap_bytes, of the
// str itself (by code point offsets) for wrap, so nothing is decoded per
// line. The spans calls hand back only where the lines lie, start and end
// of each in one array('Q'), so that nothing is made per line and all but
// the argument parsing and the one array runs with the GIL released.
// Errors are those of the ctypes path in __init__.py, word for word.
//
// Built like the library: no exceptions, no RTTI, nothing of the C++
// runtime, so the module needs libc and the Python API only.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lib/line_spans.h"
#include "support/cpu_features.h"
#include "support/simd/sse2.h"

// In the stable ABI from 3.10 on, and in every CPython 3 before with the
// same signature: the str's own UTF-8 form, made once and kept with it
// (an ASCII str's characters are that form already), so no copy is made
// per call.
#if Py_LIMITED_API + 0 < 0x030A0000
extern "C" PyAPI_FUNC(const char*) PyUnicode_AsUTF8AndSize(PyObject* unicode, Py_ssize_t* size);
#endif

// PyMemoryView_FromMemory is in the stable ABI from 3.3 on, the name of its
// flag only from 3.11 (the buffer interface's header); the value is the
// same in every CPython 3.
#ifndef PyBUF_READ
#define PyBUF_READ 0x100
#endif

namespace {

constexpr unsigned long long kWidthMax = 0xFFFFFFFFull;
// Below this many bytes, releasing and taking back the GIL costs more than
// the wrapping it would let other threads run beside.
constexpr Py_ssize_t kReleaseGilFrom = 4096;
constexpr std::size_t kLocalSpans = 64;

// A line: where it lies in the UTF-8 text, and in code points.
struct Span {
  Py_ssize_t start;
  Py_ssize_t length;
  Py_ssize_t code_point_start;
  Py_ssize_t code_points;
};

// The items of one call: a few in place, more from malloc (usable without
// the GIL). `failed` is set when the heap refused.
template <class Item>
struct Growing {
  Item local[kLocalSpans];
  Item* items = local;
  std::size_t count = 0;
  std::size_t capacity = kLocalSpans;
  bool failed = false;

  Growing() = default;
  Growing(const Growing&) = delete;
  Growing& operator=(const Growing&) = delete;
  ~Growing() {
    if (items != local) std::free(items);
  }

  void add(const Item& item) noexcept {
    if (count == capacity) {
      if (failed) return;
      const std::size_t grown = capacity * 2;
      void* block = items == local ? std::malloc(grown * sizeof(Item))
                                   : std::realloc(items, grown * sizeof(Item));
      if (block == nullptr) {
        failed = true;
        return;
      }
      if (items == local) std::memcpy(block, local, sizeof local);
      items = static_cast<Item*>(block);
      capacity = grown;
    }
    items[count++] = item;
  }
};

// The spans of one call, for wrap and wrap_bytes.
struct Spans : Growing<Span> {
  void push(const Span& span) noexcept { add(span); }
};

// A line as wrap_spans gives it: start and end offsets, which lie side by
// side in the buffer that becomes the array.
struct LineOffsets {
  std::uint64_t start;
  std::uint64_t end;
};
static_assert(sizeof(LineOffsets) == 2 * sizeof(std::uint64_t));

// The lines of one call as start and end offsets, interleaved, in one
// buffer that becomes the array of wrap_spans.
struct Offsets : Growing<LineOffsets> {
  void push(const Span& span) noexcept {
    const auto start = static_cast<std::uint64_t>(span.code_point_start);
    add({start, start + static_cast<std::uint64_t>(span.code_points)});
  }
};

// Code points in `bytes` bytes of well-formed UTF-8 at `p`: the bytes that
// are not continuation bytes (10xxxxxx, below -64 as signed bytes), counted
// 16 at a time with SSE2 on x86-64, eight at a time elsewhere. `readable`
// (at least `bytes`) is how many bytes from `p` may be read, so that the
// last few bytes of a line take one block read past it, the lanes beyond
// the line masked off, rather than a loop of their own.
Py_ssize_t code_points(const unsigned char* p, std::size_t bytes, std::size_t readable) noexcept {
  Py_ssize_t n = static_cast<Py_ssize_t>(bytes);
  std::size_t i = 0;
#if defined(__SSE2__)
  namespace simd = brenlow::simd::sse2;
  // 16 0xFF, then 16 zeros: from kFirst + 16 - r, the first r lanes set.
  alignas(16) static constexpr unsigned char kFirst[32] = {
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0,    0,
      0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
  // Continuation bytes are those below -64 as signed bytes.
  const simd::Bytes below = simd::all(-64);
  for (;;) {
    // Each lane counts up once per continuation byte (a comparison that
    // holds is 0xFF, -1): at most 255 blocks before the lanes are summed.
    simd::Bytes lanes = simd::zero();
    int block = 0;
    for (; block < 255 && bytes - i >= simd::kWidth; ++block, i += simd::kWidth)
      lanes = simd::subtract(lanes, simd::greater(below, simd::load(p + i)));
    const bool tail = block < 255 && i < bytes && readable - i >= simd::kWidth;
    if (tail) {
      const simd::Bytes keep = simd::load(kFirst + simd::kWidth - (bytes - i));
      lanes = simd::subtract(lanes, simd::both(simd::greater(below, simd::load(p + i)), keep));
      i = bytes;
    }
    n -= static_cast<Py_ssize_t>(simd::byte_sum(lanes));
    if (block < 255) break;
  }
#else
  (void)readable;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  for (; bytes - i >= 8; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    // Bit 7 of each byte: set for 10xxxxxx (bit 7 set, bit 6 clear).
    const std::uint64_t continuation = word & ~(word << 1) & kHigh;
    n -= static_cast<Py_ssize_t>(((continuation >> 7) * 0x0101010101010101ull) >> 56);
  }
#endif
  for (; i < bytes; ++i)
    n -= (p[i] & 0xC0u) == 0x80u;
  return n;
}

enum class Found { kLines, kNul, kMalformed };

// Fills `spans` with the lines of the NUL-terminated `text` (`size` bytes
// before the NUL), with their code point offsets when `in_code_points`
// (else those are the byte offsets). kNul when the text holds a NUL before
// `size`, kMalformed when it is not well-formed UTF-8. All of it, the scan
// for a NUL too, runs with the GIL released for a long text: the text
// cannot change meanwhile (the caller holds a bytes object or a str).
template <class Sink>
Found find_lines(const char* text, Py_ssize_t size, std::uint32_t width, bool in_code_points,
                 Sink& spans) noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  // The NUL after the text may be read too.
  const std::size_t readable = static_cast<std::size_t>(size) + 1;
  std::size_t byte_at = 0;
  Py_ssize_t code_point_at = 0;
  auto visit = [&](std::size_t offset, std::size_t length) {
    const auto start = static_cast<Py_ssize_t>(offset);
    const auto bytes_long = static_cast<Py_ssize_t>(length);
    if (!in_code_points) {
      spans.push({start, bytes_long, start, bytes_long});
      return;
    }
    code_point_at += code_points(bytes + byte_at, offset - byte_at, readable - byte_at);
    const Py_ssize_t line = code_points(bytes + offset, length, readable - offset);
    spans.push({start, bytes_long, code_point_at, line});
    code_point_at += line;
    byte_at = offset + length;
  };
  auto find = [&] {
    // One pass checks the bytes and finds the first NUL: a text that is
    // well-formed all the way to its end holds none.
    const std::size_t length = brenlow::utf8::measure(text);
    if (length == static_cast<std::size_t>(size)) {
      brenlow::for_each_line_span_of_well_formed(std::string_view(text, length), width, visit);
      return Found::kLines;
    }
    // A NUL is reported before ill-formed bytes, wherever each lies.
    if (std::memchr(text, 0, static_cast<std::size_t>(size)) != nullptr) return Found::kNul;
    return Found::kMalformed;
  };
  if (size < kReleaseGilFrom) return find();
  Found found;
  Py_BEGIN_ALLOW_THREADS;
  found = find();
  Py_END_ALLOW_THREADS;
  return found;
}

// type(object).__name__, for messages.
PyObject* type_name(PyObject* object) {
  return PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(object)), "__name__");
}

void raise_type_error(const char* format, PyObject* object) {
  PyObject* name = type_name(object);
  if (name == nullptr) return;
  PyErr_Format(PyExc_TypeError, format, name);
  Py_DECREF(name);
}

// The width as the library takes it; false with an exception set when it
// is not an int (bool is not taken) from 0 to 2**32-1.
bool read_width(PyObject* width, std::uint32_t& out) {
  if (PyBool_Check(width) || !PyLong_Check(width)) {
    raise_type_error("width must be an int, not %U", width);
    return false;
  }
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(width, &overflow);
  if (value == -1 && PyErr_Occurred()) return false;
  if (overflow != 0 || value < 0 || static_cast<unsigned long long>(value) > kWidthMax) {
    PyErr_Format(PyExc_ValueError, "width must be from 0 to %llu, got %S", kWidthMax, width);
    return false;
  }
  out = static_cast<std::uint32_t>(value);
  return true;
}

template <class Sink>
bool too_many_lines(const Sink& spans) {
  if (spans.failed) {
    PyErr_NoMemory();
    return true;
  }
  if (spans.count > kWidthMax) {
    PyErr_Format(PyExc_OverflowError,
                 "the text makes more than %llu lines, the most a record holds", kWidthMax);
    return true;
  }
  return false;
}

// The two positional-or-keyword arguments (first, width).
bool unpack(PyObject* args, PyObject* kwargs, const char* first_name, PyObject*& first,
            PyObject*& width) {
  static const char* const kFormat = "OO";
  if (kwargs == nullptr && PyTuple_Size(args) == 2) {
    first = PyTuple_GetItem(args, 0);
    width = PyTuple_GetItem(args, 1);
    return true;
  }
  char name_width[] = "width";
  char* names[] = {const_cast<char*>(first_name), name_width, nullptr};
  return PyArg_ParseTupleAndKeywords(args, kwargs, kFormat, names, &first, &width) != 0;
}

// wrap's and wrap_spans' arguments checked and the lines of the str found
// into `spans`: the str (borrowed from `args`), or null with an exception
// set.
template <class Sink>
PyObject* find_str_lines(PyObject* args, PyObject* kwargs, Sink& spans) {
  PyObject* text;
  PyObject* width_object;
  if (!unpack(args, kwargs, "text", text, width_object)) return nullptr;
  if (!PyUnicode_Check(text)) {
    raise_type_error("text must be a str, not %U (see wrap_bytes)", text);
    return nullptr;
  }
  std::uint32_t width;
  if (!read_width(width_object, width)) return nullptr;
  const Py_ssize_t length = PyUnicode_GetLength(text);
  if (length < 0) return nullptr;
  Py_ssize_t size;
  // NUL-terminated, and alive as long as `text`, which the caller holds.
  const char* data = PyUnicode_AsUTF8AndSize(text, &size);
  if (data == nullptr) {
    // A NUL is reported before a lone surrogate, as the ctypes path does.
    if (PyUnicode_FindChar(text, 0, 0, length, 1) >= 0) {
      PyErr_Clear();
      PyErr_SetString(PyExc_ValueError, "embedded null character");
    }
    return nullptr;
  }
  // An ASCII str's code points are its bytes.
  const Found found = find_lines(data, size, width, size != length, spans);
  if (found == Found::kNul) {
    PyErr_SetString(PyExc_ValueError, "embedded null character");
    return nullptr;
  }
  if (found == Found::kMalformed) {
    PyErr_SetString(PyExc_SystemError, "a str encoded to ill-formed UTF-8");
    return nullptr;
  }
  if (too_many_lines(spans)) return nullptr;
  return text;
}

// wrap_bytes' and wrap_bytes_spans' arguments checked and the lines of the
// data found into `spans`: the data as bytes (a new reference), or null
// with an exception set.
template <class Sink>
PyObject* find_bytes_lines(PyObject* args, PyObject* kwargs, Sink& spans) {
  PyObject* data_object;
  PyObject* width_object;
  if (!unpack(args, kwargs, "data", data_object, width_object)) return nullptr;
  const bool is_bytes = PyBytes_Check(data_object);
  if (!is_bytes && !PyByteArray_Check(data_object) && !PyMemoryView_Check(data_object)) {
    raise_type_error("data must be bytes-like, not %U", data_object);
    return nullptr;
  }
  std::uint32_t width;
  if (!read_width(width_object, width)) return nullptr;
  // Bytes cannot change while the GIL is released; a bytearray or a view
  // could, so those are copied first.
  PyObject* bytes =
      is_bytes ? (Py_INCREF(data_object), data_object) : PyBytes_FromObject(data_object);
  if (bytes == nullptr) return nullptr;
  const char* data = PyBytes_AsString(bytes);
  const Py_ssize_t size = PyBytes_Size(bytes);
  const Found found = find_lines(data, size, width, false, spans);
  if (found == Found::kNul) {
    PyErr_SetString(PyExc_ValueError, "embedded null byte");
  } else if (found == Found::kMalformed) {
    // Python's decoder raises the UnicodeDecodeError, with the offset.
    PyObject* decoded = PyUnicode_DecodeUTF8(data, size, "strict");
    if (decoded != nullptr) {
      Py_DECREF(decoded);
      PyErr_SetString(PyExc_SystemError, "the library refused well-formed UTF-8");
    }
  } else if (!too_many_lines(spans)) {
    return bytes;
  }
  Py_DECREF(bytes);
  return nullptr;
}

PyObject* wrap(PyObject*, PyObject* args, PyObject* kwargs) {
  Spans spans;
  PyObject* text = find_str_lines(args, kwargs, spans);
  if (text == nullptr) return nullptr;
  PyObject* list = PyList_New(static_cast<Py_ssize_t>(spans.count));
  if (list == nullptr) return nullptr;
  for (std::size_t i = 0; i < spans.count; ++i) {
    const Span& span = spans.items[i];
    PyObject* line =
        PyUnicode_Substring(text, span.code_point_start, span.code_point_start + span.code_points);
    if (line == nullptr) {
      Py_DECREF(list);
      return nullptr;
    }
    PyList_SetItem(list, static_cast<Py_ssize_t>(i), line);
  }
  return list;
}

PyObject* wrap_bytes(PyObject*, PyObject* args, PyObject* kwargs) {
  Spans spans;
  PyObject* bytes = find_bytes_lines(args, kwargs, spans);
  if (bytes == nullptr) return nullptr;
  const char* data = PyBytes_AsString(bytes);
  const Py_ssize_t size = PyBytes_Size(bytes);
  PyObject* list = PyList_New(static_cast<Py_ssize_t>(spans.count));
  for (std::size_t i = 0; list != nullptr && i < spans.count; ++i) {
    const Span& span = spans.items[i];
    PyObject* line;
    if (span.length == size && PyBytes_CheckExact(bytes)) {
      Py_INCREF(bytes);
      line = bytes;
    } else {
      line = PyBytes_FromStringAndSize(data + span.start, span.length);
    }
    if (line == nullptr) {
      Py_DECREF(list);
      list = nullptr;
      break;
    }
    PyList_SetItem(list, static_cast<Py_ssize_t>(i), line);
  }
  Py_DECREF(bytes);
  return list;
}

// An empty array('Q') to copy and array.array.frombytes, made on the first
// spans call (with the GIL held, so once) and kept for the life of the
// process: copying the empty array (`empty * 1`) costs less than calling
// the type, which parses its arguments.
PyObject* empty_array = nullptr;
PyObject* array_frombytes = nullptr;

bool load_array() {
  if (array_frombytes != nullptr) return true;
  PyObject* module = PyImport_ImportModule("array");
  if (module == nullptr) return false;
  PyObject* type = PyObject_GetAttrString(module, "array");
  Py_DECREF(module);
  if (type == nullptr) return false;
  PyObject* empty = PyObject_CallFunction(type, "s", "Q");
  PyObject* frombytes = PyObject_GetAttrString(type, "frombytes");
  Py_DECREF(type);
  if (empty == nullptr || frombytes == nullptr) {
    Py_XDECREF(empty);
    Py_XDECREF(frombytes);
    return false;
  }
  empty_array = empty;
  array_frombytes = frombytes;
  return true;
}

// The offsets as an array('Q'): one allocation of the array's own storage
// and one copy into it, through a view of the buffer (frombytes takes any
// buffer; the array's constructor would iterate over a view). The view
// goes nowhere else, so it is gone with its last reference, before the
// buffer is freed.
PyObject* to_array(const Offsets& offsets) {
  if (!load_array()) return nullptr;
  PyObject* array = PySequence_Repeat(empty_array, 1);
  if (array == nullptr || offsets.count == 0) return array;
  const auto size = static_cast<Py_ssize_t>(offsets.count * sizeof(LineOffsets));
  PyObject* view =
      PyMemoryView_FromMemory(reinterpret_cast<char*>(offsets.items), size, PyBUF_READ);
  if (view == nullptr) {
    Py_DECREF(array);
    return nullptr;
  }
  PyObject* done = PyObject_CallFunctionObjArgs(array_frombytes, array, view, nullptr);
  Py_DECREF(view);
  if (done == nullptr) {
    Py_DECREF(array);
    return nullptr;
  }
  Py_DECREF(done);
  return array;
}

PyObject* wrap_spans(PyObject*, PyObject* args, PyObject* kwargs) {
  Offsets offsets;
  if (find_str_lines(args, kwargs, offsets) == nullptr) return nullptr;
  return to_array(offsets);
}

PyObject* wrap_bytes_spans(PyObject*, PyObject* args, PyObject* kwargs) {
  Offsets offsets;
  PyObject* bytes = find_bytes_lines(args, kwargs, offsets);
  if (bytes == nullptr) return nullptr;
  Py_DECREF(bytes);
  return to_array(offsets);
}

template <PyObject* (*Function)(PyObject*, PyObject*, PyObject*)>
PyCFunction with_keywords() {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(Function));
}

PyMethodDef methods[] = {
    {"wrap", with_keywords<wrap>(), METH_VARARGS | METH_KEYWORDS,
     "wrap(text, width) -> list of str"},
    {"wrap_bytes", with_keywords<wrap_bytes>(), METH_VARARGS | METH_KEYWORDS,
     "wrap_bytes(data, width) -> list of bytes"},
    {"wrap_spans", with_keywords<wrap_spans>(), METH_VARARGS | METH_KEYWORDS,
     "wrap_spans(text, width) -> array('Q') of start, end code point offsets"},
    {"wrap_bytes_spans", with_keywords<wrap_bytes_spans>(), METH_VARARGS | METH_KEYWORDS,
     "wrap_bytes_spans(data, width) -> array('Q') of start, end byte offsets"},
    {nullptr, nullptr, 0, nullptr},
};

// The module's _kernels, for the tests: which of the library's vector
// kernels run in it, "avx2" or "sse2" on x86-64, "portable" where it has
// none.
int add_kernels(PyObject* self) {
#if defined(__x86_64__)
  const char* const kernels = brenlow::cpu::use_avx2() ? "avx2" : "sse2";
#else
  const char* const kernels = "portable";
#endif
  return PyModule_AddStringConstant(self, "_kernels", kernels);
}

PyModuleDef_Slot slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(add_kernels)},
    {0, nullptr},
};

PyModuleDef module = {
    PyModuleDef_HEAD_INIT,
    "brenlow_native_tools._speedups",
    "wrap, wrap_bytes, wrap_spans and wrap_bytes_spans built from the library's sources",
    0,
    methods,
    slots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

// BRENLOW_TEST_KERNELS=sse2 keeps the library's kernels in this module to
// SSE2 on a processor with AVX2, so that the tests run those too (the
// library itself reads no environment).
extern "C" __attribute__((visibility("default"))) PyObject* PyInit__speedups() {
  const char* const asked = std::getenv("BRENLOW_TEST_KERNELS");
  if (asked != nullptr && std::strcmp(asked, "sse2") == 0) brenlow::cpu::keep_to_sse2();
  return PyModuleDef_Init(&module);
}
