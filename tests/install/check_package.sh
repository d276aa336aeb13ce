#!/usr/bin/env bash
# Makes the Debian package with CPack and checks it: its run-time dependencies, a dry-run
# install on this machine, and an install into a fresh root directory that puts every
# file of the package where the package says, with a demo host that runs from there.
# Needs root (dpkg); exits 77 (skipped) without it.
#
#   check_package.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack=$1 build=$2 version=$3
if [ "$(id -u)" -ne 0 ]; then
  echo "dpkg installs need root: skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" || {
  cat "$work/cpack.log" >&2
  exit 1
}
deb=$work/out/zepl_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || {
  ls "$work/out" >&2
  echo "FAIL: no package $deb" >&2
  exit 1
}

dpkg-deb -I "$deb"
depends=$(dpkg-deb -f "$deb" Depends)
# The libraries the programs load: Qt 6 widgets (and print support through QScintilla),
# QScintilla for Qt 6, Qt's platform plugins, the Firebird client, the C++ run time.
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqscintilla2-qt6-15 qt6-qpa-plugins \
  libfbclient2 libstdc++6 libc6; do
  echo "$depends" | tr ',' '\n' | awk '{ print $1 }' | grep -xF "$package" >/dev/null ||
    fail "Depends lacks $package: $depends"
done
# Every dependency is a real package: this machine, which builds and runs the programs,
# has each of them installed (without needing apt's package lists).
# shellcheck disable=SC2046 # one word per package
dpkg-query -W $(echo "$depends" | tr ',|' '\n\n' | awk '{ print $1 }') >/dev/null 2>"$work/query.log" ||
  fail "a package in Depends is not installed here: $(cat "$work/query.log")"

dpkg --dry-run -i "$deb" >"$work/dry-run.log" 2>&1 || {
  cat "$work/dry-run.log" >&2
  fail "dpkg --dry-run -i refused the package"
}

# A fresh root: an empty dpkg database, and the shell and ldconfig that the package's
# maintainer scripts run (dpkg runs them inside the root). The other dependencies are not
# there, so they are forced.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers" \
  "$root/bin" "$root/sbin" "$root/etc" "$root/tmp"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
cp /bin/dash "$root/bin/sh"
cp /sbin/ldconfig "$root/sbin/ldconfig"
for file in $(ldd /bin/dash | grep -o '/[^ ]*'); do
  mkdir -p "$root$(dirname "$file")"
  cp -L "$file" "$root$file"
done
dpkg --root="$root" --force-depends -i "$deb" >"$work/install.log" 2>&1 || {
  cat "$work/install.log" >&2
  fail "dpkg --root -i failed"
}
# The maintainer script made the root's loader cache, which finds the library by soname.
ldconfig -p -C "$root/etc/ld.so.cache" | grep -F "libZEPLDLL.so.${version%%.*} (" >/dev/null ||
  fail "the root's loader cache lacks the library: $(ldconfig -p -C "$root/etc/ld.so.cache")"

# Every entry of the package is in the root, of the same kind, size and mode.
dpkg-deb -c "$deb" >"$work/contents"
while read -r mode _ size _ _ path rest; do
  path=${path#.}
  [ "$path" = / ] && continue
  target=$root$path
  case $mode in
  d*) [ -d "$target" ] || fail "no folder $path" ;;
  l*) [ -L "$target" ] && [ "$(readlink "$target")" = "${rest#-> }" ] || fail "symbolic link $path" ;;
  -*)
    if [ ! -f "$target" ] || [ -L "$target" ]; then
      fail "no file $path"
    elif [ "$(stat -c %s "$target")" != "$size" ] || [ "$(stat -c %A "$target")" != "$mode" ]; then
      fail "$path: $(stat -c '%A %s' "$target"), the package says $mode $size"
    fi
    ;;
  esac
done <"$work/contents"
dpkg-query --root="$root" -W -f='${Status} ${Version}\n' zepl | grep -x "install ok installed $version" >/dev/null ||
  fail "dpkg status in the root: $(dpkg-query --root="$root" -W zepl 2>&1)"
# The database lists the same files as the package.
diff <(sed -E 's/^[^ ]+ +[^ ]+ +[^ ]+ +[^ ]+ +[^ ]+ +\.(\/[^ ]*).*/\1/; s|/$||' "$work/contents" |
  grep -v '^\./$' | grep -v '^$' | sort) \
  <(dpkg-query --root="$root" -L zepl | grep -vx '/\.' | sort) >"$work/list.diff" ||
  fail "dpkg's file list differs from the package contents: $(cat "$work/list.diff")"

for file in /usr/lib/libZEPLDLL.so.${version%%.*} /usr/include/zepl.h /usr/lib/pkgconfig/zepl.pc \
  /usr/lib/cmake/ZEPL/ZEPLConfig.cmake /usr/share/zepl/sample.sql /usr/bin/ZEPLHost; do
  [ -e "$root$file" ] || fail "not installed: $file"
done
[ "$("$root/usr/bin/ZEPLHost" --version)" = "ZEPLHost $version" ] || fail "installed ZEPLHost --version"
ldd "$root/usr/bin/ZEPLHost" | grep -F "$root/usr/bin/../lib/libZEPLDLL.so.${version%%.*}" >/dev/null ||
  fail "the installed host does not load the installed library: $(ldd "$root/usr/bin/ZEPLHost" | grep ZEPL)"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the package builds, names its dependencies and installs every file where it says"
