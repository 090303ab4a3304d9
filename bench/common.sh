# Shared by the benchmarks: the architecture this host runs, the product image, the build of
# the install probe around it, and Wine on its own display and prefix. Source it with
# image_mib set; it leaves root, arch, wine, work, image, uninstaller and rich_edit set, the
# repository's root as the working folder, make_peer, which makes a peer installer with makensis,
# and start_wine, which starts Xvfb and Wine's prefix (both ended on exit).

# The i686 build where this host can execute 32-bit code (it runs under WoW64 in the 64-bit
# prefix), else the x86_64 build of the same sources.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
if "$root/tools/host-runs-32bit.sh"; then
  arch=i686 wine=wine
else
  arch=x86_64 wine=/usr/lib/wine/wine64
fi
work=$root/build/bench-$arch
mkdir -p "$work"
image=$work/product_image.bin
bulk=$work/product_bulk.bin
if [ ! -f "$bulk" ] || [ "$(stat -c %s "$bulk")" -ne $((image_mib * 1024 * 1024)) ]; then
  head -c $((image_mib * 1024 * 1024)) /dev/urandom >"$bulk"
fi

echo "== building ($arch, product image $image_mib MiB)" >&2
configure() {
  cmake -S . -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DMORVALEN_PRODUCT_IMAGE="$1" >/dev/null
}
# The product image is a real program of this architecture, as the build demands: the stand-in
# product with the random bulk appended as its overlay, which the loader never reads. The tree
# is configured with the image once; later calls rebuild only what changed (nothing, when the
# image is the same), and a new image is rewritten only when its bytes differ.
if ! grep -qx "MORVALEN_PRODUCT_IMAGE:[A-Z]*=$image" "$work/build/CMakeCache.txt" 2>/dev/null || [ ! -f "$image" ]; then
  configure ""
fi
cmake --build "$work/build" -j2 --target standin_product >&2
cat "$work/build/standin_product.exe" "$bulk" >"$image.part"
if cmp -s "$image.part" "$image"; then rm "$image.part"; else mv "$image.part" "$image"; fi
grep -qx "MORVALEN_PRODUCT_IMAGE:[A-Z]*=$image" "$work/build/CMakeCache.txt" || configure "$image"
cmake --build "$work/build" -j2 --target install_probe setup uidriver >&2
# The other two carried files, as the build embedded them.
uninstaller=$work/build/uninstall.exe
rich_edit=$(sed -n 's/^RICHED32 DLL "\(.*\)"$/\1/p' "$work/build/carried_files.rc")

# make_peer OUT SCRIPT [DEFINE]: a peer installer carrying the same three files, made again when
# it is missing or older than a file it carries or its script.
make_peer() {
  local peer=$1 script=$2 define=${3:-}
  if [ ! -f "$peer" ] || [ -n "$(find "$image" "$uninstaller" "$rich_edit" "$script" -newer "$peer")" ]; then
    echo "== makensis $(basename "$peer")" >&2
    makensis -V2 -DOUT_FILE="$peer" -DIMAGE="$image" -DUNINSTALLER="$uninstaller" -DRICH_EDIT="$rich_edit" \
      $define "$script" >&2
  fi
}

# The programs run in Wine's virtual desktop: without a window manager, Wine's X11 driver waits
# about 2 s for the manager when a managed window is hidden, which is not the program's time.
start_wine() {
  local n
  display=
  for n in $(seq 120 160); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=$n; break; fi
  done
  [ -n "$display" ] || { echo "no free display" >&2; exit 1; }
  Xvfb :$display -screen 0 1280x1024x24 >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=:$display WINEPREFIX=$work/prefix WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  trap 'wineserver -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true' EXIT
  if [ ! -d "$WINEPREFIX" ]; then
    $wine wineboot -i >/dev/null 2>&1
    $wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    $wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1
  fi
  wineserver -w
}
