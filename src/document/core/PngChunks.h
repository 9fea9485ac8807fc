#pragma once

#include <cstdint>
#include <span>

namespace gazou {

// Whether bytes, read as a PNG file, could honestly need the memory its
// chunks claim. libpng takes a buffer of a chunk's whole declared length
// before it reads the chunk's data (all chunks but IDAT), so a few hundred
// bytes that claim a 2 GB text chunk would cost gigabytes before the reader
// fails. False when a chunk other than IDAT claims more bytes than follow
// it; true for everything else, also bytes that are no PNG at all and a PNG
// cut short in its pixel data, which the reader handles as before.
bool PngChunksFitTheirBytes(std::span<const uint8_t> bytes);

}  // namespace gazou
