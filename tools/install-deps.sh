#!/usr/bin/env bash
# Installs the Debian packages named as arguments that are not installed yet,
# saying which and showing apt's own progress. Quiet when nothing is missing.
set -euo pipefail
# One query for all: a package that is not installed is missing, also one dpkg
# has never heard of (its line then goes to stderr).
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null | awk '/ install ok installed$/ { print $1 }' || true)
missing=()
for pkg in "$@"; do
  grep -qx -- "$pkg" <<<"$installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "== Installing ${#missing[@]} missing Debian package(s) (with their dependencies): ${missing[*]}"
echo "== Updating the package lists"
$sudo apt-get update
echo "== Downloading and installing (this can take a few minutes on a fresh machine)"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
echo "== Installed: ${missing[*]}"
