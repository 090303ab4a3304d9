#!/usr/bin/env bash
# Exits 0 where this host runs 32-bit Windows programs under Wine: the kernel executes i386 code
# and Wine's 32-bit loader is installed. Some kernels (a 64-bit-only sandbox) refuse with "Exec
# format error"; there the x86_64 build of the same sources runs instead. The one test of this
# that the Windows build, the benchmarks and the end-to-end tests ask.
exec /usr/lib/wine/wine --version >/dev/null 2>&1
