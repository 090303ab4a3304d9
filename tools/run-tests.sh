#!/usr/bin/env bash
# Every test: the unit tests of the logic (native), the tests of the build itself
# (reproducible, signed, described executables; tests/build), then the end-to-end tests of the
# real Windows executables under Wine (two workers) with small runs of the benchmarks beside
# them. Installs what is missing first.
set -uo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh || exit 1

status=0
echo "== unit tests (native)"
cmake --preset native >/dev/null && cmake --build --preset native || exit 1
ctest --preset native --output-on-failure || status=1

echo "== Windows build"
MV_WIN32_BUILD=$(bash tools/windows-build.sh) || exit 1
export MV_WIN32_BUILD

echo "== build tests (a second build, signatures, version resource, configure errors)"
/usr/bin/python3 -m pytest -q -rs -p no:cacheprovider tests/build || status=1

# The benchmarks' small runs only have to keep working, and the end-to-end tests mostly wait for
# Wine's windows, not for the CPU: the benchmarks run in the background beside them, on displays
# and in a prefix of their own.
echo "== benchmarks, small runs (4 MiB image, two rounds), in the background: they must keep working"
small_benchmarks() {
  local bench failed=0
  for bench in run-install-bench.sh run-peer-bench.sh run-wait-bench.sh; do
    if ! bash "bench/$bench" 4 2 >"build/small-$bench.out" 2>"build/small-$bench.log"; then
      echo "$bench failed:"
      tail -n 30 "build/small-$bench.log"
      failed=1
    fi
  done
  return $failed
}
mkdir -p build
small_benchmarks >build/small-benchmarks.txt 2>&1 &
benchmarks=$!

echo "== end-to-end tests (Wine), two workers, each with its own display and prefixes"
# The build trees several tests share are built first, so that no worker waits for the other's build.
if PYTHONPATH=tests/e2e:tests/build /usr/bin/python3 -m build_trees; then
  /usr/bin/python3 -m pytest -q -rs -p no:cacheprovider -n 2 --basetemp=build/pt-e2e tests/e2e "$@" || status=1
else
  status=1
fi

echo "== benchmarks, small runs: results"
if wait $benchmarks; then
  echo "all three ran (build/small-*.out)"
else
  cat build/small-benchmarks.txt
  status=1
fi

exit $status
