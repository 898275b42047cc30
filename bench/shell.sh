#!/usr/bin/env bash
# Shell benchmarks: the media proxy against direct libcurl, a 1 GiB MP4 through
# the shell's loopback stream endpoint (memory against the shell's baseline),
# and start-up and memory of the window against Chromium in --app mode. Prints ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/shell}

media_bench=$(find "$build_dir" -type f -name lumora_media_bench -perm -u+x | head -n1)
if [[ -n $media_bench ]]; then "$media_bench"; else echo "media proxy bench: not built"; fi

if [[ -x shell/bench/stream/run.sh ]]; then shell/bench/stream/run.sh; else echo "stream endpoint bench: not present"; fi

if [[ -x shell/bench/startup/run.sh ]]; then shell/bench/startup/run.sh; else echo "start-up bench: not present"; fi
