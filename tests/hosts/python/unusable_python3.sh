#!/bin/sh
# Stands as `python3` on PATH for a Python that cannot build the package
# (pyenv's, which has no wheel): commands that must not depend on it fail if
# they run it.
echo "unusable_python3.sh: the python3 on PATH was run ($*), and it cannot build the package" >&2
exit 1
