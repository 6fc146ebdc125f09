using System;
using System.Text;
using Brenlow;

static class RangesExample
{
    static void Main()
    {
        Console.OutputEncoding = new UTF8Encoding(false);
        string text = "Crème brûlée at the café, naïve and déjà vu";

        // places in the string, in UTF-16 units: no string is made until you ask for one
        foreach (LineRange line in BrenlowNativeTools.WrapRanges(text, 16))
            Console.WriteLine("{0} {1}", line, text.Substring(line.Start, line.Length));

        // places in UTF-8 bytes
        byte[] data = Encoding.UTF8.GetBytes(text);
        foreach (LineRange line in BrenlowNativeTools.WrapByteRanges(data, 16))
            Console.WriteLine("{0} {1}", line, Encoding.UTF8.GetString(data, line.Start, line.Length));
    }
}
