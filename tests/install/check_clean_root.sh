#!/usr/bin/env bash
# The Debian packages on a clean Debian system, as a user installs them: in a copy of a
# minimal Debian SUITE root (scripts/debroot, made once and kept in the build folder),
#   apt-get install ./libzepl1_*.deb ./libzepl-dev_*.deb ./zepl-tools_*.deb
# brings every dependency (each program and the library find every library they need, one
# package of each Recommends is installed), ZEPLHost --version and zepl-design --version run,
# man shows zepl-design's page, the C example host builds with pkg-config and with CMake
# against the installed files and loads the installed library, and apt-get remove leaves none
# of the packages' files, no dpkg record of them and no loader cache entry.
# The packages that apt downloads are kept beside the root for the next run.
#
#   check_clean_root.sh CPACK BUILD_DIR SOURCE_DIR VERSION SUITE
#
# Needs root (chroot, mounts) and the Debian mirror: without root it skips (exit 77); in CI
# (CI=true) whatever keeps it from running fails it.
set -euo pipefail
cpack=$1 build=$2 source=$3 version=$4 suite=$5
cannot() {
  echo "$*"
  [ "${CI:-}" = true ] && exit 1
  exit 77
}
[ "$(id -u)" -eq 0 ] || cannot "a chroot needs root"

work=$(mktemp -d "${TMPDIR:-/tmp}/zepl-clean-root.XXXXXX")
root=$work/root
cleanup() {
  for mount in "$root/dev/pts" "$root/proc"; do
    mountpoint -q "$mount" 2>/dev/null && umount -l "$mount"
  done
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# grep over the whole of its input: grep -q stops reading at the first match, and
# the writer then dies of SIGPIPE, which pipefail would count as a failed check.
matches() { local text; text=$(cat); grep "$@" <<<"$text"; }

cache=$build/debroot
base=$("$source/scripts/debroot" "$suite" "$suite" "$cache" 2>"$work/debroot.log") ||
  cannot "no clean $suite root: $(cat "$work/debroot.log")"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  exit 1
}

cp -a "$base" "$root"
mount -t proc proc "$root/proc"
mkdir -p "$root/tmp/debs" "$cache/$suite-archives"
cp "$work"/out/*.deb "$root/tmp/debs/"
cp "$cache/$suite-archives/"*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
# No service starts inside the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

# in_root COMMAND: runs the shell command in the root, with a plain environment.
in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive /bin/sh -c "$1"
}
# dpkg's syncs are left out: the root is thrown away after the test.
apt_get() {
  in_root "apt-get -y -q -o Dpkg::Use-Pty=0 -o Dpkg::Options::=--force-unsafe-io $*" >>"$work/apt.log" 2>&1
}
keep_downloads() { cp -n "$root/var/cache/apt/archives/"*.deb "$cache/$suite-archives/" 2>/dev/null || true; }

in_root "dpkg-query -W -f '\${Package}\n'" | sort >"$work/before"
apt_get update || { cat "$work/apt.log" >&2; exit 1; }
if ! apt_get install ./tmp/debs/libzepl1_*.deb ./tmp/debs/libzepl-dev_*.deb ./tmp/debs/zepl-tools_*.deb \
  </dev/null; then
  tail -n 30 "$work/apt.log" >&2
  keep_downloads
  echo "FAIL: apt-get install of the three packages on $suite" >&2
  exit 1
fi
keep_downloads
for package in libzepl1 libzepl-dev zepl-tools; do
  in_root "dpkg-query -W -f '\${Status} \${Version}' $package" | matches -qx "install ok installed $version" ||
    fail "$package is not installed"
done

# Nothing the programs and the library load is missing (the Firebird client, loaded with
# dlopen, is checked by name).
lib=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH) # the root's architecture is this machine's
for file in /usr/bin/ZEPLHost /usr/bin/zepl-design "$lib/libZEPLDLL.so.${version%%.*}"; do
  missing=$(in_root "ldd $file" | grep 'not found' || true)
  [ -z "$missing" ] || fail "$file: $missing"
done
in_root "ldconfig -p" | matches -q 'libfbclient.so.2 ' || fail "the Firebird client is not installed"
in_root "ldconfig -p" | matches -q "libZEPLDLL.so.${version%%.*} " || fail "the loader cache lacks libZEPLDLL"
# Of each Recommends, one alternative is installed.
for package in libzepl1 zepl-tools; do
  recommends=$(dpkg-deb -f "$work/out/${package}_${version}_$(dpkg --print-architecture).deb" Recommends)
  IFS=, read -ra groups <<<"$recommends"
  for group in "${groups[@]}"; do
    found=0
    for alternative in $(echo "$group" | tr '|' ' '); do
      in_root "dpkg-query -W -f '\${Status}' $alternative 2>/dev/null" | matches -q 'install ok installed' && found=1
    done
    [ $found = 1 ] || fail "$package recommends $group: none of them installed on $suite"
  done
done

for program in ZEPLHost zepl-design; do
  got=$(in_root "$program --version" 2>&1) || true
  [ "$got" = "$program $version" ] || fail "$program --version: $got"
done

# The tools of a host author: a compiler, CMake, pkg-config and man.
apt_get install --no-install-recommends gcc libc6-dev cmake make pkg-config man-db </dev/null || {
  tail -n 20 "$work/apt.log" >&2
  fail "the build tools do not install on $suite"
}
keep_downloads
in_root "MANWIDTH=80 man zepl-design 2>&1" >"$work/man.txt" || true
grep -q '^EXIT CODES' "$work/man.txt" && grep -q 'zepl-design - query designs' "$work/man.txt" ||
  fail "man zepl-design: $(head -5 "$work/man.txt")"

# The C example host, from the installed copy, with CMake and with pkg-config; without a
# display it answers that the run could not start, with the installed library loaded.
if in_root "cp -r /usr/share/doc/libzepl-dev/examples /tmp/hosts && cd /tmp/hosts &&
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null && cmake --build build >/dev/null &&
    cc -o minimal-pc minimal.c \$(pkg-config --cflags --libs zepl)" >"$work/example.log" 2>&1; then
  for program in /tmp/hosts/build/minimal /tmp/hosts/minimal-pc; do
    # /lib is /usr/lib on a merged-/usr system.
    in_root "ldd $program" | matches -Eq "libZEPLDLL.so.${version%%.*} => (/usr)?${lib#/usr}/libZEPLDLL.so.${version%%.*} " ||
      fail "$program does not load the installed library: $(in_root "ldd $program" | grep ZEPL)"
    got=0
    in_root "ZEPL_PASSWORD=x $program /tmp/none.fdb" >"$work/run.out" 2>&1 || got=$?
    [ $got = 1 ] && grep -q 'No statement: the run was aborted or could not start.' "$work/run.out" ||
      fail "$program without a display: exit status $got, $(cat "$work/run.out")"
  done
else
  cat "$work/example.log" >&2
  fail "the C example does not build against the installed files"
fi

# apt-get remove leaves nothing of the packages behind.
apt_get remove libzepl1 libzepl-dev zepl-tools </dev/null || {
  tail -n 20 "$work/apt.log" >&2
  fail "apt-get remove failed"
}
for package in libzepl1 libzepl-dev zepl-tools; do
  status=$(in_root "dpkg-query -W -f '\${db:Status-Abbrev}' $package 2>/dev/null" || true)
  [ -z "$status" ] || [ "$status" = "un " ] || fail "$package is still known to dpkg as '$status'"
done
left=$(find "$root/usr" "$root/etc" "$root/var/lib/dpkg/info" \( -iname '*zepl*' \) -print)
[ -z "$left" ] || fail "left behind: $left"
in_root "ldconfig -p" | matches -q libZEPLDLL && fail "the loader cache still lists libZEPLDLL"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed on $suite" >&2
  exit 1
fi
echo "on a clean $suite: apt installs the three packages with every dependency, the programs run, the C example builds and runs, man shows the page, and apt-get remove leaves nothing"
