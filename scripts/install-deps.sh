#!/usr/bin/env bash
# Installs what the build, the tests and `make run` need on Debian 12.
# Idempotent: does nothing (and asks no registry) when everything is present.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake pkg-config clang-tidy
  libgtk-4-dev libwebkitgtk-6.0-dev webkit2gtk-driver
  libcurl4-openssl-dev libsodium-dev libsecret-1-dev libbrotli-dev brotli
  nlohmann-json3-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  minisign openssl libssl-dev ffmpeg
  gstreamer1.0-libav gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-gl
  xvfb xauth xdotool dbus-x11 gnome-keyring
  chromium fonts-dejavu-core fonts-noto-color-emoji
  nodejs npm
)

missing=()
for p in "${APT_PACKAGES[@]}"; do
  # nodejs/npm may come from elsewhere on a developer's machine: the commands count.
  if [[ $p == nodejs ]] && command -v node >/dev/null; then continue; fi
  if [[ $p == npm ]] && command -v npm >/dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# npm packages: one lock file at the root (workspaces), reinstalled only when it changed.
stamp=node_modules/.install-stamp
if [[ ! -f $stamp || package-lock.json -nt $stamp || package.json -nt $stamp ]]; then
  echo "install-deps: npm ci"
  npm ci --no-audit --no-fund --loglevel=error
  touch "$stamp"
fi
