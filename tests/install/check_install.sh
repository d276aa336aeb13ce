#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a host author would: checks
# the installed files, the library's soname and exports, builds the C example host from
# the installed copy with CMake and with pkg-config, and runs it and the Python example
# under the offscreen platform with a scripted user (ScriptedUser.cpp), checking that the
# library they load is the installed one.
#
#   check_install.sh CMAKE BUILD_DIR SOURCE_DIR VERSION SCRIPTED_USER_LIBRARY LIBDIR
set -euo pipefail
cmake=$1 build=$2 source=$3 version=$4 scripted_user=$5 lib=$6
major=${version%%.*}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# grep over the whole of its input: grep -q stops reading at the first match, and
# the writer then dies of SIGPIPE, which pipefail would count as a failed check.
matches() { local text; text=$(cat); grep "$@" <<<"$text"; }

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log" >&2
  exit 1
}

# --- The installed tree ---
examples=share/doc/libzepl-dev/examples
for file in bin/ZEPLHost bin/zepl-design include/zepl.h \
  $lib/libZEPLDLL.so.$version $lib/libZEPLDLL.so.$major $lib/libZEPLDLL.so \
  $lib/cmake/ZEPL/ZEPLConfig.cmake $lib/cmake/ZEPL/ZEPLConfigVersion.cmake \
  $lib/cmake/ZEPL/ZEPLTargets.cmake $lib/pkgconfig/zepl.pc share/zepl/sample.sql \
  $examples/CMakeLists.txt $examples/minimal.c $examples/minimal.py share/doc/libzepl-dev/api.md \
  share/doc/zepl-tools/examples/designs/customer-orders.qrb share/doc/zepl-tools/zepl-design.md \
  share/man/man1/ZEPLHost.1.gz share/man/man1/zepl-design.1.gz; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
library=$(realpath "$prefix/$lib/libZEPLDLL.so.$major")
[ "$library" = "$prefix/$lib/libZEPLDLL.so.$version" ] || fail "libZEPLDLL.so.$major points at $library"
# The packages name nothing of the source or build tree.
if grep -rlF -e "$source" -e "$build" "$prefix/$lib/cmake" "$prefix/$lib/pkgconfig"; then
  fail "the CMake or pkg-config files name the source or build tree"
fi

readelf -d "$library" | grep -F "Library soname: [libZEPLDLL.so.$major]" >/dev/null ||
  fail "soname: $(readelf -d "$library" | grep -i soname)"
exported=$(nm -D --defined-only "$library" | awk '{ print $NF }' | sort)
declared=$(grep -o 'ZEPL_[A-Za-z]*(' "$prefix/include/zepl.h" | tr -d '(' | sort -u)
[ "$(echo "$declared" | wc -l)" -eq 17 ] || fail "the header declares $(echo "$declared" | wc -l) functions"
[ "$exported" = "$declared" ] || fail "exported symbols differ from the header's functions:
$(diff <(echo "$declared") <(echo "$exported"))"

# The manual pages, made from the programs' help and zepl-design's manual, read by man
# without a warning from groff.
page() { MANWIDTH=100 man --warnings -E UTF-8 -l "$prefix/share/man/man1/$1.1.gz" 2>"$work/man.err"; }
page ZEPLHost | matches -q -- '--version' || fail "the ZEPLHost page lists no --version"
page zepl-design | matches -q '^EXIT CODES' || fail "the zepl-design page has no EXIT CODES section"
[ ! -s "$work/man.err" ] || fail "man: $(cat "$work/man.err")"

host_version=$("$prefix/bin/ZEPLHost" --version) || fail "ZEPLHost --version failed"
[ "$host_version" = "ZEPLHost $version" ] || fail "ZEPLHost --version printed \"$host_version\""

# Which libZEPLDLL a program's loader resolves.
resolved() { ldd "$1" | awk '/libZEPLDLL/ { print $3 }'; }
[ "$(realpath "$(resolved "$prefix/bin/ZEPLHost")")" = "$library" ] ||
  fail "ZEPLHost resolves the library to $(resolved "$prefix/bin/ZEPLHost")"

# --- The sample database, from the installed schema ---
database=$work/sample.fdb
{
  echo "SET SQL DIALECT 3;"
  echo "CREATE DATABASE '$database' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET NONE;"
  cat "$prefix/share/zepl/sample.sql"
  echo "COMMIT;"
} >"$work/create.sql"
isql-fb -q -bail -i "$work/create.sql" >"$work/isql.log" 2>&1 || {
  cat "$work/isql.log" >&2
  exit 1
}

# --- The C example, built from the installed copy ---
hosts=$work/hosts
cp -r "$prefix/$examples" "$hosts"
(
  unset CMAKE_PREFIX_PATH ZEPL_DIR
  "$cmake" -S "$hosts" -B "$hosts/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" >"$work/configure.log" &&
    "$cmake" --build "$hosts/build" >>"$work/configure.log"
) || {
  cat "$work/configure.log" >&2
  exit 1
}
found=$(sed -n 's/^ZEPL_DIR:PATH=//p' "$hosts/build/CMakeCache.txt")
[ "$found" = "$prefix/$lib/cmake/ZEPL" ] || fail "find_package(ZEPL) found $found"

export PKG_CONFIG_PATH=$prefix/$lib/pkgconfig
[ "$(pkg-config --modversion zepl)" = "$version" ] || fail "pkg-config version $(pkg-config --modversion zepl)"
# shellcheck disable=SC2046 # the flags are separate words
cc -o "$hosts/minimal-pc" "$hosts/minimal.c" $(pkg-config --cflags --libs zepl) \
  -Wl,-rpath,"$(pkg-config --variable=libdir zepl)"
unset PKG_CONFIG_PATH

for program in "$hosts/build/minimal" "$hosts/minimal-pc"; do
  [ "$(realpath "$(resolved "$program")")" = "$library" ] ||
    fail "$program resolves the library to $(resolved "$program")"
done

# --- Runs with the scripted user ---
python=/usr/bin/python3
[ -x "$python" ] || python=python3

# run NAME SCRIPT EXPECTED_STATUS EXPECTED_OUTPUT_FILE COMMAND...
run() {
  local name=$1 script=$2 status=$3 expected=$4
  shift 4
  local got=0
  timeout 120 env QT_QPA_PLATFORM=offscreen LD_PRELOAD="$scripted_user" \
    ZEPL_TEST_USER="$script" ZEPL_PASSWORD=masterkey "$@" \
    >"$work/$name.out" 2>"$work/$name.err" || got=$?
  if [ "$got" != "$status" ] || ! diff -u "$expected" "$work/$name.out" >"$work/$name.diff"; then
    fail "$name: exit status $got (expected $status)"
    cat "$work/$name.diff" "$work/$name.err" >&2
  fi
  # The one copy of the library in the process is the installed one.
  local maps
  maps=$(sed -n 's/^scripted user: library //p' "$work/$name.err")
  [ "$maps" = "$library" ] || fail "$name: mapped library files: ${maps:-none}"
}

# The design that the confirmed runs load: CUSTOMER joined to ORDERS, with a grouping, an
# ordering, WHERE and HAVING. Its index names the other files relative to the folder the
# program runs in.
cp -r "$here/design" "$work/design"
cd "$work/design"
design=$work/design/orders.qrb

aborted=$work/aborted.expected
echo "No statement: the run was aborted or could not start." >"$aborted"
run c-cmake-confirm "confirm:$design" 0 "$here/orders.expected" "$hosts/build/minimal" "$database"
run c-pkgconfig-abort abort 1 "$aborted" "$hosts/minimal-pc" "$database"
run python-confirm "confirm:$design" 0 "$here/orders.expected" \
  env LD_LIBRARY_PATH="$prefix/$lib" "$python" "$hosts/minimal.py" "$database"
run python-abort abort 1 "$aborted" \
  env LD_LIBRARY_PATH="$prefix/$lib" "$python" "$hosts/minimal.py" "$database"

# Without a display and without an application the run answers null; the process lives.
got=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ZEPL_PASSWORD=masterkey \
  "$hosts/minimal-pc" "$database" >"$work/no-display.out" 2>&1 || got=$?
[ "$got" = 1 ] && diff -q "$aborted" "$work/no-display.out" >/dev/null ||
  fail "run without a display: exit status $got, $(cat "$work/no-display.out")"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed tree, exports, CMake and pkg-config builds and the example runs are as expected"
