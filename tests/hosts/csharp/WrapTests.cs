// Tests of the C# binding against the built library.
//
//   WrapTests.exe CASES_FILE
//
// Runs every case of the shared case file through WrapBytes and
// WrapByteRanges, and those whose text is well-formed UTF-8 through Wrap and
// WrapRanges as well, then the binding's own argument checks. The library reads up to the first NUL; the binding
// refuses a text that holds one, and what comes before the NUL gives the
// case's lines. Prints each failure and a closing "N passed, N failed".
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Text;
using Brenlow;

static class WrapTests
{
    static readonly UTF8Encoding StrictUtf8 = new UTF8Encoding(false, true);
    static int passed, failed;

    sealed class Case
    {
        public string Name;
        public uint Width;
        public byte[] Text;
        public byte[][] Expected;  // null: wrap returns null
    }

    static int Main(string[] args)
    {
        if (args.Length != 1)
        {
            Console.Error.WriteLine("usage: WrapTests.exe CASES_FILE");
            return 2;
        }
        List<Case> cases = ReadCases(args[0]);
        Check("case file holds at least 40 cases", cases.Count >= 40, cases.Count + " cases");
        Check("case names are unique", cases.Select(c => c.Name).Distinct().Count() == cases.Count, "");

        int textCases = 0, nulCases = 0;
        foreach (Case c in cases)
        {
            byte[] text = c.Text;
            int nul = Array.IndexOf(text, (byte)0);
            if (nul >= 0)
            {
                ++nulCases;
                Throws<ArgumentException>(c.Name + " (WrapBytes, NUL)", () => BrenlowNativeTools.WrapBytes(c.Text, c.Width));
                Throws<ArgumentException>(c.Name + " (WrapByteRanges, NUL)",
                                          () => BrenlowNativeTools.WrapByteRanges(c.Text, c.Width));
                text = text.Take(nul).ToArray();
            }
            if (c.Expected == null)
            {
                int offset = LongestWellFormedPrefix(text);
                ThrowsDecoderFallback(c.Name + " (WrapBytes)", text, c.Width, offset);
            }
            else
            {
                byte[][] got = BrenlowNativeTools.WrapBytes(text, c.Width);
                Check(c.Name + " (WrapBytes)", SameLines(got, c.Expected), Show(got) + " != " + Show(c.Expected));
                byte[][] placed = Slices(text, BrenlowNativeTools.WrapByteRanges(text, c.Width));
                Check(c.Name + " (WrapByteRanges)", SameLines(placed, c.Expected),
                      Show(placed) + " != " + Show(c.Expected));
            }
            string whole = Utf8OrNull(c.Text);
            if (whole == null) continue;  // raw bytes that are not UTF-8: WrapBytes only
            ++textCases;
            if (nul >= 0)
            {
                Throws<ArgumentException>(c.Name + " (Wrap, NUL)", () => BrenlowNativeTools.Wrap(whole, c.Width));
                Throws<ArgumentException>(c.Name + " (WrapRanges, NUL)",
                                          () => BrenlowNativeTools.WrapRanges(whole, c.Width));
            }
            string before = StrictUtf8.GetString(text);
            string[] gotText = BrenlowNativeTools.Wrap(before, c.Width);
            string[] want = c.Expected.Select(l => StrictUtf8.GetString(l)).ToArray();
            Check(c.Name + " (Wrap)", SameText(gotText, want), Show(gotText) + " != " + Show(want));
            string[] placedText = Slices(before, BrenlowNativeTools.WrapRanges(before, c.Width));
            Check(c.Name + " (WrapRanges)", SameText(placedText, want), Show(placedText) + " != " + Show(want));
        }
        Check("at least 30 cases ran through Wrap", textCases >= 30, textCases + " ran");
        Check("at least 2 cases hold a NUL", nulCases >= 2, nulCases + " do");

        BindingChecks();

        Console.WriteLine("{0} passed, {1} failed", passed, failed);
        return failed == 0 ? 0 : 1;
    }

    static void BindingChecks()
    {
        Throws<ArgumentNullException>("null text", () => BrenlowNativeTools.Wrap(null, 5));
        Throws<ArgumentNullException>("null data", () => BrenlowNativeTools.WrapBytes(null, 5));
        Throws<ArgumentNullException>("null text (WrapRanges)", () => BrenlowNativeTools.WrapRanges(null, 5));
        Throws<ArgumentNullException>("null data (WrapByteRanges)", () => BrenlowNativeTools.WrapByteRanges(null, 5));
        foreach (string text in new[] { "a\uD800b", "\uDC00", "ok \uDFFF" })
            Throws<EncoderFallbackException>("lone surrogate " + Escape(text),
                                             () => BrenlowNativeTools.Wrap(text, 10));
        // the encoder's Index is the lone surrogate's in the whole string, past
        // ASCII and other text alike
        string ascii = new string('a', 100), mixed = "\u65E5\u672C\u8A9E caf\u00E9 \uD83D\uDE00 ";
        var lone = new[]
        {
            Tuple.Create("a\uD800b", 1), Tuple.Create("\uDC00", 0), Tuple.Create("ok \uDFFF", 3),
            Tuple.Create(ascii + "\uD800", 100), Tuple.Create(ascii + "\u00E9\uDBFF", 101),
            Tuple.Create(ascii + mixed + "\uDC00" + ascii, 100 + mixed.Length),
            Tuple.Create(mixed + mixed + "\uD800\uD800", 2 * mixed.Length), Tuple.Create(ascii + "\uD83D", 100),
        };
        foreach (var entry in lone)
        {
            ThrowsEncoderFallback("lone surrogate (Wrap) " + Escape(entry.Item1), entry.Item2,
                                  () => BrenlowNativeTools.Wrap(entry.Item1, 10));
            ThrowsEncoderFallback("lone surrogate (WrapRanges) " + Escape(entry.Item1), entry.Item2,
                                  () => BrenlowNativeTools.WrapRanges(entry.Item1, 10));
        }
        foreach (string text in new[] { "\uD800\0", "\0\uDC00", ascii + "\uD800 \0", mixed + "\0" + mixed + "\uDFFF" })
        {
            ThrowsArgument("NUL and lone surrogate " + Escape(text), "text", () => BrenlowNativeTools.Wrap(text, 10));
            ThrowsArgument("NUL and lone surrogate (WrapRanges) " + Escape(text), "text",
                           () => BrenlowNativeTools.WrapRanges(text, 10));
        }

        foreach (string text in new[] { "ab\0cd ef gh", "\0", "\0abc", "abc\0", "\u65E5\u672C\0\u8A9E" })
        {
            ThrowsArgument("embedded NUL " + Escape(text), "text", () => BrenlowNativeTools.Wrap(text, 10));
            ThrowsArgument("zero byte " + Escape(text), "data",
                           () => BrenlowNativeTools.WrapBytes(StrictUtf8.GetBytes(text), 10));
            ThrowsArgument("embedded NUL (WrapRanges) " + Escape(text), "text",
                           () => BrenlowNativeTools.WrapRanges(text, 10));
            ThrowsArgument("zero byte (WrapByteRanges) " + Escape(text), "data",
                           () => BrenlowNativeTools.WrapByteRanges(StrictUtf8.GetBytes(text), 10));
        }
        // a NUL among ASCII read eight units at a time, and after it
        foreach (int at in new[] { 0, 7, 8, 15, 16, 17, 63 })
        {
            string text = new string('x', 64).Remove(at, 1).Insert(at, "\0");
            ThrowsArgument("NUL at " + at + " of 64 ASCII units", "text", () => BrenlowNativeTools.Wrap(text, 10));
            ThrowsArgument("NUL at " + at + " of 64 ASCII units, then more", "text",
                           () => BrenlowNativeTools.WrapRanges(text + "\u00E9", 10));
        }
        ThrowsArgument("zero byte before a bad byte", "data",
                       () => BrenlowNativeTools.WrapBytes(new byte[] { 0xFF, 0x00 }, 10));
        ThrowsArgument("zero byte before a bad byte (WrapByteRanges)", "data",
                       () => BrenlowNativeTools.WrapByteRanges(new byte[] { 0xFF, 0x00 }, 10));
        // a zero byte after a bad byte, after white space, first, last
        foreach (byte[] data in new[] { new byte[] { 0x61, 0x00, 0xFF }, new byte[] { 0x61, 0x20, 0xE3, 0x80, 0x80, 0x00 },
                                        new byte[] { 0x00, 0x61 }, new byte[] { 0x61, 0x62, 0x20, 0x63, 0x00 } })
        {
            ThrowsArgument("zero byte in " + BitConverter.ToString(data), "data",
                           () => BrenlowNativeTools.WrapBytes(data, 10));
            ThrowsArgument("zero byte in " + BitConverter.ToString(data) + " (WrapByteRanges)", "data",
                           () => BrenlowNativeTools.WrapByteRanges(data, 10));
        }

        // data, offset of the first ill-formed sequence
        var malformed = new[]
        {
            Tuple.Create(new byte[] { 0x63, 0x61, 0x66, 0xE9 }, 3),  // truncated at the end
            Tuple.Create(new byte[] { 0x63, 0x61, 0x66, 0xE9, 0x20, 0x61 }, 3),  // lead, no continuation
            Tuple.Create(new byte[] { 0x80, 0x61 }, 0),  // stray continuation byte
            Tuple.Create(new byte[] { 0x61, 0x20, 0xC0, 0xAF }, 2),  // overlong
            Tuple.Create(new byte[] { 0x61, 0x62, 0xED, 0xA0, 0x80 }, 2),  // encoded surrogate
            Tuple.Create(new byte[] { 0xF0, 0x8F, 0xBF, 0xBF }, 0),  // overlong four bytes
            Tuple.Create(new byte[] { 0xF4, 0x90, 0x80, 0x80 }, 0),  // above U+10FFFF
            Tuple.Create(new byte[] { 0xE6, 0x97, 0xA5, 0xE8, 0xAA }, 3),  // truncated three bytes
            Tuple.Create(new byte[] { 0x6F, 0x6B, 0xFF }, 2),
        };
        foreach (var entry in malformed)
        {
            Check("decoder oracle agrees on " + BitConverter.ToString(entry.Item1),
                  LongestWellFormedPrefix(entry.Item1) == entry.Item2, LongestWellFormedPrefix(entry.Item1) + "");
            ThrowsDecoderFallback("malformed " + BitConverter.ToString(entry.Item1), entry.Item1, 10, entry.Item2);
        }

        foreach (int width in new[] { -1, -5, int.MinValue })
        {
            Throws<ArgumentOutOfRangeException>("Wrap width " + width, () => BrenlowNativeTools.Wrap("aa bb", width));
            Throws<ArgumentOutOfRangeException>("WrapBytes width " + width,
                                                () => BrenlowNativeTools.WrapBytes(new byte[] { 0x61 }, width));
            Throws<ArgumentOutOfRangeException>("WrapRanges width " + width,
                                                () => BrenlowNativeTools.WrapRanges("aa bb", width));
            Throws<ArgumentOutOfRangeException>("WrapByteRanges width " + width,
                                                () => BrenlowNativeTools.WrapByteRanges(new byte[] { 0x61 }, width));
        }
        Ranges();
        string[] intWidth = BrenlowNativeTools.Wrap("aa bb cc", 5);
        Check("an int width", SameText(intWidth, new[] { "aa", "bb cc" }), Show(intWidth));
        string[] intMax = BrenlowNativeTools.Wrap("aa bb", int.MaxValue);
        Check("the widest int width", SameText(intMax, new[] { "aa bb" }), Show(intMax));
        string[] widest = BrenlowNativeTools.Wrap("aa bb", uint.MaxValue);
        Check("widest width is passed unchanged", SameText(widest, new[] { "aa bb" }), Show(widest));
        byte[][] first = BrenlowNativeTools.WrapBytes(Encoding.ASCII.GetBytes("aa bb cc dd"), 5);
        BrenlowNativeTools.WrapBytes(Encoding.ASCII.GetBytes("zz yy xx ww"), 5);
        Check("results outlive the record",
              SameText(first.Select(l => Encoding.ASCII.GetString(l)).ToArray(), new[] { "aa", "bb", "cc dd" }),
              Show(first));
    }

    // The offset of the first ill-formed sequence, by .NET's own strict
    // decoder: the longest prefix that decodes ends just before it.
    static int LongestWellFormedPrefix(byte[] bytes)
    {
        int end = bytes.Length;
        while (Utf8OrNull(bytes.Take(end).ToArray()) == null) --end;
        return end;
    }

    static void ThrowsDecoderFallback(string name, byte[] data, uint width, int offset)
    {
        ThrowsDecoderFallback(name, data, offset, () => BrenlowNativeTools.WrapBytes(data, width));
        ThrowsDecoderFallback(name + " (WrapByteRanges)", data, offset,
                              () => BrenlowNativeTools.WrapByteRanges(data, width));
    }

    static void ThrowsDecoderFallback(string name, byte[] data, int offset, Action call)
    {
        try
        {
            call();
            Check(name, false, "no exception, expected DecoderFallbackException");
        }
        catch (DecoderFallbackException e)
        {
            bool ok = e.Index == offset && e.BytesUnknown != null && e.BytesUnknown.Length > 0 &&
                      e.BytesUnknown[0] == data[offset] && e.Message.EndsWith("at byte " + offset);
            Check(name, ok, "Index " + e.Index + ", expected " + offset + ": " + e.Message);
        }
        catch (Exception e)
        {
            Check(name, false, e.GetType().Name + ", expected DecoderFallbackException");
        }
    }

    static void ThrowsEncoderFallback(string name, int index, Action action)
    {
        try
        {
            action();
            Check(name, false, "no exception, expected EncoderFallbackException");
        }
        catch (EncoderFallbackException e)
        {
            Check(name, e.Index == index, "Index " + e.Index + ", expected " + index);
        }
    }

    // The places themselves: in order, each within the text, an empty line
    // where the line before ended; and LineRange's own members.
    static void Ranges()
    {
        var cases = new[]
        {
            Tuple.Create("aa bb cc", 5u, new[] { R(0, 2), R(3, 5) }),
            Tuple.Create("   aaaaaaa bbb", 5u, new[] { R(0, 0), R(3, 5), R(8, 5), R(13, 1) }),
            Tuple.Create("ab cd", 0u, new[] { R(0, 0), R(0, 0), R(0, 1), R(1, 1), R(2, 1), R(3, 1), R(4, 1) }),
            Tuple.Create("\u65E5\u672C\u8A9E", 2u, new[] { R(0, 0), R(0, 0), R(0, 1), R(1, 0), R(1, 1), R(2, 1) }),
            Tuple.Create("\u65E5\u672C \uD83D\uDE00 x", 3u, new[] { R(0, 1), R(1, 1), R(2, 0), R(3, 2), R(5, 2) }),
            Tuple.Create("caf\u00E9\u00A0ok\u2028no", 7u, new[] { R(0, 0), R(0, 5), R(5, 5) }),
            Tuple.Create("\u3000ab\u3000", 2u, new[] { R(0, 0), R(1, 2) }),
            Tuple.Create("", 10u, new LineRange[0]),
            Tuple.Create(" \u3000 ", 10u, new LineRange[0]),
        };
        foreach (var c in cases)
        {
            LineRange[] got = BrenlowNativeTools.WrapRanges(c.Item1, c.Item2);
            Check("ranges of " + Escape(c.Item1), got.SequenceEqual(c.Item3), string.Join(" ", got));
            // in bytes: the same places, counted in the UTF-8 form
            byte[] data = StrictUtf8.GetBytes(c.Item1);
            LineRange[] bytes = BrenlowNativeTools.WrapByteRanges(data, c.Item2);
            LineRange[] want = c.Item3.Select(r => R(StrictUtf8.GetByteCount(c.Item1.Substring(0, r.Start)),
                                                     StrictUtf8.GetByteCount(c.Item1.Substring(r.Start, r.Length))))
                                   .ToArray();
            Check("byte ranges of " + Escape(c.Item1), bytes.SequenceEqual(want), string.Join(" ", bytes));
        }
        LineRange a = R(3, 4);
        Check("LineRange members", a.Start == 3 && a.Length == 4 && a.End == 7 && a.ToString() == "[3, 7)" &&
                                       a == R(3, 4) && a != R(3, 5) && a != R(2, 4) && a.Equals((object)R(3, 4)) &&
                                       !a.Equals("[3, 7)") && a.GetHashCode() == R(3, 4).GetHashCode() &&
                                       default(LineRange) == R(0, 0),
              a.ToString());
    }

    static LineRange R(int start, int length)
    {
        return new LineRange(start, length);
    }

    // The lines at `ranges` in `text`, or null if the ranges are out of
    // place: each must start at or after the end of the one before and end
    // within the text, and an empty one start where the one before ended.
    static string[] Slices(string text, LineRange[] ranges)
    {
        return Places.InOrder(ranges, text.Length) ? ranges.Select(r => text.Substring(r.Start, r.Length)).ToArray() : null;
    }

    static byte[][] Slices(byte[] data, LineRange[] ranges)
    {
        return Places.InOrder(ranges, data.Length) ? ranges.Select(r => data.Skip(r.Start).Take(r.Length).ToArray()).ToArray()
                                           : null;
    }

    static void ThrowsArgument(string name, string parameter, Action action)
    {
        try
        {
            action();
            Check(name, false, "no exception, expected ArgumentException");
        }
        catch (ArgumentException e)
        {
            Check(name, e.GetType() == typeof(ArgumentException) && e.ParamName == parameter,
                  e.GetType().Name + " for " + e.ParamName);
        }
    }

    static void Check(string name, bool ok, string detail)
    {
        if (ok)
        {
            ++passed;
            return;
        }
        ++failed;
        Console.WriteLine("FAIL {0}: {1}", name, detail);
    }

    static void Throws<E>(string name, Action action) where E : Exception
    {
        try
        {
            action();
            Check(name, false, "no exception, expected " + typeof(E).Name);
        }
        catch (E)
        {
            Check(name, true, "");
        }
        catch (Exception e)
        {
            Check(name, false, e.GetType().Name + ", expected " + typeof(E).Name);
        }
    }

    static bool SameLines(byte[][] a, byte[][] b)
    {
        if (a == null || b == null) return a == b;
        return a.Length == b.Length && a.Zip(b, (x, y) => x.SequenceEqual(y)).All(same => same);
    }

    static bool SameText(string[] a, string[] b)
    {
        if (a == null || b == null) return a == b;
        return a.SequenceEqual(b, StringComparer.Ordinal);
    }

    static string Utf8OrNull(byte[] bytes)
    {
        try
        {
            return StrictUtf8.GetString(bytes);
        }
        catch (DecoderFallbackException)
        {
            return null;
        }
    }

    static string Show(string[] lines)
    {
        return lines == null ? "null" : "[" + string.Join(", ", lines.Select(Escape)) + "]";
    }

    static string Show(byte[][] lines)
    {
        return lines == null ? "null"
                             : "[" + string.Join(", ", lines.Select(l => "\"" + BitConverter.ToString(l) + "\"")) + "]";
    }

    static string Escape(string s)
    {
        var sb = new StringBuilder("\"");
        foreach (char ch in s)
        {
            if (ch >= 0x20 && ch < 0x7F && ch != '"' && ch != '\\') sb.Append(ch);
            else sb.AppendFormat("\\u{0:X4}", (int)ch);
        }
        return sb.Append('"').ToString();
    }

    // The case file: name TAB width TAB text TAB (null | N TAB line...), with
    // \\ \t \n \r \xHH and \u{H...} escapes; # lines and empty lines skipped.
    static List<Case> ReadCases(string path)
    {
        var cases = new List<Case>();
        byte[] all = File.ReadAllBytes(path);
        int number = 0;
        foreach (byte[] line in Split(all, (byte)'\n'))
        {
            ++number;
            if (line.Length == 0 || line[0] == (byte)'#') continue;
            List<byte[]> fields = Split(line, (byte)'\t');
            string where = path + ":" + number;
            if (fields.Count < 4) throw new FormatException(where + ": too few fields");
            var c = new Case
            {
                Name = Encoding.ASCII.GetString(fields[0]),
                Width = uint.Parse(Encoding.ASCII.GetString(fields[1]), NumberStyles.None, CultureInfo.InvariantCulture),
                Text = Unescape(fields[2], where),
            };
            string head = Encoding.ASCII.GetString(fields[3]);
            if (head == "null" && fields.Count == 4)
            {
                c.Expected = null;
            }
            else
            {
                int count = int.Parse(head, NumberStyles.None, CultureInfo.InvariantCulture);
                if (fields.Count != 4 + count)
                    throw new FormatException(where + ": " + count + " lines announced, " + (fields.Count - 4) + " given");
                c.Expected = fields.Skip(4).Select(f => Unescape(f, where)).ToArray();
            }
            cases.Add(c);
        }
        return cases;
    }

    static List<byte[]> Split(byte[] data, byte separator)
    {
        var parts = new List<byte[]>();
        int start = 0;
        for (int i = 0; i <= data.Length; ++i)
        {
            if (i < data.Length && data[i] != separator) continue;
            var part = new byte[i - start];
            Array.Copy(data, start, part, 0, part.Length);
            parts.Add(part);
            start = i + 1;
        }
        return parts;
    }

    static byte[] Unescape(byte[] field, string where)
    {
        var output = new List<byte>();
        for (int i = 0; i < field.Length; ++i)
        {
            if (field[i] != (byte)'\\')
            {
                output.Add(field[i]);
                continue;
            }
            char kind = i + 1 < field.Length ? (char)field[i + 1] : '\0';
            switch (kind)
            {
                case '\\': output.Add((byte)'\\'); ++i; break;
                case 't': output.Add((byte)'\t'); ++i; break;
                case 'n': output.Add((byte)'\n'); ++i; break;
                case 'r': output.Add((byte)'\r'); ++i; break;
                case 'x':
                    if (i + 3 >= field.Length) throw new FormatException(where + ": short \\x escape");
                    output.Add(byte.Parse(Encoding.ASCII.GetString(field, i + 2, 2), NumberStyles.AllowHexSpecifier,
                                          CultureInfo.InvariantCulture));
                    i += 3;
                    break;
                case 'u':
                    int close = Array.IndexOf(field, (byte)'}', i);
                    if (i + 2 >= field.Length || field[i + 2] != (byte)'{' || close < 0)
                        throw new FormatException(where + ": bad \\u escape");
                    int codePoint = int.Parse(Encoding.ASCII.GetString(field, i + 3, close - i - 3),
                                              NumberStyles.AllowHexSpecifier, CultureInfo.InvariantCulture);
                    output.AddRange(StrictUtf8.GetBytes(char.ConvertFromUtf32(codePoint)));
                    i = close;
                    break;
                default:
                    throw new FormatException(where + ": bad escape \\" + kind);
            }
        }
        return output.ToArray();
    }
}
