#!/usr/bin/env bash
# Makes the minisign fixtures in data/minisign with Debian's minisign CLI: two fresh key pairs
# (the secret keys are thrown away), a package, and signatures good and bad. Keys are random,
# so every run gives new files; the tests only rely on how they relate.
set -euo pipefail
cd "$(dirname "$0")"
out=data/minisign
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out" && mkdir -p "$out"

minisign -G -W -p "$out/key.pub" -s "$work/key.sec" >/dev/null
minisign -G -W -p "$out/other.pub" -s "$work/other.sec" >/dev/null

# A package of all byte values, a few times over.
for _ in 1 2 3 4; do printf "$(printf '\\%03o' $(seq 0 255))"; done > "$out/package.bin"
cp "$out/package.bin" "$work/package.bin"

sign() { # sign <secret key> <output> [minisign options]
  local key=$1 dest=$2; shift 2
  minisign -S -s "$key" -m "$work/package.bin" -x "$dest" -t "timestamp:1765900000	file:quorvel_0.0.7_x64-setup.exe" "$@" >/dev/null
}
sign "$work/key.sec" "$out/prehashed.minisig"
sign "$work/key.sec" "$out/legacy.minisig" -l
sign "$work/other.sec" "$out/other_key.minisig"

# The other key's signature relabelled with our key id: the id matches, the signature does not.
python3 - "$out" <<'PY'
import base64, sys
out = sys.argv[1]
def key_id(path):
    return base64.b64decode(open(path).read().splitlines()[1])[2:10]
lines = open(f"{out}/other_key.minisig").read().splitlines()
blob = bytearray(base64.b64decode(lines[1]))
blob[2:10] = key_id(f"{out}/key.pub")
lines[1] = base64.b64encode(bytes(blob)).decode()
open(f"{out}/relabelled.minisig", "w").write("\n".join(lines) + "\n")

# A trusted comment changed after signing.
lines = open(f"{out}/prehashed.minisig").read().splitlines()
lines[2] = lines[2].replace("0.0.7", "0.0.8")
open(f"{out}/changed_comment.minisig", "w").write("\n".join(lines) + "\n")
PY

# Sanity: the CLI itself accepts the good ones.
minisign -V -q -p "$out/key.pub" -x "$out/prehashed.minisig" -m "$out/package.bin"
minisign -V -q -p "$out/key.pub" -x "$out/legacy.minisig" -m "$out/package.bin"
