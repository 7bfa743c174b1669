#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and play.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libfmt-dev libstb-dev libflac-dev libopusfile-dev
  libsdl2-dev libepoxy-dev libbullet-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  wamerican fonts-dejavu-core
  python3 xvfb
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=
if [ "$(id -u)" -ne 0 ]; then
  # sudo may ask for a password on a terminal; without one there is nothing we can do.
  if command -v sudo >/dev/null 2>&1 && { [ -t 0 ] || sudo -n true 2>/dev/null; }; then
    SUDO=sudo
  else
    echo "setup: missing packages: ${missing[*]}" >&2
    echo "setup: run this once as root, then try again:  su -c 'bash tools/setup.sh'" >&2
    exit 1
  fi
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
