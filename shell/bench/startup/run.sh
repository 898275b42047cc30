#!/usr/bin/env bash
# Start-up of the shell against a Chromium --app window on the same page: first contentful
# paint, the sign-in form taking input, the load event (ms from process start) and the summed
# PSS once idle, each as a ratio to Chromium. Medians of STARTUP_RUNS (5) alternating runs.
#   shell/bench/startup/run.sh [path/to/lumora]      STARTUP_DIST=<built page> when not web/dist
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exec node "$here/bench.mjs" "$@"
