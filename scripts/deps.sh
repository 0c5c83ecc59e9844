#!/usr/bin/env bash
# Installs the Debian packages the build (and, with "test", the test run; with
# "bench", the benchmarks and their peers) needs, only when some are missing,
# so a machine that has them all pays nothing.
set -euo pipefail
pkgs=(build-essential cmake ninja-build ccache pkg-config git
      qt6-base-dev libsqlite3-dev libpugixml-dev libzip-dev libgif-dev zlib1g-dev libdeflate-dev
      fonts-dejavu-core fonts-noto-cjk fontconfig fonts-urw-base35 fonts-stix fonts-freefont-ttf python3-fonttools)
if [ "${1:-}" = test ]; then
  pkgs+=(libgtest-dev libgmock-dev googletest libbenchmark-dev clang libjpeg-turbo-progs libwmf-bin
         libreoffice-writer-nogui libreoffice-math-nogui python3-docx poppler-utils locales
         xvfb xauth xdotool x11-utils)
fi
if [ "${1:-}" = bench ]; then
  pkgs+=(libbenchmark-dev libmuparser-dev gnuplot-nox libreoffice-writer-nogui python3-uno)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
