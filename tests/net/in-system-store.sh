#!/usr/bin/env bash
# Runs a command while the system certificate store (/etc/ssl/certs, where libcurl and OpenSSL
# look by default) holds the test PKI's "system" CA, in a private mount namespace: the machine's
# own store is never touched. Exits 77 (skipped) where mount namespaces are not allowed.
#
#   in-system-store.sh PKI_DIR COMMAND [ARGS...]
set -euo pipefail
pki=$1
shift
store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT
cp "$pki/system-ca.pem" "$store/quorvel-test-system-ca.pem"
cp "$pki/system-ca.pem" "$store/ca-certificates.crt"
openssl rehash "$store" >/dev/null 2>&1

if ! unshare -rm true 2>/dev/null; then
  echo "in-system-store.sh: no mount namespace available; skipped" >&2
  exit 77
fi
unshare -rm sh -c 'mount --bind "$0" /etc/ssl/certs && exec "$@"' "$store" "$@"
