// Compiled into the C# test programs that check the calls returning places.
using Brenlow;

static class Places
{
    // Each place starts at or after the end of the one before and ends within
    // the text; an empty line's where the one before ended.
    public static bool InOrder(LineRange[] ranges, int length)
    {
        int end = 0;
        foreach (LineRange r in ranges)
        {
            if (r.Start < end || r.Length < 0 || r.End > length || (r.Length == 0 && r.Start != end)) return false;
            end = r.End;
        }
        return true;
    }
}
