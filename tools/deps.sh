#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing,
# so that a second run does not touch apt at all.
set -euo pipefail

QUOR_PACKAGES=(
  cmake
  ninja-build
  g++
  pkg-config
  libgtest-dev
  zlib1g-dev
  libtomcrypt-dev
  libpng-dev
  libegl-dev
  libgl-dev
  libegl-mesa0
  libgl1-mesa-dri
  libsdl2-dev
  libdw-dev
  clang
  libclang-rt-14-dev
  glslang-dev
  libjpeg62-turbo-dev
  libsquish-dev
)

missing=()
for pkg in "${QUOR_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
