#!/usr/bin/env bash
# Signs a Windows program with a key that never leaves its PKCS#11 token (a USB token, an HSM,
# SoftHSM2), through osslsigncode and OpenSSL's pkcs11 engine (Debian: osslsigncode,
# libengine-pkcs11-openssl, and the token's PKCS#11 module). Meant as the build's signing command:
#
#   cmake --preset win32 "-DMORVALEN_SIGN_COMMAND=$PWD/tools/sign-pkcs11.sh;--module;/usr/lib/x86_64-linux-gnu/opensc-pkcs11.so;--key;pkcs11:token=Morvalen\;object=signing\;type=private;--cert;/secure/morvalen.crt;--pin-file;/secure/pin.txt"
#
#   tools/sign-pkcs11.sh --module MODULE --key KEY-URI --cert CERT-FILE [--pin-file FILE]
#                        [--timestamp URL]... UNSIGNED SIGNED
#
# MODULE is the token's PKCS#11 library; KEY-URI names the private key (RFC 7512, e.g.
# pkcs11:token=NAME;object=LABEL;type=private); CERT-FILE is its certificate with the chain up
# to the root (PEM). The PIN is the first line of --pin-file, read by osslsigncode itself: it is
# on no command line. The signature is SHA-256, dated SOURCE_DATE_EPOCH when it is set and not
# empty, and time-stamped by each --timestamp authority (RFC 3161) in turn until one answers.
set -euo pipefail

usage() {
  sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

module= key= cert= pin_file=
timestamps=()
while [ $# -gt 2 ]; do
  case $1 in
    --module) module=$2; shift 2 ;;
    --key) key=$2; shift 2 ;;
    --cert) cert=$2; shift 2 ;;
    --pin-file) pin_file=$2; shift 2 ;;
    --timestamp) timestamps+=(-ts "$2"); shift 2 ;;
    *) usage ;;
  esac
done
[ $# -eq 2 ] && [ -n "$module" ] && [ -n "$key" ] && [ -n "$cert" ] || usage
unsigned=$1 signed=$2

engines=$(openssl version -e | sed -n 's/^ENGINESDIR: "\(.*\)"$/\1/p')
engine=$engines/pkcs11.so
[ -f "$engine" ] || { echo "no OpenSSL pkcs11 engine at $engine: install libengine-pkcs11-openssl" >&2; exit 1; }
for file in "$module" "$cert" ${pin_file:+"$pin_file"}; do
  [ -f "$file" ] || { echo "$file: no such file" >&2; exit 1; }
done

args=(sign -pkcs11engine "$engine" -pkcs11module "$module" -key "$key" -certs "$cert" -h sha256)
[ -z "$pin_file" ] || args+=(-readpass "$pin_file")
[ -z "${SOURCE_DATE_EPOCH:-}" ] || args+=(-time "$SOURCE_DATE_EPOCH")
exec osslsigncode "${args[@]}" "${timestamps[@]}" -in "$unsigned" -out "$signed"
