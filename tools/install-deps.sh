#!/usr/bin/env bash
# Installs what building and testing need on Debian 12; does nothing when all is there.
set -euo pipefail

packages=(cmake g++ make libgtest-dev mingw-w64 wine wine64 wine32:i386 xvfb x11-utils imagemagick
          python3 python3-pytest python3-pytest-xdist locales
          osslsigncode openssl
          # signing with a key on a PKCS#11 token (tested against a SoftHSM2 token); the benchmarks' peer
          softhsm2 opensc libengine-pkcs11-openssl ninja-build nsis)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" \
  </dev/null >/dev/null
