#!/usr/bin/env bash
# Long lists stay responsive: a fresh stand-in with 2 000 published courses visible to a learner
# and one course of 500 lectures the learner is granted (built through the REST API); the
# catalog and the course outline are searched keystroke by keystroke in Chromium (idle and with
# the CPU throttled x4), printing p50/p95 of keystroke → next paint and of keystroke → filtered
# list painted, with p95 as a multiple of the 16 ms frame budget.
# Needs web/dist (make web). Runs under the machine-wide lock.
#   LUMORA_BENCH_COURSES / LUMORA_BENCH_LECTURES change the sizes.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec flock /tmp/lumora-e2e.lock node bench/lists/bench.mjs "$@"
