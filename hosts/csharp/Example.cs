using System;
using System.Text;
using Brenlow;

static class Example
{
    static void Main()
    {
        foreach (string line in BrenlowNativeTools.Wrap("The quick brown fox jumps over the lazy dog", 10))
            Console.WriteLine(line);

        try
        {
            BrenlowNativeTools.WrapBytes(new byte[] { 0x63, 0x61, 0x66, 0xE9 }, 10);
        }
        catch (DecoderFallbackException)  // its Index is 3, the offset of the bad byte
        {
            Console.WriteLine("not well-formed UTF-8");
        }
    }
}
