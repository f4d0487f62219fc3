#!/usr/bin/env bash
# Rewrites trust_anchors.pem from the Mozilla root set that Debian's ca-certificates package ships
# (only roots trusted for TLS server authentication). Run it after that package is updated, review
# the diff, and commit it: the program trusts these roots and nothing else.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=/usr/share/ca-certificates/mozilla
version=$(dpkg-query -W -f='${Version}' ca-certificates)
out="$here/trust_anchors.pem"
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT

count=0
{
  echo "# Built-in trust anchors: the public Web PKI roots trusted for TLS server authentication."
  echo "# Source: Mozilla's root set as shipped by Debian's ca-certificates $version ($source_dir)."
  echo "# Snapshot taken $(date -u +%Y-%m-%d) by refresh_trust_anchors.sh; do not edit by hand."
  for crt in $(cd "$source_dir" && LC_ALL=C ls ./*.crt); do
    name=$(basename "$crt" .crt)
    # Each file holds one certificate; re-encode it so that stray text around it cannot slip in.
    echo
    echo "# $name"
    openssl x509 -in "$source_dir/$crt" -outform PEM
    count=$((count + 1))
  done
} >"$tmp"
sed -i "3a # Anchors: $count" "$tmp"
mv "$tmp" "$out"
trap - EXIT
echo "wrote $count anchors to $out"
