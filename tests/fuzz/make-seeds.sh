#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets into tests/fuzz/seeds/: small
# real JPEG files of every kind the loader meets (made with libjpeg-turbo's
# cjpeg and jpegtran, CMYK with ImageMagick), and the same picture in every
# clipboard format, each behind the byte that picks its format.
# The files are kept in the tree; run this only to make them again.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/install-deps.sh libjpeg-turbo-progs imagemagick python3
jpeg=tests/fuzz/seeds/jpeg
clipboard=tests/fuzz/seeds/clipboard
rm -rf "$jpeg" "$clipboard"
mkdir -p "$jpeg" "$clipboard"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A picture with edges and gradients in odd sizes, so that partial blocks and
# MCUs occur.
convert -size 37x23 gradient:'#e08040-#3050c0' -fill '#40c060' -draw 'rectangle 4,4 17,12' \
    -fill '#f0e020' -draw 'circle 27,15 32,15' "$work/small.ppm"
convert "$work/small.ppm" -resize 64x40! "$work/wide.ppm"

cjpeg -outfile "$jpeg/baseline-420.jpg" "$work/small.ppm"
cjpeg -optimize -outfile "$jpeg/baseline-optimised.jpg" "$work/small.ppm"
cjpeg -quality 100 -sample 1x1 -outfile "$jpeg/baseline-444-q100.jpg" "$work/small.ppm"
cjpeg -quality 5 -outfile "$jpeg/baseline-q5.jpg" "$work/small.ppm"
cjpeg -sample 2x1 -outfile "$jpeg/baseline-422.jpg" "$work/small.ppm"
cjpeg -sample 1x2 -outfile "$jpeg/baseline-440.jpg" "$work/small.ppm"
cjpeg -sample 4x1 -outfile "$jpeg/baseline-411.jpg" "$work/wide.ppm"
cjpeg -sample 1x2,2x1,1x1 -outfile "$jpeg/baseline-odd-sampling.jpg" "$work/small.ppm"
cjpeg -grayscale -outfile "$jpeg/grey.jpg" "$work/small.ppm"
cjpeg -restart 1 -outfile "$jpeg/restart-every-row.jpg" "$work/wide.ppm"
cjpeg -restart 3B -outfile "$jpeg/restart-every-3-blocks.jpg" "$work/small.ppm"
cjpeg -dct float -outfile "$jpeg/float-dct.jpg" "$work/small.ppm"
cjpeg -progressive -outfile "$jpeg/progressive-420.jpg" "$work/small.ppm"
cjpeg -progressive -grayscale -outfile "$jpeg/progressive-grey.jpg" "$work/small.ppm"
cjpeg -progressive -sample 1x1 -restart 1 -outfile "$jpeg/progressive-444-restart.jpg" "$work/wide.ppm"
cjpeg -arithmetic -outfile "$jpeg/arithmetic.jpg" "$work/small.ppm"
cjpeg -arithmetic -progressive -outfile "$jpeg/arithmetic-progressive.jpg" "$work/small.ppm"
cjpeg -arithmetic -grayscale -restart 1 -outfile "$jpeg/arithmetic-grey-restart.jpg" "$work/wide.ppm"
cjpeg -rgb -outfile "$jpeg/rgb-components.jpg" "$work/small.ppm"
# Flat pictures: the arithmetic coder's probabilities settle, and its data
# ends in the zero bytes that the encoder leaves out and the decoder supplies.
convert -size 96x64 xc:'#70a0c0' "$work/flat.ppm"
cjpeg -arithmetic -grayscale -outfile "$jpeg/arithmetic-flat-grey.jpg" "$work/flat.ppm"
cjpeg -arithmetic -progressive -outfile "$jpeg/arithmetic-flat-progressive.jpg" "$work/flat.ppm"

# Successive approximation down to the last bit, DC and AC, as a script.
cat >"$work/scans.txt" <<'SCANS'
0,1,2: 0-0, 0, 2;
0: 1-9, 0, 2;
2: 1-63, 0, 1;
1: 1-63, 0, 1;
0: 10-63, 0, 2;
0: 1-63, 2, 1;
0,1,2: 0-0, 2, 1;
0,1,2: 0-0, 1, 0;
2: 1-63, 1, 0;
1: 1-63, 1, 0;
0: 1-63, 1, 0;
SCANS
jpegtran -scans "$work/scans.txt" -outfile "$jpeg/progressive-successive-approximation.jpg" "$jpeg/baseline-444-q100.jpg"
jpegtran -grayscale -progressive -outfile "$jpeg/jpegtran-grey-progressive.jpg" "$jpeg/baseline-420.jpg"
jpegtran -copy none -rotate 90 -outfile "$jpeg/jpegtran-rotated.jpg" "$jpeg/baseline-422.jpg"

convert "$work/small.ppm" -colorspace CMYK -quality 90 "$jpeg/cmyk.jpg"
convert "$work/small.ppm" -colorspace CMYK -interlace JPEG -quality 90 "$jpeg/cmyk-progressive.jpg"

# EXIF orientation tags, big- and little-endian, in front of a baseline file.
python3 - "$jpeg/baseline-422.jpg" "$jpeg" <<'PYTHON'
import struct, sys
source, folder = open(sys.argv[1], "rb").read(), sys.argv[2]
def tagged(order, orientation):
    fmt = ">" if order == b"MM" else "<"
    tiff = order + struct.pack(fmt + "HI", 42, 8) + struct.pack(fmt + "H", 1)
    tiff += struct.pack(fmt + "HHI", 0x0112, 3, 1) + struct.pack(fmt + "HH", orientation, 0) + struct.pack(fmt + "I", 0)
    payload = b"Exif\0\0" + tiff
    return source[:2] + b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload + source[2:]
open(folder + "/exif-orientation-6-big-endian.jpg", "wb").write(tagged(b"MM", 6))
open(folder + "/exif-orientation-5-little-endian.jpg", "wb").write(tagged(b"II", 5))
PYTHON

# Clipboard: the first byte picks the format, as in ClipboardPictureFuzz.cpp.
index=0
for kind in png bmp jpg gif ico ppm xpm xbm; do
    convert "$work/small.ppm" "$work/picture.$kind"
    { printf "\\x$(printf %02x $index)"; cat "$work/picture.$kind"; } >"$clipboard/$kind"
    index=$((index + 1))
done
# Transparent parts become black: a PNG with an alpha channel.
convert -size 20x12 xc:none -fill '#ff000080' -draw 'rectangle 2,2 12,8' "$work/alpha.png"
{ printf '\x00'; cat "$work/alpha.png"; } >"$clipboard/png-alpha"
# The PNG reader's other layouts: interlaced, 16-bit with and without alpha,
# palette with transparent entries, grey at 16 bits and below 8.
convert "$work/alpha.png" -interlace PNG "$work/png-interlaced-alpha.png"
convert "$work/small.ppm" -depth 16 "PNG48:$work/png-rgb16.png"
convert "$work/alpha.png" -depth 16 -interlace PNG "PNG64:$work/png-rgba16-interlaced.png"
convert "$work/alpha.png" -colors 8 "PNG8:$work/png-palette-transparent.png"
convert "$work/small.ppm" -colorspace gray -depth 16 "$work/png-grey16.png"
convert "$work/small.ppm" -colorspace gray -colors 4 -depth 2 "$work/png-grey2.png"
for kind in png-interlaced-alpha png-rgb16 png-rgba16-interlaced png-palette-transparent png-grey16 png-grey2; do
    { printf '\x00'; cat "$work/$kind.png"; } >"$clipboard/$kind"
done

# The BMP reader's codings and headers: RLE8, RLE4 (with a literal run and a
# move), 1 bit, 16-bit bit fields in a Windows 5 header, 32-bit with alpha,
# the OS/2 core header, 24 bits top-down.
convert "$work/small.ppm" -colors 200 -compress RLE "BMP3:$work/bmp-rle8.bmp"
convert "$work/small.ppm" -colors 12 "BMP3:$work/bmp-4bit.bmp"
convert "$work/small.ppm" -monochrome "BMP3:$work/bmp-1bit.bmp"
convert "$work/small.ppm" -define bmp:subtype=RGB565 "BMP:$work/bmp-565.bmp"
convert "$work/alpha.png" "BMP:$work/bmp-alpha.bmp"
convert "$work/small.ppm" "BMP2:$work/bmp-core-header.bmp"
convert "$work/small.ppm" "BMP3:$work/bmp-24bit.bmp"
python3 - "$work" <<'PYTHON'
import struct, sys
work = sys.argv[1]
def rows(bmp, bits):
    offset, (width, height) = struct.unpack("<I", bmp[10:14])[0], struct.unpack("<ii", bmp[18:26])
    stride = (width * bits + 31) // 32 * 4
    return width, height, offset, [bmp[offset + y * stride:offset + (y + 1) * stride] for y in range(height)]
def with_pixels(bmp, offset, height, compression, pixels):
    header = bytearray(bmp[:offset])
    header[2:6] = struct.pack("<I", offset + len(pixels))
    header[22:26] = struct.pack("<i", height)
    header[30:38] = struct.pack("<II", compression, len(pixels))
    return bytes(header) + pixels
four = open(work + "/bmp-4bit.bmp", "rb").read()
width, height, offset, lines = rows(four, 4)
codes = bytearray()
for y, line in enumerate(lines):
    if y == height - 1:
        codes += bytes([0, 2, 3, 0])
    packed = line[:(width + 1) // 2]
    codes += bytes([0, width]) + packed + (b"\0" if len(packed) % 2 else b"") + bytes([0, 0])
codes += bytes([0, 1])
open(work + "/bmp-rle4.bmp", "wb").write(with_pixels(four, offset, height, 2, bytes(codes)))
plain = open(work + "/bmp-24bit.bmp", "rb").read()
width, height, offset, lines = rows(plain, 24)
open(work + "/bmp-top-down.bmp", "wb").write(with_pixels(plain, offset, -height, 0, b"".join(reversed(lines))))
PYTHON
for kind in bmp-rle8 bmp-rle4 bmp-1bit bmp-565 bmp-alpha bmp-core-header bmp-top-down; do
    { printf '\x01'; cat "$work/$kind.bmp"; } >"$clipboard/$kind"
done

# Pictures claiming more than they hold, as regression inputs of the clipboard.
regressions=tests/fuzz/regressions/clipboard
rm -rf "$regressions"
mkdir -p "$regressions"
python3 - "$work/picture.png" "$work/picture.bmp" "$regressions" <<'PYTHON'
import struct, sys, zlib
png, bmp, folder = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), sys.argv[3]
def with_size(width, height):
    ihdr = b"IHDR" + struct.pack(">II", width, height) + png[24:29]
    return png[:12] + ihdr + struct.pack(">I", zlib.crc32(ihdr)) + png[33:]
open(folder + "/png-claiming-30000x30000", "wb").write(b"\x00" + with_size(30000, 30000))
open(folder + "/png-claiming-65535x1", "wb").write(b"\x00" + with_size(65535, 1))
open(folder + "/bmp-claiming-60000x60000", "wb").write(b"\x01" + bmp[:18] + struct.pack("<ii", 60000, 60000) + bmp[26:])
PYTHON

ls -l "$jpeg" "$clipboard" "$regressions"
