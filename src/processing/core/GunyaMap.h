#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace gazou {

// Gunya's source points of a width x height picture, one row at a time, as
// offsets among the picture's pixel words (rows stored bottom-up): pixel x of
// row y fetches word offsets[x] of the picture as it was. Computed in double
// and rounded exactly as the extended-precision GunyaSource rounds them; every
// offset lies inside the picture.
class TGunyaRowBuilder {
public:
    // width and height of at least 2.
    TGunyaRowBuilder(int32_t width, int32_t height);

    // Writes the width offsets of row y.
    void BuildRow(int32_t y, int32_t* offsets);

private:
    int32_t Width;
    int32_t Height;
    bool DoubleIsSafe;
    // The parts of a source point that depend on its column alone.
    std::vector<double> ColumnX;  // (W - 1 + 8x) / 10
    std::vector<double> ColumnY;  // 3 v (H - 1) / 10
    std::vector<double> Ring;     // |v|
};

// A whole map, every row built.
struct TWholeGunyaMap;

// One row of the map: the offsets of its pixels' sources, and those of a row
// a few further down, whose sources a fetch asks the processor to bring into
// its cache early.
struct TGunyaMapRow {
    const int32_t* Offsets = nullptr;
    const int32_t* Ahead = nullptr;
};

// One run's rows of the map. The map of the last run that built every row is
// kept, unless it is too large or its memory was refused, and serves later
// runs of the same size; otherwise rows are built as they are asked for (a
// few ahead). Only one map is kept, and while one run builds a map to keep,
// other runs of its size build theirs row by row and keep nothing. Runs on
// several threads at once share the kept map safely.
class TGunyaMapRows {
public:
    // width and height of at least 2; the map is kept only if it has at most
    // largestKeptMap pixels.
    TGunyaMapRows(int32_t width, int32_t height, int64_t largestKeptMap = kLargestKeptMap);
    ~TGunyaMapRows();
    TGunyaMapRows(const TGunyaMapRows&) = delete;
    TGunyaMapRows& operator=(const TGunyaMapRows&) = delete;

    // Rows are asked for in order 0, 1, 2, ...; the pointers are valid until
    // the next call.
    TGunyaMapRow Row(int32_t y);

    // Whether the map kept from an earlier run serves this one; for the
    // tests, which check what is kept.
    bool UsesKeptMap() const { return FoundKeptMap; }

    // The largest picture whose map is kept: 128 MiB of offsets, about the
    // pixels of a 7680 x 4320 screen.
    static constexpr int64_t kLargestKeptMap = int64_t{1} << 25;

private:
    // Where row y's offsets are, or will be once built.
    int32_t* RowStorage(int32_t y);
    // Takes this run's size off the sizes being built, and keeps its map if keep.
    void ForgetBuilding(bool keep);

    int32_t Width;
    int32_t Height;
    // The whole map rows are read from: the one found kept, or this run's
    // own once its last row is built.
    std::shared_ptr<const TWholeGunyaMap> Kept;
    std::optional<TGunyaRowBuilder> Builder;
    std::shared_ptr<TWholeGunyaMap> Building;  // a whole map to keep, or null
    std::vector<int32_t> RecentRows;           // the last rows built, when nothing will be kept
    int32_t RowsBuilt = 0;
    bool FoundKeptMap = false;
};

// Fetches one row: out[x] = source[row.Offsets[x]] for x < width, without a
// check. The variants move the same words with the instructions of their
// name; the caller of the AVX2 one checks that the processor has it.
void FetchRowScalar(const uint32_t* source, TGunyaMapRow row, uint32_t* out, int32_t width);
void FetchRowAvx2(const uint32_t* source, TGunyaMapRow row, uint32_t* out, int32_t width);
// The fastest variant the processor runs.
void FetchRow(const uint32_t* source, TGunyaMapRow row, uint32_t* out, int32_t width);

// The smallest of the width (at least 1) offsets of a row, with the
// instructions of the variant's name; LowestOffset runs the fastest.
int32_t LowestOffsetScalar(const int32_t* offsets, int32_t width);
int32_t LowestOffsetAvx2(const int32_t* offsets, int32_t width);
int32_t LowestOffset(const int32_t* offsets, int32_t width);

}  // namespace gazou
