#!/usr/bin/env bash
# `cmake --install` into a fresh prefix gives the program, a valid desktop
# entry, valid AppStream metadata and the icons they name.
# Usage: test_install.sh BUILD_DIR APP_ID "ICON SIZES"
set -euo pipefail
build=$1 id=$2 sizes=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (./test installs desktop-file-utils and appstream)"
        exit 77
    fi
done

prefix=$(mktemp -d "${TMPDIR:-/tmp}/gazou-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; rm -f "$prefix.log"; fail "cmake --install failed"; }
rm -f "$prefix.log"

[[ -x $prefix/bin/gazou ]] || fail "bin/gazou is missing or not executable"

desktop=$prefix/share/applications/$id.desktop
[[ -f $desktop ]] || fail "share/applications/$id.desktop is missing"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
# key VALUE: the value of key in the [Desktop Entry] group, or nothing.
key() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(key Exec) == gazou ]] || fail "Exec is '$(key Exec)', not 'gazou' without a field code"
[[ $(key Icon) == "$id" ]] || fail "Icon is '$(key Icon)', not '$id'"
[[ $(key Categories) == 'Graphics;2DGraphics;RasterGraphics;' ]] || fail "Categories is '$(key Categories)'"
[[ -n $(key Name) && -n $(key 'Name\[ja\]') && -n $(key Comment) ]] || fail "Name, Name[ja] or Comment is missing"
# gazou opens no file handed to it: it must not be offered for any file type.
[[ -z $(key MimeType) ]] || fail "the desktop entry offers gazou for the file types '$(key MimeType)'"

metainfo=$prefix/share/metainfo/$id.metainfo.xml
[[ -f $metainfo ]] || fail "share/metainfo/$id.metainfo.xml is missing"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $id.desktop"

icons=$prefix/share/icons/hicolor
for size in $sizes; do
    png=$icons/${size}x${size}/apps/$id.png
    [[ -f $png ]] || fail "icon ${size}x${size}/apps/$id.png is missing"
    # The PNG's own width and height, from its header.
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')
    [[ "$width $height" == "$size $size" ]] || fail "icon ${size}x${size} is ${width}x${height}"
done
[[ -f $icons/scalable/apps/$id.svg ]] || fail "the scalable icon is missing"

echo "installed and valid: bin/gazou, $id.desktop, $id.metainfo.xml, icons $sizes and scalable"
