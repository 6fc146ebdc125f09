// C# binding for brenlow_native_tools: split UTF-8 text into lines of bounded
// byte length. One file: add it to a project and ship brenlow_native_tools.dll
// (Windows) or libbrenlow_native_tools.so (Linux) next to the application,
// where the runtime's native library search looks first (or on the loader's
// path: PATH on Windows, LD_LIBRARY_PATH on Linux).
//
// Nothing is dropped without a word. The library reads its text up to the
// first NUL, so a text or data holding one throws ArgumentException instead
// of being cut there. Text is encoded as strict UTF-8: a string holding a
// lone surrogate throws EncoderFallbackException before the library is
// called. Data that is not well-formed UTF-8 throws DecoderFallbackException,
// whose Index is the offset of the first ill-formed sequence and whose
// BytesUnknown are its bytes. The record the library returns is read by its
// layout (lines at offset 0, count at 8) and always released.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace Brenlow
{
    public static class BrenlowNativeTools
    {
        const string Library = "brenlow_native_tools";
        const int LinesOffset = 0;
        const int CountOffset = 8;

        const string MissingLibrary =
            "brenlow_native_tools was not found: put brenlow_native_tools.dll next to the application " +
            "(Windows) or libbrenlow_native_tools.so next to it or on LD_LIBRARY_PATH (Linux)";

        static readonly UTF8Encoding StrictUtf8 = new UTF8Encoding(false, true);

        [DllImport(Library, EntryPoint = "wrap", CallingConvention = CallingConvention.Cdecl,
                   ExactSpelling = true)]
        static extern IntPtr NativeWrap(byte[] text, uint width);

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
            if (text == null) throw new ArgumentNullException("text");
            int nul = text.IndexOf('\0');
            if (nul >= 0)
                throw new ArgumentException("text holds a null character at index " + nul, "text");
            byte[] terminated = new byte[StrictUtf8.GetByteCount(text) + 1];
            StrictUtf8.GetBytes(text, 0, text.Length, terminated, 0);
            return Call(terminated, width, StrictUtf8.GetString);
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
            if (data == null) throw new ArgumentNullException("data");
            int nul = Array.IndexOf(data, (byte)0);
            if (nul >= 0) throw new ArgumentException("data holds a zero byte at offset " + nul, "data");
            byte[] terminated = new byte[data.Length + 1];
            Buffer.BlockCopy(data, 0, terminated, 0, data.Length);
            return Call(terminated, width, line => line);
        }

        static uint CheckWidth(int width)
        {
            if (width < 0)
                throw new ArgumentOutOfRangeException("width", width, "width must not be negative");
            return (uint)width;
        }

        static T[] Call<T>(byte[] terminated, uint width, Func<byte[], T> convert)
        {
            IntPtr record;
            try
            {
                record = Invoke(terminated, width);
            }
            catch (DllNotFoundException e)
            {
                throw new DllNotFoundException(MissingLibrary + " (" + e.Message + ")", e);
            }
            if (record == IntPtr.Zero) throw Refused(terminated);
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

        // Kept out of line, so that the runtime looks for the library while
        // Call's handler is in place, whether it does so at the call or when
        // it compiles the calling method.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static IntPtr Invoke(byte[] terminated, uint width)
        {
            return NativeWrap(terminated, width);
        }

        // Why the library returned no record for `terminated` (the text and a NUL).
        static Exception Refused(byte[] terminated)
        {
            int end;
            int start = FirstIllFormed(terminated, terminated.Length - 1, out end);
            if (start < 0)
                return new OverflowException("the text makes more than 4294967295 lines, the most a record holds");
            byte[] unknown = new byte[end - start];
            Buffer.BlockCopy(terminated, start, unknown, 0, unknown.Length);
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
