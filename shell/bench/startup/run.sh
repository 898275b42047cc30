#!/usr/bin/env bash
# Start-up time to page load and summed memory (PSS) of the shell, in its
# software-rendering default and with the engine's default renderer, against
# a Chromium --app window on the same page. Medians of 3 runs.
#   shell/bench/startup/run.sh [path/to/lumora]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exec node "$here/bench.mjs" "$@"
