// Tests of the C# binding against the built library.
//
//   WrapTests.exe CASES_FILE
//
// Runs every case of the shared case file through WrapBytes, and those whose
// text is well-formed UTF-8 through Wrap as well, then the binding's own
// argument checks. The library reads up to the first NUL; the binding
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
            }
            string whole = Utf8OrNull(c.Text);
            if (whole == null) continue;  // raw bytes that are not UTF-8: WrapBytes only
            ++textCases;
            if (nul >= 0)
                Throws<ArgumentException>(c.Name + " (Wrap, NUL)", () => BrenlowNativeTools.Wrap(whole, c.Width));
            string[] gotText = BrenlowNativeTools.Wrap(StrictUtf8.GetString(text), c.Width);
            string[] want = c.Expected.Select(l => StrictUtf8.GetString(l)).ToArray();
            Check(c.Name + " (Wrap)", SameText(gotText, want), Show(gotText) + " != " + Show(want));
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
        foreach (string text in new[] { "a\uD800b", "\uDC00", "ok \uDFFF" })
            Throws<EncoderFallbackException>("lone surrogate " + Escape(text),
                                             () => BrenlowNativeTools.Wrap(text, 10));

        foreach (string text in new[] { "ab\0cd ef gh", "\0", "\0abc", "abc\0", "\u65E5\u672C\0\u8A9E" })
        {
            ThrowsArgument("embedded NUL " + Escape(text), "text", () => BrenlowNativeTools.Wrap(text, 10));
            ThrowsArgument("zero byte " + Escape(text), "data",
                           () => BrenlowNativeTools.WrapBytes(StrictUtf8.GetBytes(text), 10));
        }
        ThrowsArgument("zero byte before a bad byte", "data",
                       () => BrenlowNativeTools.WrapBytes(new byte[] { 0xFF, 0x00 }, 10));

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
        }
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
        try
        {
            BrenlowNativeTools.WrapBytes(data, width);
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
