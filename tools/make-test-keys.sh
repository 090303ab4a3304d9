#!/usr/bin/env bash
# Makes a throwaway set of signing keys, for a trial release and for the tests; never for a real one:
#   DIR/ca.crt         a new certificate authority's certificate          (MORVALEN_SIGN_CA_FILE)
#   DIR/signer.p12     a code-signing key and its certificate, issued by that authority, with the
#                      authority's certificate as its chain                (MORVALEN_SIGN_PKCS12)
#   DIR/password.txt   the .p12's password: the first line of the file    (MORVALEN_SIGN_PASSWORD_FILE)
#   DIR/signer.key, DIR/signer.crt, DIR/chain.pem (the signer's certificate, then the authority's:
#                      what tools/sign-pkcs11.sh takes as --cert)
#   DIR/ca.key, DIR/ca.cnf and its database: the authority, to issue more with `openssl ca`
#
# Usage: tools/make-test-keys.sh DIR [--valid-from WHEN] [--valid-until WHEN] [--ca-name NAME]
#   WHEN is YYYYMMDDHHMMSSZ (UTC) or "now". The code-signing certificate is valid from
#   20200101000000Z until 20400101000000Z by default, so that a signature dated at any commit
#   since 2020 (SOURCE_DATE_EPOCH) lies inside it; --valid-from now gives what an authority issues
#   today. The authority itself is valid from 2020 until 2040.
set -euo pipefail

usage() { sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit "${1:-2}"; }
[ $# -ge 1 ] || usage
case $1 in -h | --help) usage 0 ;; esac
folder=$1; shift
valid_from=20200101000000Z
valid_until=20400101000000Z
ca_name="Morvalen Test CA"
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage
  case $1 in
    --valid-from) valid_from=$2 ;;
    --valid-until) valid_until=$2 ;;
    --ca-name) ca_name=$2 ;;
    *) usage ;;
  esac
  shift 2
done
when() { if [ "$1" = now ]; then date -u +%Y%m%d%H%M%SZ; else echo "$1"; fi; }
valid_from=$(when "$valid_from")
valid_until=$(when "$valid_until")

mkdir -p "$folder/issued"
cd "$folder"
: > index.txt
echo 1000 > serial
cat > ca.cnf <<'CONFIG'
[ ca ]
default_ca = test_ca
[ test_ca ]
dir = .
database = $dir/index.txt
new_certs_dir = $dir/issued
serial = $dir/serial
default_md = sha256
policy = anything
unique_subject = no
email_in_dn = no
[ anything ]
commonName = supplied
CONFIG
printf 'basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\nsubjectKeyIdentifier=hash\n' > ca.ext
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' > signer.ext

quiet() { "$@" 2> openssl.log || { cat openssl.log >&2; exit 1; }; }
quiet openssl req -newkey rsa:2048 -nodes -keyout ca.key -out ca.csr -subj "/CN=$ca_name"
quiet openssl ca -batch -config ca.cnf -selfsign -keyfile ca.key -startdate 20200101000000Z \
  -enddate 20400101000000Z -extfile ca.ext -in ca.csr -out ca.crt
quiet openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr -subj "/CN=Morvalen Studio"
quiet openssl ca -batch -config ca.cnf -cert ca.crt -keyfile ca.key -startdate "$valid_from" \
  -enddate "$valid_until" -extfile signer.ext -in signer.csr -out signer.crt
cat signer.crt ca.crt > chain.pem
echo "throwaway pass phrase $(openssl rand -hex 8)" > password.txt
quiet openssl pkcs12 -export -inkey signer.key -in signer.crt -certfile ca.crt -passout file:password.txt \
  -out signer.p12.part
mv signer.p12.part signer.p12
rm -f openssl.log
echo "Test keys in $PWD: ca.crt, signer.p12 (valid $valid_from to $valid_until), password.txt, chain.pem"
