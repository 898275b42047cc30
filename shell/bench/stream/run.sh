#!/usr/bin/env bash
# A 1 GiB MP4 (a 10 s clip padded with a sparse `free` box, made here) streamed
# from a local HTTPS CDN stand-in through the shell's loopback stream endpoint:
# the page plays and seeks it, then the whole file and 16 range seeks are read
# through the endpoint while the shell's resident memory is watched. Prints
# throughput against a direct fetch and peak RSS against the shell's own
# baseline in the same run.
#   shell/bench/stream/run.sh [path/to/lumora]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exec node "$here/bench.mjs" "$@"
