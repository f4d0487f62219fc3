#!/usr/bin/env bash
# Makes a throw-away PKI for the simulated services: a test CA, server certificates signed by it,
# and a second CA that stands for "a root only in the system store". Run at test time; the keys
# never leave the build tree.
#
#   make-test-pki.sh OUTDIR
#
# OUTDIR/ca.pem            the test CA (what QUORVEL_EXTRA_CA points at)
# OUTDIR/server.{pem,key}  for miravex.test, solvarin.test, orbentis.test, localhost, 127.0.0.1, ::1
# OUTDIR/other-host.pem    same key, only for other.test
# OUTDIR/system-ca.pem     a CA the program must not trust
# OUTDIR/system-server.pem same key, for the server names, signed by system-ca
# OUTDIR/revoked.pem       same key and names, signed by ca, revoked in OUTDIR/ca.crl and naming
#                          a revocation list and an OCSP responder that nothing serves
set -euo pipefail
out=${1:?usage: make-test-pki.sh OUTDIR}
mkdir -p "$out"
tmp=$(mktemp -d "$out/.work.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

names="DNS:miravex.test,DNS:solvarin.test,DNS:orbentis.test,DNS:localhost,IP:127.0.0.1,IP:::1"

new_key() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null; }

make_ca() {  # name, common name
  new_key "$1.key"
  openssl req -x509 -new -key "$1.key" -sha256 -days 30 -subj "/CN=$2" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -out "$1.pem" 2>/dev/null
}

sign_server() {  # ca, key, subject alt names, output, [extra extension lines]
  openssl req -new -key "$2" -subj "/CN=quorvel test server" -out "$4.csr" 2>/dev/null
  printf 'basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n%s' "$3" "${5:-}" >"$4.ext"
  openssl x509 -req -in "$4.csr" -CA "$1.pem" -CAkey "$1.key" -CAcreateserial -sha256 -days 30 \
    -extfile "$4.ext" -out "$4.pem" 2>/dev/null
}

make_ca ca "Quorvel Test CA"
make_ca system-ca "Quorvel Test System-Store CA"
new_key server.key
sign_server ca server.key "$names" server
sign_server ca server.key "DNS:other.test" other-host
sign_server system-ca server.key "$names" system-server
sign_server ca server.key "$names" revoked \
  "$(printf 'crlDistributionPoints=URI:http://127.0.0.1:9/ca.crl\nauthorityInfoAccess=OCSP;URI:http://127.0.0.1:9/ocsp\n')"

# A revocation list of the test CA that names revoked.pem.
mkdir -p ca-db && : >ca-db/index.txt && echo 01 >ca-db/crlnumber
cat >ca.cnf <<CNF
[ca]
default_ca = test_ca
[test_ca]
database = ca-db/index.txt
crlnumber = ca-db/crlnumber
certificate = ca.pem
private_key = ca.key
default_md = sha256
default_crl_days = 30
CNF
openssl ca -config ca.cnf -revoke revoked.pem -crl_reason keyCompromise 2>/dev/null
openssl ca -config ca.cnf -gencrl -out ca.crl 2>/dev/null

chmod 600 ./*.key
mv ca.pem ca.crl system-ca.pem server.pem server.key other-host.pem system-server.pem revoked.pem "$out/"
