#!/usr/bin/env bash
# The Debian source package (debian/), built and checked as a distribution
# builds and checks it:
# - a copy of the source tree, with the files that git tracks or would
#   track (those of a clean clone, with the changes not yet committed), is
#   made into a source package, which is unpacked in another folder and
#   built there, as a build daemon builds it;
# - lintian, pedantic and with its informational and experimental tags,
#   finds nothing in the .dsc, the .changes and the .deb files that the
#   overrides in debian/ do not name with their reasons;
# - hardening-check finds the package's three programs hardened;
# - the copy is built again, later and in its own folder, into the same
#   .deb files byte for byte;
# - the autopkgtest (debian/tests) passes: run by autopkgtest in a Debian
#   chroot that mmdebstrap makes, where that can be done (as root), else
#   its script is run directly against the package's unpacked programs,
#   and the checks say why.
#
#   tests/debian/check-source-package.sh [DIR]
#
# DIR (default build-debian in the source tree) is made anew for the
# copies, the builds and their logs; MORVA_JOBS sets the build's parallel
# jobs (default 2).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="${1:-$root/build-debian}"
jobs="${MORVA_JOBS:-2}"
programs=(morvain morvacfg morvadic)

skip() {
  echo "Skipped the Debian source package's checks: $1."
  exit 0
}
for tool in git dpkg-buildpackage lintian hardening-check; do
  command -v "$tool" > /dev/null || skip "$tool is missing (scripts/install-deps --tests installs it)"
done
if ! unmet="$(dpkg-checkbuilddeps "$root/debian/control" 2>&1)"; then
  skip "$unmet (scripts/install-deps --tests installs them)"
fi
# The copy is made of the files that git knows.
git -C "$root" rev-parse --git-dir > /dev/null 2>&1 || skip "the source tree is not a git checkout"

# Runs a command with its output in a log, shown only when it fails.
logged() {
  local log="$work/$1.log"
  shift
  if ! "$@" > "$log" 2>&1; then
    tail -n 40 "$log"
    echo "Failed: $* (the whole output is in $log)" >&2
    exit 1
  fi
}

rm -rf "$work"
clone="$work/clone/morva-install"
built="$work/from-source-package/morva-install"
mkdir -p "$clone" "$(dirname "$built")"
(
  cd "$root"
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      # A file deleted but not yet committed is not in the copy either.
      if [ -e "$file" ]; then printf '%s\0' "$file"; fi
    done | xargs -0 cp --parents -t "$clone"
)

(cd "$clone" && logged source-build dpkg-buildpackage -us -uc -S)
dsc=("$work"/clone/*.dsc)
logged unpack dpkg-source -x "${dsc[0]}" "$built"
(cd "$built" && logged binary-build dpkg-buildpackage -us -uc -b "-J$jobs")

# lintian's summary lines (N:) name the overrides it used; any other line is
# a tag that nothing overrides.
status=0
lintian --pedantic -I -E --fail-on error,warning "${dsc[0]}" "$work"/clone/*.changes \
  "$work"/from-source-package/*.changes "$work"/from-source-package/*.deb \
  > "$work/lintian.out" 2> "$work/lintian.err" || status=$?
if [ "$status" -ne 0 ] || grep -qv '^N: ' "$work/lintian.out"; then
  cat "$work/lintian.out" "$work/lintian.err"
  echo "lintian objects to the source package or its .deb files." >&2
  exit 1
fi

# Debian 12's C library start files are not marked for the processor's
# control-flow protection, so no program linked on it is, and
# hardening-check is told not to ask for it.
deb="$(ls "$work"/from-source-package/morva-install_*.deb)"
unpacked="$work/package"
dpkg-deb -x "$deb" "$unpacked"
for program in "${programs[@]}"; do
  hardening-check --quiet --nocfprotection "$unpacked/usr/bin/$program"
done
echo "hardening-check finds ${programs[*]} hardened."

# The second build, from the copy: another folder, another time.
(cd "$clone" && logged second-binary-build dpkg-buildpackage -us -uc -b "-J$jobs")
debs=0
for first in "$work"/from-source-package/*.deb; do
  if ! cmp "$first" "$work/clone/$(basename "$first")"; then
    echo "Two builds of the same source made different $(basename "$first") files." >&2
    exit 1
  fi
  debs=$((debs + 1))
done
echo "Both builds made the same $debs .deb files, byte for byte."

testbed_missing=""
if [ "$(id -u)" -ne 0 ]; then
  testbed_missing="its test bed, a chroot, needs root"
elif ! command -v autopkgtest > /dev/null || ! command -v mmdebstrap > /dev/null; then
  testbed_missing="autopkgtest and mmdebstrap make and run its test bed"
elif ! unshare --mount true 2> /dev/null; then
  testbed_missing="the test bed's /proc needs a mount namespace, which this system refuses"
fi
if [ -z "$testbed_missing" ]; then
  # A chroot of this Debian release, with apt-ftparchive, which autopkgtest
  # uses to offer the package to apt there. The programs need /proc, which
  # is mounted in a mount namespace of the run's own and so goes with it.
  . /etc/os-release
  logged testbed mmdebstrap --variant=apt --include=apt-utils "$VERSION_CODENAME" "$work/testbed"
  # autopkgtest takes the tree the package was built in, where the test
  # bed needs no tools to build or unpack a source package.
  logged autopkgtest unshare --mount --propagation private sh -c \
    'mount -t proc proc "$1/proc" && exec autopkgtest "$2" "$3" -- chroot "$1"' \
    sh "$work/testbed" "$deb" "$built"
  sed -n '/@ summary$/,/^autopkgtest \[/p' "$work/autopkgtest.log" | grep -v '^autopkgtest \['
else
  echo "The autopkgtest's script runs directly against the package's unpacked programs:"
  echo "autopkgtest cannot run here, since $testbed_missing."
  mkdir "$work/autopkgtest-tmp"
  PATH="$unpacked/usr/bin:$PATH" AUTOPKGTEST_TMP="$work/autopkgtest-tmp" \
    "$built/debian/tests/installation"
fi
echo "The Debian source package passed its checks."
