// C# binding for brenlow_native_tools: split UTF-8 text into lines of bounded
// byte length. One file; add it to a project and ship brenlow_native_tools.dll
// (Windows) or libbrenlow_native_tools.so (Linux) where the runtime's native
// library search finds it: next to the application, or on the loader's path
// (PATH on Windows, LD_LIBRARY_PATH on Linux).
//
// Text is encoded as strict UTF-8: a string holding a lone surrogate throws
// EncoderFallbackException before the library is called. The library reads
// the text up to its first NUL, so "ab\0cd" wraps "ab". The record the
// library returns is read by its layout (lines at offset 0, count at 8) and
// always released, also when a line fails to decode.
using System;
using System.Runtime.InteropServices;
using System.Text;

namespace Brenlow
{
    public static class BrenlowNativeTools
    {
        const string Library = "brenlow_native_tools";
        const int LinesOffset = 0;
        const int CountOffset = 8;

        static readonly UTF8Encoding StrictUtf8 = new UTF8Encoding(false, true);

        [DllImport(Library, EntryPoint = "wrap", CallingConvention = CallingConvention.Cdecl,
                   ExactSpelling = true)]
        static extern IntPtr NativeWrap(byte[] text, uint width);

        [DllImport(Library, EntryPoint = "wrap_free", CallingConvention = CallingConvention.Cdecl,
                   ExactSpelling = true)]
        static extern void NativeWrapFree(IntPtr record);

        /// <summary>Splits <paramref name="text"/> into lines of at most
        /// <paramref name="width"/> UTF-8 bytes. Returns null only if the library
        /// rejects the text, which a string without lone surrogates never is.</summary>
        /// <exception cref="ArgumentNullException">text is null.</exception>
        /// <exception cref="EncoderFallbackException">text holds a lone surrogate.</exception>
        public static string[] Wrap(string text, uint width)
        {
            if (text == null) throw new ArgumentNullException("text");
            byte[] terminated = new byte[StrictUtf8.GetByteCount(text) + 1];
            StrictUtf8.GetBytes(text, 0, text.Length, terminated, 0);
            return Call(terminated, width, StrictUtf8.GetString);
        }

        /// <summary>Splits UTF-8 <paramref name="data"/>, read up to its first NUL,
        /// into lines of at most <paramref name="width"/> bytes. Returns null when
        /// the data is not well-formed UTF-8.</summary>
        /// <exception cref="ArgumentNullException">data is null.</exception>
        public static byte[][] WrapBytes(byte[] data, uint width)
        {
            if (data == null) throw new ArgumentNullException("data");
            byte[] terminated = new byte[data.Length + 1];
            Buffer.BlockCopy(data, 0, terminated, 0, data.Length);
            return Call(terminated, width, line => line);
        }

        static T[] Call<T>(byte[] terminated, uint width, Func<byte[], T> convert)
        {
            IntPtr record = NativeWrap(terminated, width);
            if (record == IntPtr.Zero) return null;
            try
            {
                uint count = (uint)Marshal.ReadInt32(record, CountOffset);
                T[] result = new T[count];
                if (count == 0) return result;  // lines must not be read then
                IntPtr lines = Marshal.ReadIntPtr(record, LinesOffset);
                for (uint i = 0; i < count; ++i)
                {
                    IntPtr line = Marshal.ReadIntPtr(lines, checked((int)(i * IntPtr.Size)));
                    if (line == IntPtr.Zero)
                        throw new InvalidOperationException("the library returned a null line " + i);
                    result[i] = convert(CopyLine(line));
                }
                return result;
            }
            finally
            {
                NativeWrapFree(record);
            }
        }

        static byte[] CopyLine(IntPtr line)
        {
            int length = 0;
            while (Marshal.ReadByte(line, length) != 0) ++length;
            byte[] bytes = new byte[length];
            Marshal.Copy(line, bytes, 0, length);
            return bytes;
        }
    }
}
