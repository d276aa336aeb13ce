#!/usr/bin/env bash
# Makes the Debian packages with CPack (libzepl1, libzepl-dev, zepl-tools) and checks them:
# lintian finds no error and no warning, the control fields (maintainer, descriptions,
# dependencies between the three and on the libraries the programs load), what each package
# holds, and an install into a fresh root directory that puts every file where the packages
# say, with programs that run from there, and a removal that leaves none of them.
# The install on a clean Debian system with apt is check_clean_root.sh.
# Needs root (dpkg) and lintian (scripts/setup installs it): without root it skips (exit 77),
# in CI it fails.
#
#   check_package.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack=$1 build=$2 version=$3
if [ "$(id -u)" -ne 0 ]; then
  echo "dpkg installs need root"
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi
command -v lintian >/dev/null || { echo "FAIL: lintian is not installed (scripts/setup installs it)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# grep over the whole of its input: grep -q stops reading at the first match, and
# the writer then dies of SIGPIPE, which pipefail would count as a failed check.
matches() { local text; text=$(cat); grep "$@" <<<"$text"; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  exit 1
}
arch=$(dpkg --print-architecture)
packages="libzepl1 libzepl-dev zepl-tools"
debs=()
for package in $packages; do
  deb=$work/out/${package}_${version}_$arch.deb
  [ -f "$deb" ] || { ls "$work/out" >&2; echo "FAIL: no package $deb" >&2; exit 1; }
  debs+=("$deb")
done

# --- lintian: no error, no warning (overrides carry their reason in their file) ---
lintian --pedantic --display-info "${debs[@]}" >"$work/lintian.log" 2>"$work/lintian.err" || true
cat "$work/lintian.log"
grep -E '^[EW]: ' "$work/lintian.log" >"$work/lintian.bad" && fail "lintian: $(wc -l <"$work/lintian.bad") errors and warnings"
grep -v 'running with root privileges' "$work/lintian.err" >&2 && fail "lintian did not run cleanly"

# --- control fields ---
field() { dpkg-deb -f "$work/out/${1}_${version}_$arch.deb" "$2"; }
names() { tr ',|' '\n\n' | awk '{ print $1 }'; } # the package names of a relation field
for package in $packages; do
  maintainer=$(field "$package" Maintainer)
  echo "$maintainer" | grep -Eq '^[^<>@]+ <[^<>@ ]+@[^<>@ ]+\.[^<>@ ]+>$' || fail "$package: Maintainer $maintainer"
  echo "$maintainer" | grep -q '@localhost' && fail "$package: Maintainer at localhost"
  [ "$(field "$package" Version)" = "$version" ] || fail "$package: Version $(field "$package" Version)"
done
for program in ZEPLHost zepl-design; do
  for package in libzepl1 zepl-tools; do
    field "$package" Description | matches -qw -- "$program" || fail "$package's description does not name $program"
  done
done
for package in libzepl-dev zepl-tools; do
  field "$package" Depends | tr ',' '\n' | matches -qx " *libzepl1 (= $version)" ||
    fail "$package does not depend on libzepl1 (= $version): $(field "$package" Depends)"
done
# The libraries the library loads: Qt 6 widgets (print support through QScintilla), QScintilla
# for Qt 6, Qt's platform plugins, the Firebird client, the C++ run time.
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqscintilla2-qt6-15 qt6-qpa-plugins \
  libfbclient2 libstdc++6 libc6; do
  field libzepl1 Depends | names | matches -qxF "$package" || fail "libzepl1's Depends lacks $package"
done
# Every package named in Depends is a real one: this machine, which builds and runs the
# programs, has each of them installed.
# shellcheck disable=SC2046 # one word per package
dpkg-query -W $(for p in libzepl1 zepl-tools; do field "$p" Depends | names; done | grep -v '^libzepl') \
  >/dev/null 2>"$work/query.log" || fail "a package in Depends is not installed here: $(cat "$work/query.log")"
# The library comes with its loader trigger and no maintainer script of its own.
dpkg-deb --ctrl-tarfile "$work/out/libzepl1_${version}_$arch.deb" | tar -x -O ./triggers 2>/dev/null |
  grep -qx 'activate-noawait ldconfig' || fail "libzepl1 has no ldconfig trigger"

# --- what each package holds ---
lib=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
holds() { # package file...
  local package=$1
  shift
  dpkg-deb -c "$work/out/${package}_${version}_$arch.deb" | awk '{ print $6 }' | sed 's|^\./||' >"$work/$package.list"
  for file in "$@" "usr/share/doc/$package/copyright" "usr/share/doc/$package/changelog.gz"; do
    grep -qxF "$file" "$work/$package.list" || fail "$package lacks $file"
  done
}
holds libzepl1 "$lib/libZEPLDLL.so.$version" "$lib/libZEPLDLL.so.${version%%.*}"
holds libzepl-dev usr/include/zepl.h "$lib/libZEPLDLL.so" "$lib/pkgconfig/zepl.pc" \
  "$lib/cmake/ZEPL/ZEPLConfig.cmake" usr/share/doc/libzepl-dev/api.md usr/share/doc/libzepl-dev/examples/minimal.c
holds zepl-tools usr/bin/ZEPLHost usr/bin/zepl-design usr/share/man/man1/ZEPLHost.1.gz \
  usr/share/man/man1/zepl-design.1.gz usr/share/zepl/sample.sql usr/share/doc/zepl-tools/zepl-design.md
grep -q 'include/\|\.so$\|bin/' "$work/libzepl1.list" && fail "libzepl1 holds development files or programs"
grep -q 'libZEPLDLL\.so\.' "$work/libzepl-dev.list" "$work/zepl-tools.list" && fail "the library is in more than one package"

# --- an install into a fresh root ---
# An empty dpkg database and the shell that the packages' scripts would run. The other
# dependencies are not there, so they are forced (check_clean_root.sh installs them with apt).
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers" \
  "$root/bin" "$root/etc" "$root/tmp"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
cp /bin/dash "$root/bin/sh"
for file in $(ldd /bin/dash | grep -o '/[^ ]*'); do
  mkdir -p "$root$(dirname "$file")"
  cp -L "$file" "$root$file"
done
dpkg --root="$root" --force-depends -i "${debs[@]}" >"$work/install.log" 2>&1 || {
  cat "$work/install.log" >&2
  fail "dpkg --root -i failed"
}
# Every entry of each package is in the root, of the same kind, size and mode, and dpkg's
# list of the package's files is the package's contents.
for package in $packages; do
  dpkg-deb -c "$work/out/${package}_${version}_$arch.deb" >"$work/contents"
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
  dpkg-query --root="$root" -W -f='${Status} ${Version}\n' "$package" | matches -qx "install ok installed $version" ||
    fail "dpkg status of $package in the root: $(dpkg-query --root="$root" -W "$package" 2>&1)"
  diff <(awk '{ print $6 }' "$work/contents" | sed 's|^\.||; s|/$||' | grep -v '^$' | sort) \
    <(dpkg-query --root="$root" -L "$package" | grep -vx '/\.' | sort) >"$work/list.diff" ||
    fail "dpkg's file list of $package differs from its contents: $(cat "$work/list.diff")"
done
for program in ZEPLHost zepl-design; do
  [ "$("$root/usr/bin/$program" --version)" = "$program $version" ] || fail "installed $program --version"
done
ldd "$root/usr/bin/ZEPLHost" | grep -F "$root/usr/bin/../${lib#usr/}/libZEPLDLL.so.${version%%.*}" >/dev/null ||
  fail "the installed host does not load the installed library: $(ldd "$root/usr/bin/ZEPLHost" | grep ZEPL)"

# Removing the three leaves none of their files.
dpkg --root="$root" --force-depends --purge $packages >"$work/remove.log" 2>&1 || {
  cat "$work/remove.log" >&2
  fail "dpkg --root --purge failed"
}
left=$(find "$root" \( -name '*ZEPL*' -o -name '*zepl*' \))
[ -z "$left" ] || fail "left behind after the removal: $left"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the three packages are lintian-clean, name their dependencies, install every file where they say and leave nothing when removed"
