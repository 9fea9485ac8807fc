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
[[ $(key Exec) == 'gazou %f' ]] || fail "Exec is '$(key Exec)', not 'gazou %f'"
[[ $(key Icon) == "$id" ]] || fail "Icon is '$(key Icon)', not '$id'"
[[ $(key Categories) == 'Graphics;2DGraphics;RasterGraphics;' ]] || fail "Categories is '$(key Categories)'"
[[ -n $(key Name) && -n $(key 'Name\[ja\]') && -n $(key Comment) ]] || fail "Name, Name[ja] or Comment is missing"
# "Open With" offers gazou for JPEG files, the one type it opens.
[[ $(key MimeType) == 'image/jpeg;' ]] || fail "MimeType is '$(key MimeType)', not 'image/jpeg;'"

# Both programs have their manual pages, in a form groff reads without a warning.
for page in gazou gazou-batch; do
    man=$prefix/share/man/man1/$page.1
    [[ -f $man ]] || fail "share/man/man1/$page.1 is missing"
    grep -q "^\.TH ${page^^} 1 " "$man" || fail "$page.1 is not the manual page of $page"
    if command -v groff >/dev/null; then
        warnings=$(groff -man -ww -z "$man" 2>&1)
        [[ -z $warnings ]] || fail "groff reads $page.1 with warnings: $warnings"
    fi
done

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

echo "installed and valid: bin/gazou, gazou.1 and gazou-batch.1, $id.desktop, $id.metainfo.xml, icons $sizes and scalable"
