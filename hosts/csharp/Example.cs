using System;
using Brenlow;

static class Example
{
    static void Main()
    {
        foreach (string line in BrenlowNativeTools.Wrap("The quick brown fox jumps over the lazy dog", 10))
            Console.WriteLine(line);

        if (BrenlowNativeTools.WrapBytes(new byte[] { 0x63, 0x61, 0x66, 0xE9 }, 10) == null)
            Console.WriteLine("not well-formed UTF-8");
    }
}
