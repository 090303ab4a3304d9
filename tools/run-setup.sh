#!/usr/bin/env bash
# Builds everything and runs setup.exe under Wine, in a Wine prefix of its own
# (build/run-setup/prefix, made anew on every run).
#   DISPLAY set:    the setup opens on your screen and you go through it yourself.
#   DISPLAY unset:  it runs on a private Xvfb display, where the UI driver accepts the
#                   licence, keeps the proposed folder and both options, and saves a
#                   screenshot of every window in build/e2e-artifacts/run-setup/.
# Afterwards it prints what got installed: the files with their sizes, the uninstall
# entry's values, the shortcuts with their targets, and where the screenshots are.
#
# Options: --russian    a Russian user locale (default: English, where the setup first asks
#                       whether Russian can be read; the driver answers Yes)
#          --build DIR  the setup of this build folder (a release, say), as it is: nothing is
#                       built but the UI driver when DIR has none
set -euo pipefail
cd "$(dirname "$0")/.."

locale=en
build=
while [ $# -gt 0 ]; do
  case $1 in
    --russian) locale=ru ;;
    --build)
      [ $# -ge 2 ] || { echo "run-setup: --build needs a folder" >&2; exit 2; }
      build=$(realpath "$2"); shift
      [ -f "$build/setup.exe" ] || { echo "run-setup: $build has no setup.exe (build it first)" >&2; exit 2; } ;;
    -h | --help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run-setup: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

bash tools/install-deps.sh
driver=()
if [ -z "$build" ]; then
  # The shipping i686 build, or where this host cannot run 32-bit code, the x86_64 build too.
  build=$(bash tools/windows-build.sh)
elif [ ! -f "$build/uidriver.exe" ]; then
  driver=(--driver "$(bash tools/windows-build.sh)/uidriver.exe")
fi
exec /usr/bin/python3 tools/run_setup.py --build "$build" "${driver[@]}" --work "$PWD/build/run-setup" --locale "$locale"
