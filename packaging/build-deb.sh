#!/usr/bin/env bash
# Builds the Debian packages muralo (the editor) and muralo-dev (the toolkit) the way Debian
# builds a CMake project: installed under /usr with the libraries in the multiarch folder,
# compiled and linked with the flags dpkg-buildflags gives (all of Debian's hardening), the
# programs stripped. Usage: packaging/build-deb.sh [OUT-DIR [BUILD-DIR]]: the packages go to
# OUT-DIR (the current folder by default), the build to BUILD-DIR (build-deb/ in the tree).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-.}")
build=$(realpath -m "${2:-$root/build-deb}")
for tool in cmake cpack dpkg-buildflags dpkg-architecture; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "muralo: $tool is missing (scripts/setup.sh --test installs it)" >&2; exit 1; }
done

# From the tree's root, so that the debugging information names the sources from there.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# CMake reads no CPPFLAGS: the preprocessor's flags go with the compiler's, as debhelper does.
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_LIBDIR="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DMURALO_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
mkdir -p "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out"
