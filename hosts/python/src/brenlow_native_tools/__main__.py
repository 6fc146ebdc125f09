"""python -m brenlow_native_tools: the brenlow-wrap command (see _cli)."""

import sys

if __name__ == "__main__":
    from ._cli import main

    sys.exit(main())
