// C# binding for brenlow_native_tools: split UTF-8 text into lines of bounded
// byte length. One file: add it to a project that allows unsafe code
// (<AllowUnsafeBlocks>true</AllowUnsafeBlocks>, or mcs -unsafe) and ship
// brenlow_native_tools.dll (Windows) or libbrenlow_native_tools.so (Linux)
// next to the application, where the runtime's native library search looks
// first (or on the loader's path: PATH on Windows, LD_LIBRARY_PATH on Linux).
// It uses only APIs that both Mono and .NET have.
//
// Nothing is dropped without a word. The library reads its text up to the
// first NUL, so a text or data holding one throws ArgumentException instead
// of being cut there. Text is encoded as strict UTF-8: a string holding a
// lone surrogate throws EncoderFallbackException before the library is
// called. Data that is not well-formed UTF-8 throws DecoderFallbackException,
// whose Index is the offset of the first ill-formed sequence and whose
// BytesUnknown are its bytes. The record the library returns is read by its
// layout (lines at offset 0, count at 8) and always released.
//
// The text is encoded once into a native buffer kept for the next call. Every
// line the library returns is a piece of that text, in order, so Wrap finds
// each one where the previous ended (past the white space trimmed between
// them) and hands back a substring of the caller's string, counting UTF-16
// units as it compares: no line is decoded.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;
using System.Threading;

namespace Brenlow
{
    public static unsafe class BrenlowNativeTools
    {
        const string Library = "brenlow_native_tools";
        const int LinesOffset = 0;
        const int CountOffset = 8;
        // Room after the text for its NUL and a word of zeros, so that the
        // comparisons may read the text a word at a time up to its end.
        const int Padding = 1 + 8;

        const string MissingLibrary =
            "brenlow_native_tools was not found: put brenlow_native_tools.dll next to the application " +
            "(Windows) or libbrenlow_native_tools.so next to it or on LD_LIBRARY_PATH (Linux)";

        static readonly UTF8Encoding StrictUtf8 = new UTF8Encoding(false, true);
        static readonly byte[] NoBytes = new byte[0];

        // Lines decoded because they were not found in the text (never, with
        // this library); the tests read it.
        [ThreadStatic] internal static long DecodedLines;

        [DllImport(Library, EntryPoint = "wrap", CallingConvention = CallingConvention.Cdecl,
                   ExactSpelling = true)]
        static extern IntPtr NativeWrap(byte* text, uint width);

        [DllImport(Library, EntryPoint = "wrap_free", CallingConvention = CallingConvention.Cdecl,
                   ExactSpelling = true)]
        static extern void NativeWrapFree(IntPtr record);

        /// <summary>Splits <paramref name="text"/> into lines of at most
        /// <paramref name="width"/> UTF-8 bytes.</summary>
        /// <exception cref="ArgumentNullException">text is null.</exception>
        /// <exception cref="ArgumentOutOfRangeException">width is negative.</exception>
        /// <exception cref="ArgumentException">text holds a null character.</exception>
        /// <exception cref="EncoderFallbackException">text holds a lone surrogate.</exception>
        /// <exception cref="OverflowException">text makes more than 4,294,967,295 lines.</exception>
        /// <exception cref="DllNotFoundException">the native library is not where it must be.</exception>
        public static string[] Wrap(string text, int width)
        {
            return Wrap(text, CheckWidth(width));
        }

        /// <inheritdoc cref="Wrap(string, int)"/>
        public static string[] Wrap(string text, uint width)
        {
            if (text == null) throw new ArgumentNullException("text");
            // A UTF-16 unit takes at most three bytes (a pair takes four).
            long most = 3L * text.Length;
            if (most > int.MaxValue - Padding)
            {
                Refuse(text);
                most = StrictUtf8.GetByteCount(text);  // beyond what GetBytes fills at once
                if (most > int.MaxValue - Padding) throw new OverflowException("text takes more than 2 GiB as UTF-8");
            }
            NativeBuffer buffer = NativeBuffer.Take(most + Padding);
            try
            {
                byte* bytes = buffer.Bytes;
                int length;
                try
                {
                    fixed (char* chars = text) length = StrictUtf8.GetBytes(chars, text.Length, bytes, (int)most);
                }
                catch (EncoderFallbackException)
                {
                    Refuse(text);  // a NUL comes first
                    throw;
                }
                if (HoldsZero(bytes, length)) Refuse(text);  // only U+0000 encodes to a zero byte
                Terminate(bytes, length);
                IntPtr record = Call(bytes, width);
                if (record == IntPtr.Zero) throw TooManyLines();  // well-formed by construction
                try
                {
                    return Slices(text, bytes, length, record);
                }
                finally
                {
                    NativeWrapFree(record);
                }
            }
            finally
            {
                NativeBuffer.Give(buffer);
            }
        }

        /// <summary>Splits UTF-8 <paramref name="data"/> into lines of at most
        /// <paramref name="width"/> bytes.</summary>
        /// <exception cref="ArgumentNullException">data is null.</exception>
        /// <exception cref="ArgumentOutOfRangeException">width is negative.</exception>
        /// <exception cref="ArgumentException">data holds a zero byte.</exception>
        /// <exception cref="DecoderFallbackException">data is not well-formed UTF-8; Index is
        /// the offset of the first ill-formed sequence.</exception>
        /// <exception cref="OverflowException">data makes more than 4,294,967,295 lines.</exception>
        /// <exception cref="DllNotFoundException">the native library is not where it must be.</exception>
        public static byte[][] WrapBytes(byte[] data, int width)
        {
            return WrapBytes(data, CheckWidth(width));
        }

        /// <inheritdoc cref="WrapBytes(byte[], int)"/>
        public static byte[][] WrapBytes(byte[] data, uint width)
        {
            if (data == null) throw new ArgumentNullException("data");
            NativeBuffer buffer = NativeBuffer.Take((long)data.Length + Padding);
            try
            {
                byte* bytes = buffer.Bytes;
                Marshal.Copy(data, 0, (IntPtr)bytes, data.Length);
                if (HoldsZero(bytes, data.Length))
                    throw new ArgumentException("data holds a zero byte at offset " + Array.IndexOf(data, (byte)0),
                                                "data");
                Terminate(bytes, data.Length);
                IntPtr record = Call(bytes, width);
                if (record == IntPtr.Zero) throw Refused(data);
                try
                {
                    return Copies(record);
                }
                finally
                {
                    NativeWrapFree(record);
                }
            }
            finally
            {
                NativeBuffer.Give(buffer);
            }
        }

        static uint CheckWidth(int width)
        {
            if (width < 0)
                throw new ArgumentOutOfRangeException("width", width, "width must not be negative");
            return (uint)width;
        }

        // Throws if `text` holds a NUL.
        static void Refuse(string text)
        {
            int nul = text.IndexOf('\0');
            if (nul >= 0) throw new ArgumentException("text holds a null character at index " + nul, "text");
        }

        static OverflowException TooManyLines()
        {
            return new OverflowException("the text makes more than 4294967295 lines, the most a record holds");
        }

        static IntPtr Call(byte* terminated, uint width)
        {
            try
            {
                return Invoke(terminated, width);
            }
            catch (DllNotFoundException e)
            {
                throw new DllNotFoundException(MissingLibrary + " (" + e.Message + ")", e);
            }
        }

        // Kept out of line, so that the runtime looks for the library while
        // Call's handler is in place, whether it does so at the call or when
        // it compiles the calling method.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static IntPtr Invoke(byte* terminated, uint width)
        {
            return NativeWrap(terminated, width);
        }

        static uint Count(IntPtr record)
        {
            return *(uint*)((byte*)record + CountOffset);
        }

        static byte* Line(IntPtr record, uint i)
        {
            byte* line = (*(byte***)((byte*)record + LinesOffset))[i];
            if (line == null) throw new InvalidOperationException("the library returned a null line " + i);
            return line;
        }

        // The lines of `record` as pieces of `text`, whose UTF-8 form is the
        // `length` bytes at `bytes`. Each line is looked for from the end of
        // the one before: there, or past white space code points, the bytes
        // must match up to the line's NUL. A line not found that way is
        // decoded, and so are the rest once the comparisons have cost twice
        // the text, so that no text makes this quadratic.
        static string[] Slices(string text, byte* bytes, int length, IntPtr record)
        {
            uint count = Count(record);
            var result = new string[count];
            int at = 0, unit = 0;  // where the last line ended, in bytes and in UTF-16 units
            long budget = 2L * length + 64;
            for (uint i = 0; i < count; ++i)
            {
                byte* line = Line(record, i);
                if (*line == 0)
                {
                    result[i] = string.Empty;  // empty lines have no place in the text
                    continue;
                }
                string found = null;
                for (int from = at, fromUnit = unit; budget >= 0; --budget)
                {
                    if (bytes[from] == *line)
                    {
                        int units;
                        int same = Common(line, bytes + from, out units);
                        budget -= same;
                        if (line[same] == 0)
                        {
                            found = text.Substring(fromUnit, units);
                            at = from + same;
                            unit = fromUnit + units;
                            break;
                        }
                    }
                    int space = WhiteSpaceLength(bytes + from);
                    if (space == 0) break;
                    from += space;
                    ++fromUnit;  // every white space code point is one UTF-16 unit
                }
                if (found == null)
                {
                    found = StrictUtf8.GetString(line, Length(line));
                    ++DecodedLines;
                }
                result[i] = found;
            }
            return result;
        }

        static byte[][] Copies(IntPtr record)
        {
            uint count = Count(record);
            var result = new byte[count][];
            for (uint i = 0; i < count; ++i)
            {
                byte* line = Line(record, i);
                int length = Length(line);
                if (length == 0)
                {
                    result[i] = NoBytes;
                    continue;
                }
                var copy = new byte[length];
                Marshal.Copy((IntPtr)line, copy, 0, length);
                result[i] = copy;
            }
            return result;
        }

        const ulong Ones = 0x0101010101010101UL;
        const ulong Highs = 0x8080808080808080UL;

        // UTF-16 units of one byte of well-formed UTF-8: none for a
        // continuation byte (10xxxxxx), two for the lead of four bytes.
        static int UnitsOf(byte b)
        {
            return b < 0x80 ? 1 : b < 0xC0 ? 0 : b < 0xF0 ? 1 : 2;
        }

        // How many leading bytes of the NUL-terminated `line` match those at
        // `at`, and in `units` their length in UTF-16 units. A line matches
        // when line[result] is its NUL. `at` ends with a NUL and a zero word.
        // The line is read a word at a time once aligned: an aligned word
        // never crosses a page, so reading the one that holds the NUL is safe
        // (C libraries' strlen does the same).
        static int Common(byte* line, byte* at, out int units)
        {
            int k = 0, u = 0;
            for (; ((ulong)(line + k) & 7) != 0; ++k)
            {
                byte b = line[k];
                if (b == 0 || b != at[k])
                {
                    units = u;
                    return k;
                }
                u += UnitsOf(b);
            }
            for (;; k += 8)
            {
                ulong word = *(ulong*)(line + k);
                if (((word - Ones) & ~word & Highs) != 0 || word != *(ulong*)(at + k)) break;
                ulong high = word & Highs;
                if (high == 0)
                {
                    u += 8;
                    continue;
                }
                // one unit a byte but for continuation bytes, one more for a lead of four
                ulong continuation = high & ~(word << 1);
                ulong four = high & (word << 1) & (word << 2) & (word << 3);
                u += 8 - (int)(((continuation >> 7) * Ones) >> 56) + (int)(((four >> 7) * Ones) >> 56);
            }
            for (;; ++k)
            {
                byte b = line[k];
                if (b == 0 || b != at[k]) break;
                u += UnitsOf(b);
            }
            units = u;
            return k;
        }

        // strlen, a word at a time once aligned (see Common).
        static int Length(byte* line)
        {
            int k = 0;
            for (; ((ulong)(line + k) & 7) != 0; ++k)
                if (line[k] == 0) return k;
            for (;; k += 8)
            {
                ulong word = *(ulong*)(line + k);
                if (((word - Ones) & ~word & Highs) != 0) break;
            }
            while (line[k] != 0) ++k;
            return k;
        }

        // The length in bytes of the White_Space code point at `p`, or 0:
        // U+0009..000D, 0020, 0085, 00A0, 1680, 2000..200A, 2028, 2029, 202F,
        // 205F and 3000. `p` is well-formed UTF-8 ending with a NUL.
        static int WhiteSpaceLength(byte* p)
        {
            byte b = p[0];
            if (b == 0x20 || (b >= 0x09 && b <= 0x0D)) return 1;
            if (b < 0xC2) return 0;
            if (b == 0xC2) return p[1] == 0x85 || p[1] == 0xA0 ? 2 : 0;
            if (b == 0xE1) return p[1] == 0x9A && p[2] == 0x80 ? 3 : 0;
            if (b == 0xE2)
            {
                if (p[1] == 0x81) return p[2] == 0x9F ? 3 : 0;
                if (p[1] != 0x80) return 0;
                byte c = p[2];
                return c <= 0x8A || c == 0xA8 || c == 0xA9 || c == 0xAF ? 3 : 0;
            }
            if (b == 0xE3) return p[1] == 0x80 && p[2] == 0x80 ? 3 : 0;
            return 0;
        }

        static bool HoldsZero(byte* bytes, int length)
        {
            byte* p = bytes, end = bytes + length;
            for (; end - p >= 8; p += 8)
            {
                ulong word = *(ulong*)p;
                if (((word - Ones) & ~word & Highs) != 0) break;
            }
            for (; p < end; ++p)
                if (*p == 0) return true;
            return false;
        }

        static void Terminate(byte* bytes, int length)
        {
            for (int k = 0; k < Padding; ++k) bytes[length + k] = 0;
        }

        // Why the library returned no record for `data`.
        static Exception Refused(byte[] data)
        {
            int end;
            int start = FirstIllFormed(data, data.Length, out end);
            if (start < 0) return TooManyLines();
            byte[] unknown = new byte[end - start];
            Buffer.BlockCopy(data, start, unknown, 0, unknown.Length);
            return new DecoderFallbackException(
                "data is not well-formed UTF-8: ill-formed sequence at byte " + start, unknown, start);
        }

        // The offset of the first ill-formed sequence in bytes[0, length), or
        // -1, and in `end` the end of its longest well-begun part: a lead byte
        // must be followed by the continuation bytes it announces, in the
        // ranges that rule out overlong forms, surrogates and code points
        // above U+10FFFF.
        static int FirstIllFormed(byte[] bytes, int length, out int end)
        {
            for (int i = 0; i < length;)
            {
                int lead = bytes[i], more, low = 0x80, high = 0xBF;
                if (lead < 0x80) more = 0;
                else if (lead >= 0xC2 && lead <= 0xDF) more = 1;
                else if (lead >= 0xE0 && lead <= 0xEF)
                {
                    more = 2;
                    if (lead == 0xE0) low = 0xA0;
                    if (lead == 0xED) high = 0x9F;
                }
                else if (lead >= 0xF0 && lead <= 0xF4)
                {
                    more = 3;
                    if (lead == 0xF0) low = 0x90;
                    if (lead == 0xF4) high = 0x8F;
                }
                else
                {
                    end = i + 1;
                    return i;
                }
                for (int k = 1; k <= more; ++k, low = 0x80, high = 0xBF)
                {
                    if (i + k >= length || bytes[i + k] < low || bytes[i + k] > high)
                    {
                        end = i + k;
                        return i;
                    }
                }
                i += 1 + more;
            }
            end = -1;
            return -1;
        }

        // Native buffers for the text, reused from call to call. The pool is a
        // few slots, taken and given back with atomic exchanges, so threads
        // never wait for each other: a thread that finds every slot empty
        // makes a buffer, and one that finds every slot full frees its own.
        // Buffers larger than KeptBytes are freed after the call.
        sealed class NativeBuffer
        {
            const long KeptBytes = 4L << 20;
            static readonly NativeBuffer[] Pool =
                new NativeBuffer[Math.Max(2, Math.Min(8, Environment.ProcessorCount))];

            public readonly byte* Bytes;
            public readonly long Capacity;
            int freed;

            NativeBuffer(long capacity)
            {
                Bytes = (byte*)Marshal.AllocHGlobal(new IntPtr(capacity));
                Capacity = capacity;
            }

            // A buffer lost to the pool (its thread ended inside a call) is
            // still released.
            ~NativeBuffer()
            {
                Free();
            }

            void Free()
            {
                if (Interlocked.Exchange(ref freed, 1) != 0) return;
                Marshal.FreeHGlobal((IntPtr)Bytes);
                GC.SuppressFinalize(this);
            }

            public static NativeBuffer Take(long size)
            {
                NativeBuffer[] pool = Pool;
                for (int i = 0; i < pool.Length; ++i)
                {
                    if (Volatile.Read(ref pool[i]) == null) continue;
                    NativeBuffer buffer = Interlocked.Exchange(ref pool[i], null);
                    if (buffer == null) continue;
                    if (buffer.Capacity >= size) return buffer;
                    long grown = Math.Max(size, Math.Min(2 * buffer.Capacity, KeptBytes));
                    buffer.Free();
                    return new NativeBuffer(grown);
                }
                return new NativeBuffer(Math.Max(size, 4096));
            }

            public static void Give(NativeBuffer buffer)
            {
                if (buffer.Capacity <= KeptBytes)
                {
                    NativeBuffer[] pool = Pool;
                    for (int i = 0; i < pool.Length; ++i)
                    {
                        if (Volatile.Read(ref pool[i]) == null &&
                            Interlocked.CompareExchange(ref pool[i], buffer, null) == null)
                            return;
                    }
                }
                buffer.Free();
            }
        }
    }
}
