#!/usr/bin/env bash
# Huge pictures in the real window (Release build, 1024 x 768 Xvfb): for each
# file and clipboard payload of the hostile list, a fresh gazou first shows a
# 640 x 480 photo, then starts the work, once left to finish and once
# cancelled with Escape a second after its progress dialog appeared. Prints
# per run: the time from the command to the progress dialog, from Escape to
# the dialog gone and to the memory back (resident within 100 MiB of before),
# or to the end of the work; the peak memory over that before the command
# (VmHWM - VmRSS) and the resident memory left when it ended, against
# before; and, from bench/latency/repaint_probe.cpp covering the
# page every 100 ms throughout, the median and longest time the window took
# to repaint. Besides files and xclip's offers, a Paste from an owner that
# trickles its data (tests/e2e/trickle_owner.py) and an Open with the
# address space limited (prlimit) are cases of their own.
#
#   bench/huge_work.sh [CASE...]     (default: every case)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" build-essential cmake ninja-build pkg-config qt6-base-dev libjpeg62-turbo-dev \
  libgl-dev fonts-noto-cjk libbenchmark-dev xvfb xdotool xclip imagemagick x11-utils libx11-dev libxtst-dev \
  libjpeg-turbo-progs python3-xlib
cmake -S "$root" -B "$root/build-perf" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAZOU_BENCH=ON -DGAZOU_TESTS=OFF >/dev/null
cmake --build "$root/build-perf" --target gazou repaint_probe >/dev/null
probe=$root/build-perf/bench/repaint_probe

E2E_TIMEOUT=600
# shellcheck source-path=SCRIPTDIR source=../tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"
e2e_setup "$root/build-perf/src/app/gazou" "$root/build-perf/huge-work" huge-work-bench

regressions=$root/tests/fuzz/regressions/jpeg
clipboard_regressions=$root/tests/fuzz/regressions/clipboard
files=$WORK/files
mkdir -p "$files"
convert -size 640x480 gradient:'#e08040-#3050c0' -fill '#40c060' -draw 'rectangle 40,40 239,159' \
    -quality 95 "$files/good.jpg"
convert "$files/good.jpg" "$files/good.png"

# padded HEADER OUT [W H]: a regression header with 64 zero bytes of data, its size optionally set.
padded() {
    python3 - "$@" <<'PY'
import sys
header, out = sys.argv[1], sys.argv[2]
data = bytearray(open(header, 'rb').read())
if len(sys.argv) > 3:
    width, height = int(sys.argv[3]), int(sys.argv[4])
    sof = max(data.find(m) for m in (b'\xff\xc9', b'\xff\xca', b'\xff\xc0', b'\xff\xc2'))
    data[sof + 5:sof + 9] = height.to_bytes(2, 'big') + width.to_bytes(2, 'big')
open(out, 'wb').write(bytes(data) + bytes(64))
PY
}

# png OUT WIDTH HEIGHT DEPTH COLOUR BYTE: a PNG of one byte value throughout, a row at a time.
png() {
    python3 - "$@" <<'PY'
import struct, sys, zlib
out, width, height, depth, colour, value = sys.argv[1], *map(int, sys.argv[2:])
channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
row = b'\0' + bytes([value]) * ((width * channels * depth + 7) // 8)
packer = zlib.compressobj(9)
data = b''.join(packer.compress(row) for _ in range(height)) + packer.flush()
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
with open(out, 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, depth, colour, 0, 0, 0))
            + chunk(b'IDAT', data) + chunk(b'IEND', b''))
PY
}

# rle_bmp OUT WIDTH HEIGHT: an 8-bit run-length coded BMP of one grey throughout
# (Qt reads BMPs of at most 16384 x 16384 pixels).
rle_bmp() {
    python3 - "$@" <<'PY'
import struct, sys
out, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
runs = [255] * (width // 255) + ([width % 255] if width % 255 else [])
row = b''.join(bytes([run, 0]) for run in runs) + b'\0\0'
pixels = row * height + b'\0\1'
palette = bytes([200, 200, 200, 0]) * 256
header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 8, 1, len(pixels), 2835, 2835, 256, 0)
offset = 14 + len(header) + len(palette)
with open(out, 'wb') as f:
    f.write(b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + header + palette + pixels)
PY
}

# flat_pgm WIDTH HEIGHT: a grey picture of one value, for cjpeg's input.
flat_pgm() {
    python3 -c '
import sys
width, height = int(sys.argv[1]), int(sys.argv[2])
out = sys.stdout.buffer
out.write(b"P5\n%d %d\n255\n" % (width, height))
row = bytes([128]) * width
for _ in range(height):
    out.write(row)
' "$@"
}

padded "$regressions/arithmetic-grey-23170x23170-header.jpg" "$files/arith-flat-23170.jpg"
# What libjpeg's own encoder writes for flat pictures: 125 bytes of arithmetic
# coding (it leaves out the zero bytes the decoder supplies), the same with
# 64 zero bytes after it (189 bytes), 206 bytes of arithmetic progressive
# coding, and 1.9 MB of optimised baseline coding.
cp "$regressions/arithmetic-grey-23170x23170-flat-cjpeg.jpg" "$files/cjpeg-flat-23170-125.jpg"
{ cat "$files/cjpeg-flat-23170-125.jpg"; head -c 64 /dev/zero; } >"$files/cjpeg-flat-23170-189.jpg"
cp "$regressions/arithmetic-progressive-grey-16000x16000-flat-cjpeg.jpg" "$files/cjpeg-progressive-16000-206.jpg"
flat_pgm 22000 22000 | cjpeg -grayscale -optimize >"$files/cjpeg-baseline-22000.jpg"
# The clipboard regressions' payloads, behind the byte that picks the format.
tail -c +2 "$clipboard_regressions/ico-offer-png-16000x12000-cut" >"$files/png-16000x12000-cut.ico"
tail -c +2 "$clipboard_regressions/xbm-offer-23170x23170" >"$files/regression-23170.xbm"
padded "$regressions/arithmetic-progressive-444-16000x16000-header.jpg" "$files/arith-progressive-16000.jpg"
cp "$regressions/progressive-grey-16000x16000-last-scan-490-more.jpg" "$files/progressive-490-scans.jpg"
png "$files/grey-23000.png" 23000 23000 8 0 200
png "$files/mono-23170.png" 23170 23170 1 0 255
png "$files/rgba16-16000x8000.png" 16000 8000 16 6 200
rle_bmp "$files/grey-16384-rle.bmp" 16384 16384
printf '#define b_width 23170\n#define b_height 23170\nstatic char b_bits[] = {0x00};\n' >"$files/bomb.xbm"

# picture_size FILE: the width and height a JPEG, PNG or BMP header claims
# (ImageMagick refuses to size pictures this large); nothing for others.
picture_size() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read(1 << 16)
if data[:8] == b'\x89PNG\r\n\x1a\n':
    print(*struct.unpack('>II', data[16:24]))
elif data[:2] == b'BM':
    width, height = struct.unpack('<ii', data[18:26])
    print(width, abs(height))
elif data[:2] == b'\xff\xd8':
    at = 2
    while at + 9 < len(data):
        marker, length = data[at + 1], struct.unpack('>H', data[at + 2:at + 4])[0]
        if marker in (0xc0, 0xc1, 0xc2, 0xc9, 0xca):
            height, width = struct.unpack('>HH', data[at + 5:at + 9])
            print(width, height)
            break
        at += 2 + length
PY
}

# peak_bound_mib COMMAND FILE: the most the command may take beside the shown
# picture: the new picture's pixel bytes plus 10 % plus 100 MB, for a turn two
# pictures plus 100 MB; '-' for a file identify cannot size.
peak_bound_mib() {
    local size width height
    size=$(picture_size "$2")
    [[ -n $size ]] || { echo -; return; }
    read -r width height <<<"$size"
    local bytes=$((width * height * 4))
    if [[ $1 == turn ]]; then
        echo $(((2 * bytes + 100000000) >> 20))
    else
        echo $(((bytes + bytes / 10 + 100000000) >> 20))
    fi
}

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$GAZOU_PID/status"; }
hwm_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$GAZOU_PID/status"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
work_dialog() { other_window 'Processing...'; }
dialog_up() { [[ -n $(work_dialog) ]]; }
dialog_gone() { [[ -z $(work_dialog) ]]; }
rss_below() { (($(rss_kib) < $1)); }

clipboard_offers() {
    xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx "$1"
}

# run CASE MODE: one fresh gazou, one command, finished or cancelled.
run() {
    local name=$1 mode=$2 command file mime xclip_pid=''
    case $name in
        open-*) command=open file=$files/${name#open-} ;;
        paste-*) command=paste file=$files/${name#paste-} ;;
        turn-*) command=turn file=$files/${name#turn-} ;;
    esac
    case $file in
        *.png) mime=image/png ;;
        *.bmp) mime=image/bmp ;;
        *.xbm) mime=image/x-xbitmap ;;
        *.ico) mime=image/vnd.microsoft.icon ;;
    esac
    # A trickling owner instead of xclip: 64 bytes of INCR every 800 ms.
    local trickle=''
    [[ $name == paste-trickle-* ]] && trickle=1 file=$files/good.png mime=image/png
    # An Open in an address space limited to 1.5 GiB (or what gazou maps
    # already and 512 MiB more, if that is more).
    local limited=''
    [[ $name == open-limited-* ]] && limited=1 file=$files/${name#open-limited-}
    rm -rf "$WORK/runtime"
    start_gazou
    wait_until "the empty page" empty_page_painted "bench-$name-start"
    local shown=good.jpg
    [[ $command == turn ]] && shown=${file##*/}
    open_picture "$files/$shown"
    if [[ $command == turn ]]; then
        wait_until "the huge picture's Open to show its dialog" dialog_up
        wait_until "the huge picture to open" dialog_gone
    fi
    sleep 2
    if [[ -n $limited ]]; then
        local mapped_kib limit=$((1536 << 20))
        mapped_kib=$(awk '/^VmSize:/ { print $2 }' "/proc/$GAZOU_PID/status")
        ((mapped_kib * 1024 + (512 << 20) > limit)) && limit=$((mapped_kib * 1024 + (512 << 20)))
        prlimit --pid "$GAZOU_PID" --as="$limit"
    fi
    read -r left top out_w out_h < <(fit_rect "$PAGE_W" "$PAGE_H" 640 480)
    rm -f "$WORK/stop"
    "$probe" $((PAGE_X + left + 10)) $((PAGE_Y + top + out_h / 2 - 10)) $((out_w - 20)) 20 "$WORK/stop" \
        >"$WORK/probe.txt" 2>&1 &
    local probe_pid=$!
    if [[ -n $trickle ]]; then
        "$root/tests/e2e/trickle_owner.py" "$mime" "$file" >"$WORK/trickle.txt" 2>&1 &
        xclip_pid=$!
        wait_until "the trickling owner to offer $mime" clipboard_offers "$mime"
    elif [[ $command == paste ]]; then
        xclip -quiet -selection clipboard -t "$mime" -i "$file" >/dev/null 2>&1 &
        xclip_pid=$!
        wait_until "xclip to offer $mime" clipboard_offers "$mime"
    fi
    sleep 1
    local before start dialog_at='' end
    before=$(rss_kib)
    start=$(now_ms)
    case $command in
        open) press "$MAIN_WINDOW" ctrl+o; choose_file_in_dialog "$OPEN_DIALOG_TITLE" "$file"; start=$(now_ms) ;;
        paste) press "$MAIN_WINDOW" ctrl+v ;;
        turn) choose_from_menu alt+e r ;;
    esac
    # The dialog, or a message box; work that shows neither within 20 s
    # ended without a dialog.
    local give_up=$(($(now_ms) + 20000)) bound_mib=''
    bound_mib=$(peak_bound_mib "$command" "$file")
    until dialog_up || [[ -n $(other_window "$GAZOU_TITLE") ]] || (($(now_ms) > give_up)); do sleep 0.02; done
    if dialog_up; then dialog_at=$(($(now_ms) - start)); fi
    local escape_to_gone='-' escape_to_memory='-'
    if [[ $mode == cancel && -n $dialog_at ]]; then
        local dialog escaped
        dialog=$(work_dialog)
        sleep 1
        if timeout 10 xdotool windowfocus --sync "$dialog" 2>/dev/null; then
            escaped=$(now_ms)
            xdotool key Escape
            wait_until "the dialog to close" dialog_gone
            escape_to_gone=$(($(now_ms) - escaped))
            wait_until "the memory to come back" rss_below $((before + 100 * 1024))
            escape_to_memory=$(($(now_ms) - escaped))
        else
            escaped=$(now_ms) escape_to_gone='ended before Escape'
        fi
        end=$escaped
    else
        wait_until "the work to end" dialog_gone
        end=$(now_ms)
    fi
    local after=$(($(rss_kib) - before))
    local message
    message=$(other_window "$GAZOU_TITLE")
    [[ -n $message ]] && message="message box" || message=''
    local peak=$(($(hwm_kib) - before))
    touch "$WORK/stop"
    wait "$probe_pid" || true
    printf '%-34s %-7s dialog %6s ms  escape->gone %5s ms  ->memory %5s ms  run %6s ms  peak +%5s MiB (bound %s)  after %+6d MiB  %s  %s\n' \
        "$name" "$mode" "${dialog_at:--}" "$escape_to_gone" "$escape_to_memory" $((end - start)) $((peak / 1024)) \
        "$bound_mib" $((after / 1024)) "$(cat "$WORK/probe.txt")" "$message"
    [[ -n $xclip_pid ]] && kill "$xclip_pid" 2>/dev/null
    kill "$GAZOU_PID" 2>/dev/null || true
    wait "$GAZOU_PID" 2>/dev/null || true
    GAZOU_PID=''
}

cases=("$@")
((${#cases[@]})) || cases=(open-arith-flat-23170.jpg open-arith-progressive-16000.jpg open-progressive-490-scans.jpg
    turn-arith-flat-23170.jpg paste-grey-23000.png paste-mono-23170.png paste-rgba16-16000x8000.png
    paste-grey-16384-rle.bmp paste-bomb.xbm open-cjpeg-flat-23170-125.jpg open-cjpeg-flat-23170-189.jpg
    open-cjpeg-progressive-16000-206.jpg open-cjpeg-baseline-22000.jpg paste-png-16000x12000-cut.ico
    paste-regression-23170.xbm paste-trickle-64-bytes open-limited-cjpeg-flat-23170-189.jpg)
for name in "${cases[@]}"; do
    run "$name" finish
    run "$name" cancel
done
