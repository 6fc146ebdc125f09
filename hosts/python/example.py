from brenlow_native_tools import wrap, wrap_bytes

for line in wrap("The quick brown fox jumps over the lazy dog", 10):
    print(line)

try:
    wrap_bytes(b"caf\xe9", 10)
except UnicodeDecodeError:  # its .start is 3, the offset of the bad byte
    print("not well-formed UTF-8")
