#!/usr/bin/env bash
# What a user waits for: setup.exe itself, from its settings page's "Далее" to the report, against
# a peer installer made by Debian's makensis doing the same work (bench/peer/peer-full.nsi: the
# three files, the uninstall entry, the Start menu folder and the desktop shortcut, a report box),
# with NSIS's integrity check of itself on (its default) and off. Both are driven through their
# windows by our UI driver under Wine (bench/measure_wait.py).
# Usage: bench/run-wait-bench.sh [image-MiB (default 128)] [rounds (default 5)]
set -euo pipefail
image_mib=${1:-128}
rounds=${2:-5}
command -v makensis >/dev/null || { echo "makensis not found: install Debian's nsis package" >&2; exit 1; }
source "$(dirname "$0")/common.sh"

make_peer "$work/peer-full-crc-on.exe" bench/peer/peer-full.nsi
make_peer "$work/peer-full-crc-off.exe" bench/peer/peer-full.nsi -DNO_CRC
# The booted prefix the other benchmarks use (booted here if none has been yet): each run copies it.
start_wine

config=$work/wait-bench.json
/usr/bin/python3 - "$config" <<PY
import json, sys
json.dump({
    "rounds": $rounds,
    "arch": "win32" if "$arch" == "i686" else "win64",
    "build": "$work/build",
    "template": "$WINEPREFIX",
    "files": {"Morvalen.exe": "$image", "uninstall.exe": "$uninstaller", "riched32.dll": "$rich_edit"},
    "peers": [["peer, integrity check on (default)", "$work/peer-full-crc-on.exe"],
              ["peer, integrity check off", "$work/peer-full-crc-off.exe"]],
}, open(sys.argv[1], "w"), indent=1)
PY
/usr/bin/python3 bench/measure_wait.py "$config"
