# Sourced by the consumer tests: quiet COMMAND... runs a command, showing its
# output only when it fails.
quiet() {
  local log
  log=$("$@" 2>&1) || {
    printf '%s\n' "$log"
    echo "failed: $*" >&2
    return 1
  }
}
