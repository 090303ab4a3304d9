#!/usr/bin/env bash
# Side by side with a peer installer: the install probe (setup.exe's installation code and its
# carried resources, running RunInstallation and nothing else) against installers made by
# Debian's makensis that write the same three files (bench/peer/peer.nsi), uncompressed
# (SetCompress off) and with NSIS's default compression, all run silently under the same Wine
# in the same prefix, in rotating order over several rounds (bench/measure.py). Reports medians
# of the whole-process time, of the peak resident memory and each installer's size beyond its
# payload, and our figures as ratios to the peer's.
# Usage: bench/run-peer-bench.sh [image-MiB (default 128)] [rounds (default 15)]
set -euo pipefail
image_mib=${1:-128}
rounds=${2:-15}
command -v makensis >/dev/null || { echo "makensis not found: install Debian's nsis package" >&2; exit 1; }
source "$(dirname "$0")/common.sh"

make_peer "$work/peer-off.exe" bench/peer/peer.nsi -DUNCOMPRESSED
make_peer "$work/peer-default.exe" bench/peer/peer.nsi

start_wine
# One wineserver for the whole run, so that no run pays for starting it.
wineserver -p
drive_c=$WINEPREFIX/drive_c
config=$work/peer-bench.json
/usr/bin/python3 - "$config" <<PY
import json, sys
def installer(name, argv, folder, size_of):
    return {"name": name, "argv": argv, "host_folder": "$drive_c/" + folder, "size_of": size_of}
json.dump({
    "rounds": $rounds,
    "results": "$work/peer-bench-results.json",
    "files": {"Morvalen.exe": "$image", "uninstall.exe": "$uninstaller", "riched32.dll": "$rich_edit"},
    "installers": [
        # The setup's installation code and carried files, and nothing else: the probe's size is
        # not the setup's, so the size beyond the payload is taken from setup.exe of the same build.
        installer("ours (install probe)", ["$wine", "$work/build/install_probe.exe", "install", "C:\\\\ours"], "ours",
                  "$work/build/setup.exe"),
        installer("peer, uncompressed", ["$wine", "$work/peer-off.exe", "/S", "/D=C:\\\\peer-off"], "peer-off",
                  "$work/peer-off.exe"),
        installer("peer, default compression", ["$wine", "$work/peer-default.exe", "/S", "/D=C:\\\\peer-default"],
                  "peer-default", "$work/peer-default.exe"),
    ],
}, open(sys.argv[1], "w"), indent=1)
PY
/usr/bin/python3 bench/measure.py "$config"
