#!/usr/bin/env bash
# `cmake --install` of the build into a prefix of its own, moved elsewhere: the command runs from
# there (its libraries and text module found relative to itself) with debian/changelog's version,
# and the C host of host.c builds against it through pkg-config and through find_package(veldot),
# and runs.
# Usage: install_tree.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
mv "$scratch/prefix" "$scratch/moved"
prefix=$scratch/moved
fail() {
  echo "install tree: $*" >&2
  exit 1
}

for file in bin/veldot include/veldot/veldot.h include/veldot/veldot_platform.h \
  share/man/man1/veldot-render.1 share/bash-completion/completions/veldot; do
  [ -e "$prefix/$file" ] || fail "no $file"
done
libdir=$(dirname "$(find "$prefix" -name libveldot.so.0)")
[ -n "$libdir" ] || fail "no libveldot.so.0"
[ -e "$libdir/veldot/veldot-text-depth.so" ] || fail "no text module in $libdir/veldot"
[ -e "$libdir/veldot/veldot-video.so" ] || fail "no video module in $libdir/veldot"

# One version: the command's is the Debian package's.
debian_version=$(dpkg-parsechangelog -l "$here/../../debian/changelog" -S Version)
[ "$("$prefix/bin/veldot" --version)" = "veldot $debian_version" ] ||
  fail "veldot --version is not debian/changelog's $debian_version"
(cd "$scratch" && "$prefix/bin/veldot" depth --text A --size 64x32 -o text.png &&
  "$prefix/bin/veldot" render text.png -o stereogram.png) || fail "the moved command failed"

# shellcheck disable=SC2046  # pkg-config's flags are words
cc "$here/host.c" -o "$scratch/host-pkg-config" \
  $(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs veldot) -Wl,-rpath,"$libdir"
"$scratch/host-pkg-config" >/dev/null || fail "the pkg-config host failed"
cmake -S "$here" -B "$scratch/host-cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/host-cmake" >/dev/null
"$scratch/host-cmake/veldot_package_host" >/dev/null || fail "the find_package host failed"
echo "install tree ok"
