// The C# rows of the host benchmark (run.sh builds and runs it on Mono): the
// binding on each text of TEXTS.tsv (texts.py writes it: text<TAB>width<TAB>
// file), one TSV row per call and text:
//
//   host<TAB>call<TAB>text<TAB>bytes<TAB>width<TAB>median_ns
//
//   mono csharp_bench.exe [--repetitions N] [--floor] TEXTS.tsv
//
// Calls: Wrap (a string), WrapBytes (UTF-8 bytes), WrapRanges and
// WrapByteRanges (the same, the lines as places in the input) and `peer`,
// the StringBuilder wrapper below, of the kind a C# user would write instead.
// Each figure is the median over N (default 7) batches of calls that take
// at least 20 ms each, each batch started on a collected heap; the calls
// alternate batch by batch, so that a change in the machine's load touches
// them alike.
//
// --floor adds the rows `floor:Wrap` and `floor:WrapBytes`: the same lines
// made from the input with their places known beforehand (a Substring, or a
// new array and a copy, each into an array of them), with no native call and
// no UTF-8 work: what the runtime spends to hand back such a result at all.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Text;
using Brenlow;

static class CSharpBench
{
    const double BatchSeconds = 0.02;

    sealed class Text
    {
        public string Name;
        public byte[] Bytes;
        public string String;
        public uint Width;
        public int[] Units, Offsets;  // each line's place: start and length in the string, then in the bytes
    }

    static int Main(string[] args)
    {
        bool floor = args.Contains("--floor");
        args = args.Where(a => a != "--floor").ToArray();
        int repetitions = 7;
        if (args.Length == 3 && args[0] == "--repetitions")
            repetitions = int.Parse(args[1], CultureInfo.InvariantCulture);
        if ((args.Length != 1 && args.Length != 3) || args[args.Length - 1].StartsWith("-", StringComparison.Ordinal) ||
            repetitions < 1 || repetitions > 1000)
        {
            Console.Error.WriteLine("usage: csharp_bench.exe [--repetitions N] [--floor] TEXTS.tsv");
            return 2;
        }
        // made one at a time, so that the heap holds only the text being timed
        IEnumerable<Text> texts =
            File.ReadLines(args[args.Length - 1]).Where(line => line.Length > 0).Select(line =>
            {
                string[] fields = line.Split('\t');
                return Make(fields[0], File.ReadAllBytes(fields[2]),
                            uint.Parse(fields[1], CultureInfo.InvariantCulture));
            });
        var calls = new List<Tuple<string, Func<Text, int>>>
        {
            Tuple.Create("Wrap", (Func<Text, int>)(t => BrenlowNativeTools.Wrap(t.String, t.Width).Length)),
            Tuple.Create("WrapBytes", (Func<Text, int>)(t => BrenlowNativeTools.WrapBytes(t.Bytes, t.Width).Length)),
            Tuple.Create("WrapRanges", (Func<Text, int>)(t => BrenlowNativeTools.WrapRanges(t.String, t.Width).Length)),
            Tuple.Create("WrapByteRanges",
                         (Func<Text, int>)(t => BrenlowNativeTools.WrapByteRanges(t.Bytes, t.Width).Length)),
            Tuple.Create("peer", (Func<Text, int>)(t => Peer.Wrap(t.String, (int)t.Width).Count)),
        };
        if (floor)
        {
            calls.Add(Tuple.Create("floor:Wrap", (Func<Text, int>)Floor.Strings));
            calls.Add(Tuple.Create("floor:WrapBytes", (Func<Text, int>)Floor.Arrays));
        }
        foreach (Text text in texts)
        {
            if (floor) Floor.Place(text);
            var batch = new int[calls.Count];
            var samples = new List<double>[calls.Count];
            for (int c = 0; c < calls.Count; ++c)
            {
                batch[c] = Calibrate(calls[c].Item2, text);
                samples[c] = new List<double>();
            }
            for (int r = 0; r < repetitions; ++r)
            {
                for (int c = 0; c < calls.Count; ++c) samples[c].Add(Time(calls[c].Item2, text, batch[c]));
            }
            for (int c = 0; c < calls.Count; ++c)
            {
                Console.WriteLine("csharp\t{0}\t{1}\t{2}\t{3}\t{4}", calls[c].Item1, text.Name, text.Bytes.Length,
                                  text.Width, Median(samples[c]).ToString("F0", CultureInfo.InvariantCulture));
            }
        }
        return 0;
    }

    static Text Make(string name, byte[] bytes, uint width)
    {
        return new Text { Name = name, Bytes = bytes, String = new UTF8Encoding(false, true).GetString(bytes),
                          Width = width };
    }

    // Calls a batch needs to take BatchSeconds, from a few untimed warm-up calls.
    static int Calibrate(Func<Text, int> call, Text text)
    {
        for (int n = 1;; n *= 2)
        {
            var watch = Stopwatch.StartNew();
            for (int i = 0; i < n; ++i) call(text);
            double seconds = watch.Elapsed.TotalSeconds;
            if (seconds >= BatchSeconds / 4 || n >= 1 << 24)
                return Math.Max(1, (int)Math.Ceiling(n * BatchSeconds / Math.Max(seconds, 1e-9)));
        }
    }

    // Nanoseconds a call over one batch.
    static double Time(Func<Text, int> call, Text text, int batch)
    {
        // each batch from a collected heap, so that it pays for its own garbage only
        GC.Collect();
        GC.WaitForPendingFinalizers();
        var watch = Stopwatch.StartNew();
        for (int i = 0; i < batch; ++i) call(text);
        return watch.Elapsed.TotalMilliseconds * 1e6 / batch;
    }

    static double Median(List<double> samples)
    {
        var sorted = samples.OrderBy(s => s).ToArray();
        int n = sorted.Length;
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }

    static class Floor
    {
        public static void Place(Text text)
        {
            string[] lines = BrenlowNativeTools.Wrap(text.String, text.Width);
            text.Units = new int[2 * lines.Length];
            text.Offsets = new int[2 * lines.Length];
            int at = 0, offset = 0;
            for (int i = 0; i < lines.Length; ++i)
            {
                int start = lines[i].Length == 0 ? at : text.String.IndexOf(lines[i], at, StringComparison.Ordinal);
                offset += Encoding.UTF8.GetByteCount(text.String.Substring(at, start - at));
                text.Units[2 * i] = start;
                text.Units[2 * i + 1] = lines[i].Length;
                text.Offsets[2 * i] = offset;
                text.Offsets[2 * i + 1] = Encoding.UTF8.GetByteCount(lines[i]);
                at = start + lines[i].Length;
                offset += text.Offsets[2 * i + 1];
            }
        }

        public static int Strings(Text text)
        {
            int[] units = text.Units;
            var lines = new string[units.Length / 2];
            for (int i = 0; i < lines.Length; ++i) lines[i] = text.String.Substring(units[2 * i], units[2 * i + 1]);
            return lines.Length;
        }

        public static int Arrays(Text text)
        {
            int[] offsets = text.Offsets;
            var lines = new byte[offsets.Length / 2][];
            for (int i = 0; i < lines.Length; ++i)
            {
                var line = new byte[offsets[2 * i + 1]];
                Buffer.BlockCopy(text.Bytes, offsets[2 * i], line, 0, line.Length);
                lines[i] = line;
            }
            return lines.Length;
        }
    }

    // What a C# user might write for lines of at most `width` UTF-8 bytes:
    // words (runs between spaces and line feeds) added to a StringBuilder
    // while they fit, a word too long for a line cut between code points.
    static class Peer
    {
        public static List<string> Wrap(string text, int width)
        {
            var lines = new List<string>();
            var line = new StringBuilder();
            int lineBytes = 0;
            foreach (string paragraph in text.Split('\n'))
            {
                foreach (string word in paragraph.Split(' '))
                {
                    if (word.Length == 0) continue;
                    int wordBytes = Encoding.UTF8.GetByteCount(word);
                    if (lineBytes > 0 && lineBytes + 1 + wordBytes <= width)
                    {
                        line.Append(' ').Append(word);
                        lineBytes += 1 + wordBytes;
                        continue;
                    }
                    if (lineBytes > 0) lines.Add(line.ToString());
                    line.Clear();
                    lineBytes = 0;
                    for (int i = 0; i < word.Length;)
                    {
                        int units = char.IsHighSurrogate(word[i]) && i + 1 < word.Length ? 2 : 1;
                        int bytes = units == 2 ? 4 : word[i] < 0x80 ? 1 : word[i] < 0x800 ? 2 : 3;
                        if (lineBytes > 0 && lineBytes + bytes > width)
                        {
                            lines.Add(line.ToString());
                            line.Clear();
                            lineBytes = 0;
                        }
                        line.Append(word, i, units);
                        lineBytes += bytes;
                        i += units;
                    }
                }
                if (lineBytes > 0) lines.Add(line.ToString());
                line.Clear();
                lineBytes = 0;
            }
            return lines;
        }
    }
}
