// Checks that the C# binding leaks no memory: after a warm-up, many calls of
// Wrap, WrapBytes, WrapRanges and WrapByteRanges (and of the error paths)
// leave the resident set size
// flat within a bound. Then it shows that the check would see a leak: calls
// that never release their record must cross the same bound. The numbers are
// the same for every host's leak check.
//
//   mono LeakCheck.exe      (Linux: it reads /proc/self/statm)
using System;
using System.IO;
using System.Linq;
using System.Runtime.InteropServices;
using System.Text;
using Brenlow;

static class LeakCheck
{
    const string Text =
        "The quick brown fox jumps over the lazy dog, twice. 日本語のテキストも、" +
        "正しく折り返されます。 Ünïcödé façade — naïve café; 👩‍👩‍👧 family, 🇯🇵 flag. " +
        "Съешь же ещё этих мягких французских булок. काचं शक्नोम्यत्तुम् । ";
    const int Width = 24;
    const int WarmUp = 10000;  // iterations before the baseline
    const int Rounds = 8;  // measured rounds after it ...
    const int PerRound = 5000;  // ... of this many iterations
    const long Bound = 4 << 20;  // bytes the resident set may grow by
    const int LeakStep = 1000;  // iterations between readings while leaking on purpose
    const long PageSize = 4096;

    static readonly byte[] Data = Encoding.UTF8.GetBytes(Text);
    static readonly byte[] Malformed = Data.Take(40).Concat(new byte[] { 0xC0, 0xAF }).Concat(Data.Skip(40)).ToArray();

    [DllImport("brenlow_native_tools", EntryPoint = "wrap", CallingConvention = CallingConvention.Cdecl)]
    static extern IntPtr NativeWrap(byte[] text, uint width);

    static long Resident()
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
        GC.Collect();
        string[] fields = File.ReadAllText("/proc/self/statm").Split(' ');
        return long.Parse(fields[1]) * PageSize;
    }

    static void Iteration(int i)
    {
        BrenlowNativeTools.Wrap(Text, Width);
        BrenlowNativeTools.WrapBytes(Data, Width);
        BrenlowNativeTools.WrapRanges(Text, Width);
        BrenlowNativeTools.WrapByteRanges(Data, Width);
        if (i % 8 != 0) return;
        try
        {
            BrenlowNativeTools.WrapBytes(Malformed, Width);
            throw new InvalidOperationException("malformed data was accepted");
        }
        catch (DecoderFallbackException)
        {
        }
        try
        {
            BrenlowNativeTools.Wrap(Text + "\0", Width);
            throw new InvalidOperationException("a NUL was accepted");
        }
        catch (ArgumentException)
        {
        }
        try
        {
            BrenlowNativeTools.WrapRanges(Text + "\uD800", Width);
            throw new InvalidOperationException("a lone surrogate was accepted");
        }
        catch (EncoderFallbackException)
        {
        }
    }

    static int Main()
    {
        if (Environment.SystemPageSize != PageSize)
        {
            Console.WriteLine("unexpected page size " + Environment.SystemPageSize);
            return 2;
        }
        int lines = BrenlowNativeTools.Wrap(Text, Width).Length;
        for (int i = 0; i < WarmUp; ++i) Iteration(i);
        long baseline = Resident();
        var readings = new long[Rounds];
        for (int round = 0; round < Rounds; ++round)
        {
            for (int i = 0; i < PerRound; ++i) Iteration(i);
            readings[round] = Resident() - baseline;
        }
        long calls = (long)Rounds * PerRound * 4;
        long growth = readings.Max();
        Console.WriteLine("{0}-byte text, {1} lines at width {2}; baseline {3} KiB after {4} warm-up iterations",
                          Data.Length, lines, Width, baseline >> 10, WarmUp);
        Console.WriteLine("growth after each round of {0} iterations (KiB): {1}", PerRound,
                          string.Join(" ", readings.Select(r => (r >> 10).ToString())));
        Console.WriteLine("{0} calls: largest growth {1} KiB, {2:F1} bytes a call (bound {3} KiB)", calls,
                          growth >> 10, (double)growth / calls, Bound >> 10);
        bool ok = growth <= Bound;
        if (!ok)
            Console.WriteLine("FAIL: the resident set grew by {0} KiB, more than {1} KiB", growth >> 10, Bound >> 10);

        byte[] terminated = Data.Concat(new byte[] { 0 }).ToArray();
        long start = Resident();
        int leaked = 0;
        while (leaked < Rounds * PerRound && Resident() - start <= Bound)
        {
            for (int i = 0; i < LeakStep; ++i) NativeWrap(terminated, Width);  // never released
            leaked += LeakStep;
        }
        long crossed = Resident() - start;
        if (crossed > Bound)
        {
            Console.WriteLine("check of the check: records never released crossed the bound after {0} calls " +
                              "({1} bytes a call)", leaked, crossed / leaked);
        }
        else
        {
            Console.WriteLine("FAIL: {0} records never released grew the resident set by only {1} KiB: " +
                              "the check cannot see a leak", leaked, crossed >> 10);
            ok = false;
        }
        return ok ? 0 : 1;
    }
}
