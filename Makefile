# Lumora — one entry point for building, running, testing and benchmarking.
# See README.md. Every target installs what is missing first (scripts/install-deps.sh).

SHELL := /bin/bash
.SHELLFLAGS := -eu -o pipefail -c
.DEFAULT_GOAL := help

BUILD_DIR   := build
SHELL_BUILD := $(BUILD_DIR)/shell
PROFILE     ?= development
JOBS        ?= 2
NPX         := npx --no-install
# Extra arguments for the shell that `make run` opens: make run ARGS="--automation"
ARGS        ?=
CONFIGURE_SHELL = cmake -S shell -B $(SHELL_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_PROFILE=$(PROFILE) >/dev/null

.PHONY: help deps web web-dev shell shell-app run dev-service test lint test-web test-dev-service test-shell test-e2e e2e-web-run test-e2e-shell e2e-shell-run clang-tidy bench clean

help:
	@echo "make run          install what is missing, build the window, start the stand-in service, open the window (ARGS=\"...\" go to the shell)"
	@echo "make test         every test layer (lint, unit, shell, end-to-end)"
	@echo "make dev-service  the stand-in service alone on 127.0.0.1:3006"
	@echo "make web          the page, built into web/dist"
	@echo "make web-dev      the page's development server on http://127.0.0.1:5175 (browser alternative)"
	@echo "make shell        the desktop executable at build/lumora"
	@echo "make bench        benchmarks (figures as ratios against a baseline)"
	@echo "make clean        remove build outputs"

deps:
	@scripts/install-deps.sh

web: deps
	LUMORA_PROFILE=$(PROFILE) $(NPX) vite build --logLevel warn

web-dev: deps
	$(NPX) vite

shell: web
	$(CONFIGURE_SHELL)
	cmake --build $(SHELL_BUILD) -j$(JOBS)
	@test -x $(BUILD_DIR)/lumora && echo "built $(BUILD_DIR)/lumora"

# The executable alone, without the test suites and benchmarks `make shell` also builds.
shell-app: web
	$(CONFIGURE_SHELL)
	cmake --build $(SHELL_BUILD) -j$(JOBS) --target lumora
	@test -x $(BUILD_DIR)/lumora && echo "built $(BUILD_DIR)/lumora"

run: shell-app
	@scripts/run.sh $(ARGS)

dev-service: deps
	$(NPX) tsx dev-service/src/main.ts

# ---- tests -------------------------------------------------------------

test: deps lint test-web test-dev-service test-shell test-e2e test-e2e-shell
	@echo "make test: every layer passed"

lint:
	$(NPX) tsc -p web --noEmit
	$(NPX) tsc -p dev-service --noEmit
	$(NPX) tsc -p e2e --noEmit
	$(NPX) eslint --max-warnings 0 .
	$(NPX) prettier --check . --log-level warn

test-web:
	$(NPX) vitest run --config web/vitest.config.ts

test-dev-service:
	$(NPX) vitest run --config dev-service/vitest.config.ts

test-shell: shell clang-tidy
	ctest --test-dir $(SHELL_BUILD) --output-on-failure -j$(JOBS)

clang-tidy:
	@scripts/clang-tidy.sh $(SHELL_BUILD)

# The end-to-end layers share fixed loopback ports (the stand-in on 3006, its CDN on
# 3443) and web/dist: concurrent runs on one machine wait for each other.
E2E_LOCK := flock /tmp/lumora-e2e.lock

test-e2e:
	$(E2E_LOCK) $(MAKE) --no-print-directory web e2e-web-run

e2e-web-run:
	$(NPX) vitest run --config e2e/web/vitest.config.ts $(E2E_FILES)

# Without a session bus, each shell would autolaunch one tied to the test
# display; once the first shell exits, the next one finds a dead bus there and
# never opens its window. The tests need no bus (the vault then answers that it
# is unavailable), so they run without one unless the caller has a real bus.
test-e2e-shell:
	$(E2E_LOCK) $(MAKE) --no-print-directory shell e2e-shell-run

e2e-shell-run:
	DBUS_SESSION_BUS_ADDRESS=$${DBUS_SESSION_BUS_ADDRESS:-disabled:} $(NPX) vitest run --config e2e/shell/vitest.config.ts $(E2E_FILES)

# ---- benchmarks --------------------------------------------------------

bench: shell
	@node bench/web-bundle.mjs
	@bench/shell.sh $(SHELL_BUILD)
	@for b in bench/exam-input/run.sh bench/lists/run.sh; do \
	  if [ -x $$b ]; then $$b || exit 1; else echo "$$b: not present"; fi; \
	done

clean:
	rm -rf $(BUILD_DIR) web/dist
