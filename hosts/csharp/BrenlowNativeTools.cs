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
// The text is encoded once, by the binding's own UTF-8 encoder (.NET's strict
// one only says where a lone surrogate is), into a native buffer kept for the
// next call. Every line the library returns is a piece of that text, in
// order, so the binding places each one past the white space trimmed after
// the line before and compares its bytes there, counting UTF-16 units as it
// goes: WrapRanges returns those places and Wrap the substrings of the
// caller's string at them; no line is decoded.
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
            return (string[])Run(text, width, Result.Lines);
        }

        /// <summary>Splits <paramref name="text"/> into lines of at most
        /// <paramref name="width"/> UTF-8 bytes, given as their places in
        /// <paramref name="text"/>, in UTF-16 units: line i is
        /// <c>text.Substring(ranges[i].Start, ranges[i].Length)</c>. One array
        /// for the whole result, no object a line. The same lines, checks and
        /// exceptions as <see cref="Wrap(string, int)"/>.</summary>
        /// <inheritdoc cref="Wrap(string, int)"/>
        public static LineRange[] WrapRanges(string text, int width)
        {
            return WrapRanges(text, CheckWidth(width));
        }

        /// <inheritdoc cref="WrapRanges(string, int)"/>
        public static LineRange[] WrapRanges(string text, uint width)
        {
            return (LineRange[])Run(text, width, Result.Places);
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
            return (byte[][])Run(data, width, Result.Lines);
        }

        /// <summary>Splits UTF-8 <paramref name="data"/> into lines of at most
        /// <paramref name="width"/> bytes, given as their places in
        /// <paramref name="data"/>, in bytes: line i is the
        /// <c>ranges[i].Length</c> bytes from <c>data[ranges[i].Start]</c>
        /// (<c>new ArraySegment&lt;byte&gt;(data, r.Start, r.Length)</c>). One
        /// array for the whole result, no object a line. The same lines, checks
        /// and exceptions as <see cref="WrapBytes(byte[], int)"/>.</summary>
        /// <inheritdoc cref="WrapBytes(byte[], int)"/>
        public static LineRange[] WrapByteRanges(byte[] data, int width)
        {
            return WrapByteRanges(data, CheckWidth(width));
        }

        /// <inheritdoc cref="WrapByteRanges(byte[], int)"/>
        public static LineRange[] WrapByteRanges(byte[] data, uint width)
        {
            return (LineRange[])Run(data, width, Result.Places);
        }

        enum Result
        {
            Lines,  // string[] of a string, byte[][] of bytes
            Places,  // LineRange[]
        }

        static object Run(string text, uint width, Result result)
        {
            if (text == null) throw new ArgumentNullException("text");
            // A UTF-16 unit takes at most three bytes (a pair takes four).
            long most = 3L * text.Length;
            if (most > int.MaxValue - Padding)
            {
                Refuse(text);
                most = StrictUtf8.GetByteCount(text);  // beyond what one buffer holds
                if (most > int.MaxValue - Padding) throw new OverflowException("text takes more than 2 GiB as UTF-8");
            }
            NativeBuffer buffer = NativeBuffer.Take(most + Padding);
            try
            {
                byte* bytes = buffer.Bytes;
                int length;
                bool ascii;
                fixed (char* chars = text)
                {
                    bool zero;
                    try
                    {
                        length = Encode(chars, text.Length, bytes, (int)most, out ascii, out zero);
                    }
                    catch (EncoderFallbackException)
                    {
                        Refuse(text);  // a NUL comes first
                        throw;
                    }
                    if (length < 0 || zero) Refuse(text);  // a NUL comes first; only U+0000 encodes to a zero byte
                    if (length < 0)
                    {
                        StrictUtf8.GetBytes(chars, text.Length, bytes, (int)most);  // throws, saying where
                        throw new EncoderFallbackException("text holds a lone surrogate");
                    }
                }
                Terminate(bytes, length);
                IntPtr record = Call(bytes, width);
                if (record == IntPtr.Zero) throw TooManyLines();  // well-formed by construction
                try
                {
                    uint count = Count(record);
                    var ranges = new LineRange[count];
                    int lost, end;
                    // in an ASCII text a byte is a UTF-16 unit
                    fixed (LineRange* places = ranges)
                        lost = Locate(bytes, length, record, places, count, !ascii, out end);
                    if (result == Result.Places)
                    {
                        if (lost != 0) throw NotInText();
                        return ranges;
                    }
                    var lines = new string[count];
                    for (uint i = 0; i < count; ++i)
                    {
                        LineRange place = ranges[i];
                        if (place.Start >= 0)
                        {
                            lines[i] = place.Length == 0 ? string.Empty : text.Substring(place.Start, place.Length);
                        }
                        else
                        {
                            byte* line = Line(record, i);
                            lines[i] = StrictUtf8.GetString(line, Length(line));
                            ++DecodedLines;
                        }
                    }
                    return lines;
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

        static object Run(byte[] data, uint width, Result result)
        {
            if (data == null) throw new ArgumentNullException("data");
            NativeBuffer buffer = NativeBuffer.Take((long)data.Length + Padding);
            try
            {
                byte* bytes = buffer.Bytes;
                Marshal.Copy(data, 0, (IntPtr)bytes, data.Length);
                // The places show where the library's text ended, so they need
                // no look for a zero byte beforehand.
                if (result == Result.Lines && HoldsZero(bytes, data.Length)) throw ZeroByte(data);
                Terminate(bytes, data.Length);
                IntPtr record = Call(bytes, width);
                if (record == IntPtr.Zero) throw Refused(data);
                try
                {
                    uint count = Count(record);
                    if (result == Result.Lines) return Copies(record, count);
                    var ranges = new LineRange[count];
                    int lost, end;
                    fixed (LineRange* places = ranges)
                        lost = Locate(bytes, data.Length, record, places, count, false, out end);
                    // past the last line only white space, up to the end of the data
                    for (int space; end < data.Length && (space = WhiteSpaceLength(bytes + end)) != 0;) end += space;
                    if (lost != 0 || end != data.Length)
                    {
                        if (HoldsZero(bytes, data.Length)) throw ZeroByte(data);  // the library's text ended there
                        throw NotInText();
                    }
                    return ranges;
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

        static byte[][] Copies(IntPtr record, uint count)
        {
            var lines = new byte[count][];
            for (uint i = 0; i < count; ++i)
            {
                byte* line = Line(record, i);
                int length = Length(line);
                if (length == 0)
                {
                    lines[i] = NoBytes;
                    continue;
                }
                var copy = new byte[length];
                fixed (byte* to = copy) Copy(line, to, length);
                lines[i] = copy;
            }
            return lines;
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

        static ArgumentException ZeroByte(byte[] data)
        {
            return new ArgumentException("data holds a zero byte at offset " + Array.IndexOf(data, (byte)0), "data");
        }

        static InvalidOperationException NotInText()
        {
            return new InvalidOperationException("the library returned a line that is not a piece of the text");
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

        // Places the lines of `record` in their text, the `length` bytes of
        // UTF-8 at `bytes` (followed by a NUL and a zero word): each one's
        // start and length in bytes, or in UTF-16 units if `units`. Between
        // two lines the text holds only the white space trimmed there, so a
        // line's first code point that is not white space is the text's
        // first one from where the line before ended: the line starts that
        // far before it as its own leading white space takes, and its bytes
        // must match there up to its NUL. A line of white space only is
        // looked for at each white space code point from there, while the
        // comparisons have cost less than twice the text, so that no text
        // makes this quadratic. An empty line is placed where the one before
        // ended. A line not found gets Start -1; returns how many were not
        // found (none, with this library), and in `end` where the last line
        // found ended, in bytes.
        static int Locate(byte* bytes, int length, IntPtr record, LineRange* ranges, uint count, bool units,
                          out int end)
        {
            end = 0;
            if (count == 0) return 0;
            byte** lines = *(byte***)((byte*)record + LinesOffset);
            int at = 0, unit = 0;  // where the last line ended, in bytes and in UTF-16 units
            long budget = 2L * length + 64;
            int lost = 0;
            for (uint i = 0; i < count; ++i)
            {
                byte* line = lines[i];
                if (line == null) throw new InvalidOperationException("the library returned a null line " + i);
                byte first = *line;
                if (first == 0)
                {
                    ranges[i] = new LineRange(units ? unit : at, 0);
                    continue;
                }
                // the line's own leading white space, in bytes and code points (each one UTF-16 unit)
                int lead = 0, leadUnits = 0;
                if (MayBeWhiteSpace(first))
                {
                    for (int space; (space = WhiteSpaceLength(line + lead)) != 0; lead += space) ++leadUnits;
                }
                int start = -1, size = 0, sizeUnits = 0;
                if (line[lead] != 0)
                {
                    int next = at, nextUnit = unit;  // the text's first code point that is not white space
                    for (int space;; next += space, ++nextUnit)
                    {
                        byte b = bytes[next];
                        if (b == 0x20)
                            space = 1;
                        else if (!MayBeWhiteSpace(b) || (space = WhiteSpaceLength(bytes + next)) == 0)
                            break;
                    }
                    int from = next - lead;
                    if (from >= at && Matches(line, bytes + from, units, out size, out sizeUnits))
                    {
                        start = from;
                        unit = nextUnit - leadUnits;
                    }
                }
                else
                {
                    for (int from = at, fromUnit = unit; budget >= 0; ++fromUnit, --budget)
                    {
                        if (bytes[from] == first)
                        {
                            bool same = Matches(line, bytes + from, units, out size, out sizeUnits);
                            budget -= size;
                            if (same)
                            {
                                start = from;
                                unit = fromUnit;
                                break;
                            }
                        }
                        int space = WhiteSpaceLength(bytes + from);
                        if (space == 0) break;
                        from += space;
                    }
                }
                if (start < 0)
                {
                    ranges[i] = new LineRange(-1, 0);
                    ++lost;
                    continue;
                }
                ranges[i] = units ? new LineRange(unit, sizeUnits) : new LineRange(start, size);
                at = start + size;
                unit += sizeUnits;
            }
            end = at;
            return lost;
        }

        // Whether the NUL-terminated `line` is at `at`, which ends with a NUL
        // and a zero word; in `size` the bytes that match, and in `units`
        // their UTF-16 units if `count` (else 0).
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static bool Matches(byte* line, byte* at, bool count, out int size, out int units)
        {
            units = 0;
            size = count ? Common(line, at, out units) : Same(line, at);
            return line[size] == 0;
        }

        const ulong Ones = 0x0101010101010101UL;
        const ulong Highs = 0x8080808080808080UL;

        // UTF-16 units of one byte of well-formed UTF-8: none for a
        // continuation byte (10xxxxxx), two for the lead of four bytes.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static int UnitsOf(byte b)
        {
            return b < 0x80 ? 1 : b < 0xC0 ? 0 : b < 0xF0 ? 1 : 2;
        }

        // How many leading bytes of the NUL-terminated `line` match those at
        // `at`. A line matches when line[result] is its NUL. `at` ends with a
        // NUL and a zero word. The line is read a word at a time once
        // aligned: an aligned word never crosses a page, so reading the one
        // that holds the NUL is safe (C libraries' strlen does the same).
        static int Same(byte* line, byte* at)
        {
            byte* p = line;
            for (; ((ulong)p & 7) != 0; ++p, ++at)
            {
                byte b = *p;
                if (b == 0 || b != *at) return (int)(p - line);
            }
            for (;; p += 8, at += 8)
            {
                ulong word = *(ulong*)p, other = *(ulong*)at;
                if (((unchecked(word - Ones) & ~word & Highs) | (word ^ other)) != 0)
                    return (int)(p - line) + Below(Stops(word, other));
            }
        }

        // Same, and in `units` the length of the match in UTF-16 units.
        static int Common(byte* line, byte* at, out int units)
        {
            byte* p = line;
            int u = 0;
            for (; ((ulong)p & 7) != 0; ++p, ++at)
            {
                byte b = *p;
                if (b == 0 || b != *at)
                {
                    units = u;
                    return (int)(p - line);
                }
                u += UnitsOf(b);
            }
            for (;; p += 8, at += 8)
            {
                ulong word = *(ulong*)p, other = *(ulong*)at;
                if (((unchecked(word - Ones) & ~word & Highs) | (word ^ other)) != 0)
                {
                    ulong stops = Stops(word, other);
                    int before = Below(stops);
                    // the bytes before the stop, the rest cleared: cleared bytes count as no unit
                    ulong kept = word & (((stops & unchecked(0 - stops)) >> 7) - 1);
                    units = u + Units(kept) - (8 - before);
                    return (int)(p - line) + before;
                }
                u += Units(word);
            }
        }

        // The high bit of each byte of `word` that is zero or differs from
        // `other`'s; only the lowest one is exact, which is the one used.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static ulong Stops(ulong word, ulong other)
        {
            ulong diff = word ^ other;
            return (unchecked(word - Ones) & ~word & Highs) | ((((diff & ~Highs) + ~Highs) | diff) & Highs);
        }

        // The number of bytes below the lowest high bit set in `stops`.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static int Below(ulong stops)
        {
            return (int)(unchecked(((((stops & (0 - stops)) >> 7) - 1) & Ones) * Ones) >> 56);
        }

        // UTF-16 units of the eight bytes of `word`, each byte one unit but a
        // continuation byte, none, and a lead of four bytes, two.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static int Units(ulong word)
        {
            ulong high = word & Highs;
            if (high == 0) return 8;
            ulong starts = ~(high & ~(word << 1)) & Highs;  // bytes that are no continuation byte
            ulong four = high & (word << 1) & (word << 2) & (word << 3);
            return (int)(unchecked(((starts >> 7) + (four >> 7)) * Ones) >> 56);
        }

        // strlen, a word at a time once aligned (see Same).
        static int Length(byte* line)
        {
            byte* p = line;
            for (; ((ulong)p & 7) != 0; ++p)
                if (*p == 0) return (int)(p - line);
            for (;; p += 8)
            {
                ulong word = *(ulong*)p, zeros = unchecked(word - Ones) & ~word & Highs;
                if (zeros != 0) return (int)(p - line) + Below(zeros);
            }
        }

        // Whether a White_Space code point may start with the byte `b`.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static bool MayBeWhiteSpace(byte b)
        {
            return b == 0x20 || unchecked((uint)(b - 0x09)) <= 0x0D - 0x09 || b == 0xC2 ||
                   unchecked((uint)(b - 0xE1)) <= 0xE3 - 0xE1;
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

        const ulong NonAscii = 0xFF80FF80FF80FF80UL;  // bits of four UTF-16 units that make them not ASCII

        static readonly bool LittleEndian = BitConverter.IsLittleEndian;

        // Encodes the `n` UTF-16 units at `chars` as UTF-8 into `bytes`, which
        // has room for `room` bytes and one more, and returns the length, or
        // -1 for a lone surrogate. ASCII goes eight units at a time; a code
        // point of two or three bytes is written as one store of four, whose
        // extra bytes the next one overwrites. `ascii` tells whether all of it
        // was ASCII, `zero` whether it holds U+0000. Without little-endian
        // words, the strict encoder does it all.
        static int Encode(char* chars, int n, byte* bytes, int room, out bool ascii, out bool zero)
        {
            if (!LittleEndian)
            {
                ascii = false;
                int length = StrictUtf8.GetBytes(chars, n, bytes, room);  // throws for a lone surrogate
                zero = HoldsZero(bytes, length);
                return length;
            }
            char* p = chars, end = chars + n;
            byte* o = bytes;
            ulong zeros = 0;  // no byte of ASCII is above 0x7F, so a high bit here comes from a zero byte
            bool wide = false, nul = false;
            while (p < end)
            {
                for (; end - p >= 8; p += 8, o += 8)
                {
                    ulong a = *(ulong*)p, b = *(ulong*)(p + 4);
                    if (((a | b) & NonAscii) != 0) break;
                    // four units of 16 bits to four bytes, twice
                    a = (a | (a >> 8)) & 0x0000FFFF0000FFFFUL;
                    b = (b | (b >> 8)) & 0x0000FFFF0000FFFFUL;
                    ulong word = ((a | (a >> 16)) & 0xFFFFFFFFUL) | ((b | (b >> 16)) << 32);
                    *(ulong*)o = word;
                    zeros |= unchecked(word - Ones);
                }
                // a unit at a time, back to eight at a time before four ASCII units
                for (; p < end; ++p)
                {
                    uint c = *p;
                    if (c < 0x80)
                    {
                        *o++ = (byte)c;
                        if (c == 0) nul = true;
                        if (end - p > 4 && (*(ulong*)(p + 1) & NonAscii) == 0)
                        {
                            ++p;
                            break;
                        }
                        continue;
                    }
                    wide = true;
                    if (c >= 0x800 && unchecked(c - 0xD800) >= 0x800)
                    {
                        *(uint*)o = 0x8080E0u | (c >> 12) | ((c << 2) & 0x3F00) | ((c & 0x3F) << 16);
                        o += 3;
                    }
                    else if (c < 0x800)
                    {
                        // four units of two bytes each (none above 0x7FF, none below 0x80) at once
                        ulong x;
                        if (end - p >= 4 && ((x = *(ulong*)p) & 0xF800F800F800F800UL) == 0 &&
                            (((x & 0x0780078007800780UL) + 0x7F807F807F807F80UL) & 0x8000800080008000UL) ==
                                0x8000800080008000UL)
                        {
                            *(ulong*)o = 0x80C080C080C080C0UL | ((x >> 6) & 0x001F001F001F001FUL) |
                                         ((x & 0x003F003F003F003FUL) << 8);
                            o += 8;
                            p += 3;
                            continue;
                        }
                        *(ushort*)o = (ushort)(0x80C0 | (c >> 6) | ((c & 0x3F) << 8));
                        o += 2;
                    }
                    else
                    {
                        uint low = p + 1 < end ? unchecked((uint)p[1] - 0xDC00) : uint.MaxValue;
                        if (c >= 0xDC00 || low >= 0x400)
                        {
                            ascii = zero = false;
                            return -1;
                        }
                        uint code = 0x10000 + ((c - 0xD800) << 10) + low;
                        *(uint*)o = 0x808080F0u | (code >> 18) | ((code >> 4) & 0x3F00) | ((code << 10) & 0x3F0000) |
                                    ((code & 0x3F) << 24);
                        o += 4;
                        ++p;
                    }
                }
            }
            ascii = !wide;
            zero = nul || (zeros & Highs) != 0;
            return (int)(o - bytes);
        }

        // memcpy: a word at a time, then the rest.
        static void Copy(byte* from, byte* to, int length)
        {
            int k = 0;
            for (; length - k >= 8; k += 8) *(ulong*)(to + k) = *(ulong*)(from + k);
            for (; k < length; ++k) to[k] = from[k];
        }

        static bool HoldsZero(byte* bytes, int length)
        {
            byte* p = bytes, end = bytes + length;
            for (; end - p >= 8; p += 8)
            {
                ulong word = *(ulong*)p;
                if ((unchecked(word - Ones) & ~word & Highs) != 0) break;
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
            if (Array.IndexOf(data, (byte)0) >= 0) return ZeroByte(data);  // said before what follows it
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

    /// <summary>The place of a line in the text it was cut from:
    /// <see cref="Length"/> UTF-16 units of a string from <see cref="Start"/>,
    /// or bytes of UTF-8 data. An empty line is placed where the line before
    /// it ended.</summary>
    public struct LineRange : IEquatable<LineRange>
    {
        readonly int start, length;

        public LineRange(int start, int length)
        {
            this.start = start;
            this.length = length;
        }

        /// <summary>The first unit or byte of the line.</summary>
        public int Start
        {
            get { return start; }
        }

        /// <summary>The units or bytes of the line.</summary>
        public int Length
        {
            get { return length; }
        }

        /// <summary>The first unit or byte past the line.</summary>
        public int End
        {
            get { return start + length; }
        }

        public bool Equals(LineRange other)
        {
            return start == other.start && length == other.length;
        }

        public override bool Equals(object other)
        {
            return other is LineRange && Equals((LineRange)other);
        }

        public override int GetHashCode()
        {
            return start * 31 + length;
        }

        public static bool operator ==(LineRange a, LineRange b)
        {
            return a.Equals(b);
        }

        public static bool operator !=(LineRange a, LineRange b)
        {
            return !a.Equals(b);
        }

        /// <summary>"[Start, End)".</summary>
        public override string ToString()
        {
            return "[" + start + ", " + End + ")";
        }
    }
}
