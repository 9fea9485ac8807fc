#include "document/core/PngRows.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace gazou {
namespace {

// Where libpng reads the file from. A file whose last chunk lacks its four
// CRC bytes still ends well: they are taken as IEND's, whose CRC never
// varies, as other readers of such files do.
struct TPngInput {
    const uint8_t* Bytes = nullptr;
    size_t Size = 0;
    size_t Position = 0;
    bool ReadingEnd = false;
};

constexpr uint8_t kIendCrc[4] = {0xAE, 0x42, 0x60, 0x82};

// libpng's callbacks are called from C and leave through png_error's
// longjmp: they own nothing with a destructor.
void ReadInput(png_structp png, png_bytep out, size_t length) {
    auto* input = static_cast<TPngInput*>(png_get_io_ptr(png));
    const size_t left = input->Size - input->Position;
    if (input->ReadingEnd && left < 4 && length == 4) {
        std::memcpy(out, kIendCrc, 4);
        input->Position = input->Size;
        return;
    }
    if (length > left) png_error(png, "Read Error");
    std::memcpy(out, input->Bytes + input->Position, length);
    input->Position += length;
}

[[noreturn]] void RaiseError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void IgnoreWarning(png_structp, png_const_charp) {}

// What the layout needs to know of the file, and what it settles.
struct TPngChoice {
    TPngRowLayout Layout = TPngRowLayout::Rgb32;
    std::array<uint32_t, 256> Colours{};
};

uint32_t Argb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
    return alpha << 24 | red << 16 | green << 8 | blue;
}

// Grey pictures below 8 bits, and 8-bit ones with a transparent grey, as
// indexes into a table of evenly spaced greys; the transparent grey, if
// any, becomes transparent.
void ChooseGreyIndexes(png_structp png, png_infop info, int depth, TPngChoice& choice) {
    png_set_packing(png);
    const int count = 1 << depth;
    for (int i = 0; i < count; ++i) {
        const auto grey = static_cast<uint32_t>(i * 255 / (count - 1));
        choice.Colours[i] = Argb(0xFF, grey, grey, grey);
    }
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    if (png_get_tRNS(png, info, &alphas, &alphaCount, &transparent) && transparent != nullptr &&
        transparent->gray < count)
        choice.Colours[transparent->gray] = 0;
    choice.Layout = TPngRowLayout::Indexed8;
}

// Palette pictures as indexes into the palette with its alphas. Indexes past
// the palette take index 0's colour; in a one-bit picture with a palette of
// one colour, index 1 is white, as in a black and white picture.
void ChoosePaletteIndexes(png_structp png, png_infop info, int depth, png_colorp palette, int paletteSize,
                          TPngChoice& choice) {
    png_set_packing(png);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    if (!png_get_tRNS(png, info, &alphas, &alphaCount, &transparent) || alphas == nullptr) alphaCount = 0;
    const int entries = depth == 1 ? std::min(paletteSize, 2) : paletteSize;
    for (int i = 0; i < entries; ++i) {
        const uint32_t alpha = i < alphaCount ? alphas[i] : 0xFF;
        choice.Colours[i] = Argb(alpha, palette[i].red, palette[i].green, palette[i].blue);
    }
    for (int i = entries; i < 256; ++i) choice.Colours[i] = depth == 1 ? Argb(0xFF, 255, 255, 255) : choice.Colours[0];
    choice.Layout = TPngRowLayout::Indexed8;
}

// Sets libpng's transformations for the layout of the picture in info.
void ChooseLayout(png_structp png, png_infop info, TPngChoice& choice) {
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool hasTransparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (colourType == PNG_COLOR_TYPE_GRAY) {
        if (depth == 16 && !hasTransparent) {
            png_set_swap(png);
            choice.Layout = TPngRowLayout::Grey16;
        } else if (depth == 16) {
            png_set_expand(png);
            png_set_gray_to_rgb(png);
            png_set_swap(png);
            choice.Layout = TPngRowLayout::Rgba64;
        } else if (depth == 8 && !hasTransparent) {
            choice.Layout = TPngRowLayout::Grey8;
        } else {
            ChooseGreyIndexes(png, info, depth, choice);
        }
    } else if (colourType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &palette, &paletteSize) &&
               paletteSize <= 256) {
        ChoosePaletteIndexes(png, info, depth, palette, paletteSize, choice);
    } else if (depth == 16) {
        // A transparent colour becomes an alpha channel: left as it is, the
        // rows would hold three samples a pixel, not four.
        if (hasTransparent) png_set_tRNS_to_alpha(png);
        const bool opaque = !hasAlpha && !hasTransparent;
        if (opaque) png_set_filler(png, 0xFFFF, PNG_FILLER_AFTER);
        if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
        png_set_swap(png);
        choice.Layout = opaque ? TPngRowLayout::Rgbx64 : TPngRowLayout::Rgba64;
    } else {
        png_set_expand(png);
        if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        const bool opaque = !hasAlpha && !hasTransparent;
        if (opaque) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(png);
        choice.Layout = opaque ? TPngRowLayout::Rgb32 : TPngRowLayout::Argb32;
    }
}

// The only frames that libpng's longjmp lands in. Each calls into libpng
// and returns false when it raised an error; they own nothing with a
// destructor, and between them and libpng there is only C and the callbacks
// above, so the jump skips no destructor.
bool ReadInfoGuarded(png_structp png, png_infop info, TPngChoice* choice) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_info(png, info);
    ChooseLayout(png, info, *choice);
    png_read_update_info(png, info);
    return true;
}

bool ReadRowGuarded(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_row(png, row, nullptr);
    return true;
}

bool ReadEndGuarded(png_structp png, png_infop endInfo) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_end(png, endInfo);
    return true;
}

std::vector<TPngPass> PassesOf(int32_t width, int32_t height, bool interlaced) {
    if (!interlaced) return {{0, 0, 1, 1, width, height}};
    std::vector<TPngPass> passes;
    for (int pass = 0; pass < 7; ++pass) {
        const TPngPass p{static_cast<int32_t>(PNG_PASS_START_COL(pass)),
                         static_cast<int32_t>(PNG_PASS_START_ROW(pass)),
                         static_cast<int32_t>(PNG_PASS_COL_OFFSET(pass)),
                         static_cast<int32_t>(PNG_PASS_ROW_OFFSET(pass)),
                         static_cast<int32_t>(PNG_PASS_COLS(static_cast<png_uint_32>(width), pass)),
                         static_cast<int32_t>(PNG_PASS_ROWS(static_cast<png_uint_32>(height), pass))};
        // libpng skips the passes that hold no pixel of a small picture.
        if (p.Columns > 0 && p.Rows > 0) passes.push_back(p);
    }
    return passes;
}

}  // namespace

int BytesPerPixel(TPngRowLayout layout) {
    switch (layout) {
        case TPngRowLayout::Indexed8:
        case TPngRowLayout::Grey8:
            return 1;
        case TPngRowLayout::Grey16:
            return 2;
        case TPngRowLayout::Rgb32:
        case TPngRowLayout::Argb32:
            return 4;
        case TPngRowLayout::Rgbx64:
        case TPngRowLayout::Rgba64:
            return 8;
    }
    return 8;
}

struct TPngRows::TState {
    TPngInput Input;
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    png_infop EndInfo = nullptr;
    TPngChoice Choice;
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<TPngPass> Passes;
    bool Broken = false;

    ~TState() { png_destroy_read_struct(&Png, &Info, &EndInfo); }
};

TPngRows::TPngRows(std::span<const uint8_t> bytes) : State(std::make_unique<TState>()) {
    State->Input = {bytes.data(), bytes.size(), 0, false};
    State->Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, RaiseError, IgnoreWarning);
    if (State->Png != nullptr) {
        State->Info = png_create_info_struct(State->Png);
        State->EndInfo = png_create_info_struct(State->Png);
    }
    if (State->Info == nullptr || State->EndInfo == nullptr) {
        State->Broken = true;
        return;
    }
    // Some encoders write a compressed stream whose window is larger than it
    // says; libpng reads such files when allowed to use the larger window.
    png_set_option(State->Png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
    png_set_read_fn(State->Png, &State->Input, ReadInput);
}

TPngRows::~TPngRows() = default;

bool TPngRows::ReadHeader() {
    if (State->Broken || !ReadInfoGuarded(State->Png, State->Info, &State->Choice)) {
        State->Broken = true;
        return false;
    }
    State->Width = static_cast<int32_t>(png_get_image_width(State->Png, State->Info));
    State->Height = static_cast<int32_t>(png_get_image_height(State->Png, State->Info));
    State->Passes = PassesOf(State->Width, State->Height,
                             png_get_interlace_type(State->Png, State->Info) == PNG_INTERLACE_ADAM7);
    return true;
}

int32_t TPngRows::Width() const { return State->Width; }
int32_t TPngRows::Height() const { return State->Height; }
TPngRowLayout TPngRows::Layout() const { return State->Choice.Layout; }
const std::array<uint32_t, 256>& TPngRows::Colours() const { return State->Choice.Colours; }
const std::vector<TPngPass>& TPngRows::Passes() const { return State->Passes; }

size_t TPngRows::RowBytes() const {
    return static_cast<size_t>(State->Width) * static_cast<size_t>(BytesPerPixel(State->Choice.Layout));
}

bool TPngRows::ReadRow(uint8_t* row) {
    if (State->Broken || !ReadRowGuarded(State->Png, row)) {
        State->Broken = true;
        return false;
    }
    return true;
}

bool TPngRows::ReadEnd() {
    State->Input.ReadingEnd = true;
    if (State->Broken || !ReadEndGuarded(State->Png, State->EndInfo)) {
        State->Broken = true;
        return false;
    }
    return true;
}

}  // namespace gazou
