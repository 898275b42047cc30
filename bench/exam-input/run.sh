#!/usr/bin/env bash
# Exam input within one frame: an exam of 200 questions of mixed types seeded into a fresh
# stand-in, taken by a learner in Chromium (idle and with the CPU throttled x4) and in the shell
# (WebKitGTK under Xvfb); prints p50/p95 of input → next paint for choice clicks, ordering
# moves and essay keystrokes, with p95 as a multiple of the 16 ms frame budget.
# Needs web/dist and build/lumora (make shell). Runs under the machine-wide lock.
#   LUMORA_BENCH_ENGINES=chromium|shell|chromium,shell (default both)
set -euo pipefail
cd "$(dirname "$0")/../.."
exec flock /tmp/lumora-e2e.lock node bench/exam-input/bench.mjs "$@"
