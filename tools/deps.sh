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
  # The linker of both compilers' builds (CMakeLists.txt).
  lld
  glslang-dev
  xvfb
  xauth
  # The display tests read what the private X server shows (tests/XDisplay.h).
  libx11-dev
  locales
  libjpeg62-turbo-dev
  libsquish-dev
  libopenal-dev
  libsndfile1-dev
  libfreetype-dev
  libfontconfig-dev
  # The game's font (DejaVu Sans), found through fontconfig; no font file
  # is kept in the repository.
  fonts-dejavu-core
  # The online client's HTTP sender (platform/http); the TLS tests make
  # their certificates with OpenSSL at test time.
  libcurl4-openssl-dev
  libssl-dev
)

# The number-format tests switch to a locale with a decimal comma.
QUOR_LOCALE=de_DE.UTF-8

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for pkg in "${QUOR_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Named in /etc/locale.gen, so that a later locale-gen keeps it; locale -a
# lists it as de_DE.utf8.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the locale $QUOR_LOCALE"
  if ! grep -qx "$QUOR_LOCALE UTF-8" /etc/locale.gen 2>/dev/null; then
    echo "$QUOR_LOCALE UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
