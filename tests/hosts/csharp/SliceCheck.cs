// Checks the lines that Wrap cuts out of the caller's string against plain
// decoding of the library's own lines (WrapBytes), and the places that
// WrapRanges and WrapByteRanges give against those lines, on the shared case file
// and on random texts of many scripts at many widths: empty lines, pieces
// cut between grapheme clusters, surrogate pairs, white space of every
// kind, and words that repeat, so that a line's bytes also occur before it.
// Then the same calls from several threads at once, on texts of sizes that
// make the binding's buffers grow. Compiled with the binding's source, so
// that it can see that no line had to be decoded.
//
//   SliceCheck.exe CASES_FILE
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Text;
using System.Threading;
using Brenlow;

static class SliceCheck
{
    static readonly UTF8Encoding StrictUtf8 = new UTF8Encoding(false, true);
    static int passed, failed;

    static readonly string[] Words =
    {
        "a", "to", "the", "word", "wrapping", "co-operate", "(x)", "3.14", "end.", "café", "naïve", "straße",
        "Ελληνικά", "привет", "שלום", "مرحبا", "नमस्ते", "क्षि", "ภาษาไทย", "日本語", "テキスト", "、", "。", "한국어",
        "e\u0301", "a\u0308\u0323", "😀", "𠀀𠀁", "👩\u200D👩\u200D👧", "🇯🇵🇫🇷", "👍🏽", "x😀y", "\u00AD", "ab\u200Bcd",
    };

    static readonly string[] Spaces =
    {
        " ", " ", " ", "  ", "\t", "\n", "\r\n", "\n\n", "\u00A0", "\u3000", "\u2028", "\u2029", "\u2003", "\u200A",
        "\u1680", "\u205F", "\u0085", "\u202F", " \u00A0 ", "\u000B", "\u000C",
    };

    static readonly uint[] Widths = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 13, 16, 20, 24, 32, 40, 80, 200 };

    static int Main(string[] args)
    {
        if (args.Length != 1)
        {
            Console.Error.WriteLine("usage: SliceCheck.exe CASES_FILE");
            return 2;
        }
        CaseFile(args[0]);
        RandomTexts();
        Threads();
        Check("no line had to be decoded", BrenlowNativeTools.DecodedLines == 0,
              BrenlowNativeTools.DecodedLines + " were");
        Console.WriteLine("{0} passed, {1} failed", passed, failed);
        return failed == 0 ? 0 : 1;
    }

    // Every well-formed text of the case file without a NUL, at its width and
    // at a few others.
    static void CaseFile(string path)
    {
        int texts = 0;
        foreach (string line in File.ReadAllLines(path, StrictUtf8))
        {
            if (line.Length == 0 || line[0] == '#') continue;
            string[] fields = line.Split('\t');
            byte[] bytes = Unescape(fields[2]);
            if (Array.IndexOf(bytes, (byte)0) >= 0) continue;
            string text = Utf8OrNull(bytes);
            if (text == null) continue;
            ++texts;
            foreach (uint width in new[] { uint.Parse(fields[1]), 0u, 3u, 8u })
                Same(fields[0] + " at width " + width, text, width);
        }
        Check("at least 30 texts of the case file", texts >= 30, texts + " texts");
    }

    static void RandomTexts()
    {
        var random = new Random(20240601);
        int emptyLines = 0, pairs = 0, repeated = 0, untrimmed = 0, lines = 0;
        for (int n = 0; n < 300; ++n)
        {
            string text = RandomText(random, random.Next(0, n < 250 ? 60 : 400));
            foreach (uint width in Widths)
            {
                string[] got = Same("random text " + n + " at width " + width, text, width);
                if (got == null) continue;
                int from = 0;
                foreach (string line in got)
                {
                    ++lines;
                    if (line.Length == 0) ++emptyLines;
                    if (line.Any(char.IsSurrogate)) ++pairs;
                    if (line.Length > 0 && char.IsWhiteSpace(line[0])) ++untrimmed;
                    int at = text.IndexOf(line, from, StringComparison.Ordinal);
                    if (line.Length > 0 && text.IndexOf(line, StringComparison.Ordinal) < at) ++repeated;
                    if (at >= 0) from = at + line.Length;
                }
            }
        }
        // the random texts hold what the slicing must get right
        Check("random texts make empty lines", emptyLines > 100, emptyLines + "");
        Check("random texts make lines with surrogate pairs", pairs > 100, pairs + "");
        Check("random texts make lines found after an earlier copy", repeated > 100, repeated + "");
        Check("random texts make pieces that start with white space", untrimmed > 10, untrimmed + "");
        Check("random texts make many lines", lines > 20000, lines + "");

        // all ASCII: encoded eight units at a time, placed without counting units
        int asciiTexts = 0;
        for (int n = 0; n < 100; ++n)
        {
            string text = RandomText(random, random.Next(0, n < 80 ? 60 : 2000), true);
            if (text.All(c => c < 0x80)) ++asciiTexts;
            foreach (uint width in Widths) Same("random ASCII text " + n + " at width " + width, text, width);
        }
        Check("random ASCII texts", asciiTexts == 100, asciiTexts + "");

        string large = RandomText(random, 150000);
        Same("a random text of " + StrictUtf8.GetByteCount(large) + " bytes", large, 80);
        Same("the same text at width 7", large, 7);
    }

    static readonly string[] AsciiWords = Words.Where(w => w.All(c => c < 0x80)).ToArray();
    static readonly string[] AsciiSpaces = Spaces.Where(w => w.All(c => c < 0x80)).ToArray();

    static string RandomText(Random random, int pieces, bool ascii = false)
    {
        var text = new StringBuilder();
        for (int i = 0; i < pieces; ++i)
        {
            int kind = random.Next(10);
            if (ascii) text.Append(kind < 6 ? AsciiWords[random.Next(AsciiWords.Length)]
                                            : AsciiSpaces[random.Next(AsciiSpaces.Length)]);
            else if (kind < 6) text.Append(Words[random.Next(Words.Length)]);
            else if (kind < 9) text.Append(Spaces[random.Next(Spaces.Length)]);
            else  // a code point glued to what follows, cut only between graphemes
            {
                string word = Words[random.Next(Words.Length)];
                text.Append(word, 0, char.IsHighSurrogate(word[0]) ? 2 : 1).Append('\u00A0');
            }
        }
        return text.ToString();
    }

    // Wrap's lines of `text` must be WrapBytes' lines decoded, and so must
    // the pieces of `text` at WrapRanges' places; the pieces of its UTF-8
    // form at WrapByteRanges' places must be WrapBytes' lines.
    static string[] Same(string name, string text, uint width)
    {
        string[] got = BrenlowNativeTools.Wrap(text, width);
        byte[] data = StrictUtf8.GetBytes(text);
        byte[][] lines = BrenlowNativeTools.WrapBytes(data, width);
        string[] want = lines.Select(l => StrictUtf8.GetString(l)).ToArray();
        bool same = got.SequenceEqual(want, StringComparer.Ordinal);
        Check(name, same, "[" + string.Join("|", got) + "] != [" + string.Join("|", want) + "]");
        LineRange[] ranges = BrenlowNativeTools.WrapRanges(text, width);
        string[] pieces = Places.InOrder(ranges, text.Length) ? ranges.Select(r => text.Substring(r.Start, r.Length)).ToArray()
                                                      : new[] { "out of place: " + string.Join(" ", ranges) };
        Check(name + " (WrapRanges)", pieces.SequenceEqual(want, StringComparer.Ordinal),
              "[" + string.Join("|", pieces) + "] != [" + string.Join("|", want) + "]");
        LineRange[] byteRanges = BrenlowNativeTools.WrapByteRanges(data, width);
        bool placed = Places.InOrder(byteRanges, data.Length);
        Check(name + " (WrapByteRanges)",
              placed && byteRanges.Length == lines.Length &&
                  byteRanges.Zip(lines, (r, l) => data.Skip(r.Start).Take(r.Length).SequenceEqual(l)).All(x => x),
              placed ? string.Join(" ", byteRanges) : "out of place: " + string.Join(" ", byteRanges));
        return same ? got : null;
    }

    // Four threads wrap the same texts, of 20 bytes to 600 KiB, in turns of
    // their own, against the lines one thread got; a text that the encoder
    // refuses comes between them, so that buffers go back to the pool from
    // a throwing call too.
    static void Threads()
    {
        var random = new Random(7);
        string[] texts = { RandomText(random, 8), RandomText(random, 400), RandomText(random, 20000),
                           RandomText(random, 150000) };
        string[][] wantText = texts.Select(t => BrenlowNativeTools.Wrap(t, 24)).ToArray();
        byte[][] data = texts.Select(t => StrictUtf8.GetBytes(t)).ToArray();
        byte[][][] wantBytes = data.Select(d => BrenlowNativeTools.WrapBytes(d, 24)).ToArray();
        int mismatches = 0, calls = 0, refusals = 0;
        var threads = new Thread[4];
        for (int t = 0; t < threads.Length; ++t)
        {
            int seed = t;
            threads[t] = new Thread(() =>
            {
                var order = new Random(seed);
                for (int i = 0; i < 60; ++i)
                {
                    int k = order.Next(texts.Length);
                    bool same = i % 2 == 0
                        ? BrenlowNativeTools.Wrap(texts[k], 24).SequenceEqual(wantText[k], StringComparer.Ordinal)
                        : BrenlowNativeTools.WrapBytes(data[k], 24).Zip(wantBytes[k], (a, b) => a.SequenceEqual(b))
                              .Count(x => x) == wantBytes[k].Length;
                    // and the places, from a call that made no line objects
                    same &= BrenlowNativeTools.WrapRanges(texts[k], 24).Select(r => texts[k].Substring(r.Start, r.Length))
                                .SequenceEqual(wantText[k], StringComparer.Ordinal);
                    if (!same) Interlocked.Increment(ref mismatches);
                    Interlocked.Increment(ref calls);
                    try
                    {
                        BrenlowNativeTools.Wrap(texts[k] + "\uD800", 24);
                    }
                    catch (EncoderFallbackException)
                    {
                        Interlocked.Increment(ref refusals);
                    }
                }
                Check("no line decoded on thread " + seed, BrenlowNativeTools.DecodedLines == 0, "");
            });
            threads[t].Start();
        }
        foreach (Thread thread in threads) thread.Join();
        Check("threads got the lines one thread got", mismatches == 0 && calls == 240,
              mismatches + " of " + calls + " calls differed");
        Check("threads' lone surrogates refused", refusals == 240, refusals + " of 240");
    }

    static void Check(string name, bool ok, string detail)
    {
        lock (Words)
        {
            if (ok)
            {
                ++passed;
                return;
            }
            ++failed;
            Console.WriteLine("FAIL {0}: {1}", name, detail);
        }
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

    // The case file's escapes: \\ \t \n \r \xHH \u{H...}.
    static byte[] Unescape(string field)
    {
        var output = new List<byte>();
        for (int i = 0; i < field.Length; ++i)
        {
            if (field[i] != '\\')
            {
                int units = char.IsHighSurrogate(field[i]) ? 2 : 1;
                output.AddRange(StrictUtf8.GetBytes(field.Substring(i, units)));
                i += units - 1;
                continue;
            }
            char kind = field[++i];
            if (kind == 'x')
            {
                output.Add(Convert.ToByte(field.Substring(i + 1, 2), 16));
                i += 2;
            }
            else if (kind == 'u')
            {
                int close = field.IndexOf('}', i);
                int codePoint = Convert.ToInt32(field.Substring(i + 2, close - i - 2), 16);
                output.AddRange(StrictUtf8.GetBytes(char.ConvertFromUtf32(codePoint)));
                i = close;
            }
            else
            {
                output.Add((byte)(kind == 't' ? '\t' : kind == 'n' ? '\n' : kind == 'r' ? '\r' : kind));
            }
        }
        return output.ToArray();
    }
}
