from brenlow_native_tools import wrap, wrap_bytes

for line in wrap("The quick brown fox jumps over the lazy dog", 10):
    print(line)

if wrap_bytes(b"caf\xe9", 10) is None:
    print("not well-formed UTF-8")
