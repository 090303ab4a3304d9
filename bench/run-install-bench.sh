#!/usr/bin/env bash
# Benchmark of writing the carried files: builds the install probe (the installation code
# and resources of setup.exe) around a large product image in its own build folder and runs
# it under Wine, several times. Reports, per run and as the median:
#   - the time RunInstallation spends beyond its mandated sleeps, against plain copies of the
#     same bytes in the same process: CopyFileA, and ReadFile of the whole file into one buffer
#     then WriteFile (target: at most 1.25 times the plain copy);
#   - the process's peak memory against the image size (target: at most 2.2 times);
#   - the size of setup.exe beyond its three carried files, for the shipping i686 build and for
#     the build that ran (target: at most 150 KB).
# Usage: bench/run-install-bench.sh [image-MiB (default 128)] [runs (default 3)]
set -euo pipefail
image_mib=${1:-128}
runs=${2:-3}
source "$(dirname "$0")/common.sh"
if [ "$arch" != i686 ]; then
  # The shipping build's stub size; it need not run, so the stand-ins do.
  cmake -S . -B "$root/build/bench-i686-stub" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
  cmake --build "$root/build/bench-i686-stub" -j2 --target setup >&2
fi
start_wine

results=$work/results.jsonl
: >"$results"
for run in $(seq 1 "$runs"); do
  target=$WINEPREFIX/drive_c/bench
  rm -rf "$target" && mkdir -p "$target"
  $wine "$work/build/install_probe.exe" bench 'C:\bench' "Z:${image//\//\\}" | tr -d '\r' | tee -a "$results" >&2
  cmp -s "$image" "$target/Morvalen.exe" || { echo "run $run: installed image differs" >&2; exit 1; }
done

stub_dirs="$work/build"
[ "$arch" = i686 ] || stub_dirs="$root/build/bench-i686-stub $stub_dirs"
/usr/bin/python3 - "$results" "$image" $stub_dirs <<'PY'
import json, os, statistics, sys
results, image, *stub_dirs = sys.argv[1:]
runs = [json.loads(line) for line in open(results) if line.strip()]
size = os.path.getsize(image)
median = statistics.median
beyond = [r["run_seconds"] - r["slept_seconds"] for r in runs]
copy_file = [min(r["copy_file_seconds"]) for r in runs]
read_write = [min(r["read_write_seconds"]) for r in runs]
print(f"image: {size / 2**20:.0f} MiB; {len(runs)} runs; medians; each plain copy the faster of two")
print(f"RunInstallation beyond its sleeps: {median(beyond):.3f} s (sleeps: {runs[0]['sleeps']} x 128 ms; "
      f"of it the wait for the window: {median(r['window_wait_seconds'] for r in runs):.3f} s)")
print(f"plain CopyFileA:                   {median(copy_file):.3f} s; "
      f"ratio {median(b / c for b, c in zip(beyond, copy_file)):.2f} (target <= 1.25)")
print(f"plain ReadFile + WriteFile:        {median(read_write):.3f} s; "
      f"ratio {median(b / c for b, c in zip(beyond, read_write)):.2f}")
peak_ws = max(r["peak_working_set"] for r in runs)
peak_pf = max(r["peak_pagefile_usage"] for r in runs)
print(f"peak working set:    {peak_ws / 2**20:.1f} MiB = {peak_ws / size:.2f} x image (target <= 2.2)")
print(f"peak pagefile usage: {peak_pf / 2**20:.1f} MiB = {peak_pf / size:.2f} x image")
for build in stub_dirs:
    # The carried files as the build's resource script names them.
    carried = [line.split('"')[1] for line in open(os.path.join(build, "carried_files.rc")) if '"' in line]
    setup = os.path.getsize(os.path.join(build, "setup.exe"))
    stub = setup - sum(os.path.getsize(f) for f in carried)
    print(f"setup.exe beyond its carried files ({os.path.relpath(build)}): {stub / 1024:.1f} KB "
          f"(setup.exe {setup} bytes; target <= 150 KB)")
PY
