#!/usr/bin/env bash
# Runs a command and compares what it prints with a file.
#   run_and_compare.sh EXPECTED_FILE COMMAND [ARG...]
set -euo pipefail
expected=$1
shift
actual=$("$@")
diff -u --label expected --label actual "$expected" <(printf '%s\n' "$actual")
