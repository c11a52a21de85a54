#!/usr/bin/env bash
# The library as another Linux program meets it: installs the default build
# into a temporary prefix, checks what the installed libraries export, and
# builds and runs two small programs against the installed package only
# (tests/outside): a command-line tool on CWIRFile (pkg-config) and a Qt host
# of the editor (find_package(QX2WIR)), offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target qx2wir qxfw qx_sample qx_make_con

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install build/default --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name 'libqx2wir.so' | head -n 1)")
echo "installed into $prefix"

fail() { echo "outside: $*" >&2; exit 1; }

# Versioned SONAMEs, a RUNPATH of $ORIGIN, and only the interface exported:
# the editor's entry and CWIRFile; the framework's namespace qxfw.
check_library() {
  local lib=$1 soname=$2 keep=$3
  readelf -d "$lib" | grep -q "(SONAME).*\[$soname\]" || fail "$lib: SONAME is not $soname"
  local runpath
  runpath=$(readelf -d "$lib" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [ "$runpath" = '$ORIGIN' ] || fail "$lib: RUNPATH is '$runpath', not \$ORIGIN"
  local stray
  stray=$(nm -D --defined-only -C "$lib" | awk '$2 != "A"' | cut -d' ' -f3- | grep -Ev "$keep" || true)
  [ -z "$stray" ] || fail "$lib exports more than its interface:"$'\n'"$stray"
  echo "$lib: $(nm -D --defined-only "$lib" | awk '$2 != "A"' | wc -l) symbols, all of the interface"
}
check_library "$libdir/libqx2wir.so" libqx2wir.so.1 '^(ShowWIRFrm|((typeinfo|typeinfo name|vtable) for )?CWIRFile\b)'
check_library "$libdir/libqxfw.so" libqxfw.so.1 '^((typeinfo|typeinfo name|vtable|VTT|non-virtual thunk to|virtual thunk to|guard variable for) )?(for )?qxfw::'

# Each installed header compiles alone, in every language version a user may
# pick, without a warning.
for h in "$prefix"/include/qx2wir/*.h; do
  for std in c++14 c++17 c++20; do
    echo "#include <qx2wir/$(basename "$h")>" |
      g++ -std=$std -Wall -Wextra -Wpedantic -Werror -fsyntax-only -I"$prefix/include" -x c++ - ||
      fail "$(basename "$h") does not compile alone with -std=$std"
  done
done
if command -v clang++-14 >/dev/null; then
  for h in "$prefix"/include/qx2wir/*.h; do
    echo "#include <qx2wir/$(basename "$h")>" |
      clang++-14 -std=c++17 -Wall -Wextra -Wpedantic -Wconversion -Werror -fsyntax-only -I"$prefix/include" -x c++ - ||
      fail "$(basename "$h") warns with clang -Wconversion"
  done
fi
echo "headers compile alone (C++14, 17, 20; clang -Wconversion where clang-14 is installed)"

export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046
g++ -std=c++17 -Wall -Wextra -Wpedantic -Werror $(pkg-config --cflags qx2wir) -o "$work/wircli" \
  tests/outside/wircli.cpp $(pkg-config --libs qx2wir) -Wl,-rpath,"$libdir"
cmake -S tests/outside/host -B "$work/host-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$work/host-build" >/dev/null
# Neither program knows the build tree.
for exe in "$work/wircli" "$work/host-build/qthost"; do
  ldd "$exe" | grep -q "$root/build" && fail "$exe loads a library from the build tree"
  ldd "$exe" | grep -q "$libdir/libqx2wir.so.1" || fail "$exe does not load the installed libqx2wir.so.1"
done

build/default/tests/fixtures/qx_make_con "$work/legacy.con"
cp build/default/sample/sample.wirf "$work/sample.wirf"
"$work/wircli" "$work/sample.wirf" "$work/legacy.con" "$work/converted.wirf"
export QT_QPA_PLATFORM=offscreen
for run in "$work/sample.wirf" --gui --core --no-gbk; do
  "$work/host-build/qthost" "$run"
done
echo "outside: both programs passed against the installed package"
