#!/usr/bin/env bash
# `make run`: starts the stand-in service (unless one already answers) and opens
# the desktop window on the embedded page. Stops the service it started on exit.
set -euo pipefail
cd "$(dirname "$0")/.."

port=${LUMORA_DEV_SERVICE_PORT:-3006}
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "make run: no display to open the window on; use the browser instead: 'make dev-service' and 'make web-dev', then open http://127.0.0.1:5175" >&2
  exit 1
fi

service_pid=""
cleanup() { [[ -n $service_pid ]] && kill "$service_pid" 2>/dev/null || true; }
trap cleanup EXIT

if ! curl -fsS "http://127.0.0.1:${port}/api/v1/health" >/dev/null 2>&1; then
  npx --no-install tsx dev-service/src/main.ts &
  service_pid=$!
  for _ in $(seq 1 100); do
    curl -fsS "http://127.0.0.1:${port}/api/v1/health" >/dev/null 2>&1 && break
    kill -0 "$service_pid" 2>/dev/null || { echo "make run: the stand-in service did not start" >&2; exit 1; }
    sleep 0.1
  done
fi

build/lumora "$@"
