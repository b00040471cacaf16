#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build ccache pkg-config g++
  # the fast linker (QX_FAST_LINKER)
  mold
  clang libclang-rt-dev llvm
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libqt6opengl6-dev libxkbcommon-dev
  libfmt-dev xvfb
  # the toolbox window test runs the program on Xvfb under a window manager
  openbox
  libqcustomplot-dev libqcustomplot2.1-qt6
  libhidapi-dev libpugixml-dev libcpp-httplib-dev libspdlog-dev libzip-dev libssl-dev
  # the install tests: the desktop entry is validated, the file types are looked up as a desktop does
  desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl
  # the German pass of the tests runs under the German C library locale, as on a German desktop
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
else
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The German locale of the C library (de_DE.UTF-8), which the German test pass runs under.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  echo "install-deps: generating the locale de_DE.UTF-8"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
echo "install-deps: done"
