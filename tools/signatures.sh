#!/usr/bin/env bash
# Detached Authenticode signatures of setup.exe and uninstall.exe.
#
#   tools/signatures.sh extract BUILD_DIR SIGNATURE_DIR
#       The maker, after a signed build: writes uninstall.exe.sig and setup.exe.sig (the
#       signatures alone) and SHA256SUMS (of the signed files) into SIGNATURE_DIR, to publish.
#
#   tools/signatures.sh attach SIGNATURE_DIR PRESET [BUILD_DIR] [-- CMAKE_ARGS...]
#       Anyone with the same commit: builds PRESET (win32, win64) into BUILD_DIR (default
#       build/PRESET-signed) with the published signatures attached, in build order, and
#       checks the signed files against SHA256SUMS (required). CMAKE_ARGS give the same inputs as
#       the maker's (e.g. -DMORVALEN_PRODUCT_IMAGE=...), and -DMORVALEN_SIGN_CA_FILE=... for the
#       maker's authority when the signatures do not carry its root certificate.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
programs=(uninstall.exe setup.exe)

usage() {
  sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

extract() {
  local build=$1 out=$2
  mkdir -p "$out"
  for program in "${programs[@]}"; do
    [ -f "$build/$program" ] || { echo "no $build/$program: build it first" >&2; exit 1; }
    rm -f "$out/$program.sig"
    if ! osslsigncode extract-signature -in "$build/$program" -out "$out/$program.sig" >/dev/null 2>&1; then
      rm -f "$out/$program.sig"
      echo "$build/$program carries no signature: configure the build with MORVALEN_SIGN_PKCS12 or MORVALEN_SIGN_COMMAND" >&2
      exit 1
    fi
  done
  (cd "$build" && sha256sum "${programs[@]}") >"$out/SHA256SUMS"
  echo "signatures of $build in $out:" >&2
  ls -l "$out" >&2
}

attach() {
  local signatures preset build
  signatures=$(cd "$1" && pwd)
  preset=$2
  shift 2
  build=$repo/build/$preset-signed
  if [ $# -gt 0 ] && [ "$1" != "--" ]; then build=$1; shift; fi
  [ $# -gt 0 ] && [ "$1" = "--" ] && shift
  [ -f "$signatures/SHA256SUMS" ] || { echo "$signatures holds no SHA256SUMS" >&2; exit 1; }
  cd "$repo"
  # A tree configured before keeps its generator (the build's result does not depend on it).
  local configure=(cmake --preset "$preset" -B "$build")
  [ ! -f "$build/CMakeCache.txt" ] || configure=(cmake -S "$repo" -B "$build")
  "${configure[@]}" -DMORVALEN_SIGN_PKCS12= -DMORVALEN_SIGN_COMMAND= \
    -DMORVALEN_SIGNATURE_DIR="$signatures" "$@" >/dev/null
  # The build verifies each attached signature and checks the signed files against SHA256SUMS.
  cmake --build "$build" --target setup -j 2 >&2
  (cd "$build" && sha256sum --check "$signatures/SHA256SUMS") >&2
  echo "$build"
}

[ $# -ge 1 ] || usage
case $1 in
  extract) [ $# -eq 3 ] || usage; extract "$2" "$3" ;;
  attach) [ $# -ge 3 ] || usage; shift; attach "$@" ;;
  *) usage ;;
esac
