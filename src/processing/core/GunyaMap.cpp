#include "processing/core/GunyaMap.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "bitmap/CpuDispatch.h"
#include "processing/core/GunyaRules.h"

namespace gazou {

// The source point in fewer operations.
//
// With h = (W - 1) / 2 and k = (H - 1) / 2 the side positions are v = 1 - x / h
// and u = 1 - y / k, so v h = h - x and u k = k - y in exact arithmetic, and
// GunyaSource's
//   sx = (1 - a) h (1 - m) + x m,  a = (4v - 3u) / 5,
//   sy = (1 - b) k (1 - m) + y m,  b = (3v + 4u) / 5,
// are
//   sx = (ColumnX + RowX) (1 - m) + x m,  ColumnX = (W - 1 + 8x) / 10,  RowX = 3u (W - 1) / 10,
//   sy = (RowY - ColumnY) (1 - m) + y m,  RowY = (H - 1 + 8y) / 10,  ColumnY = 3v (H - 1) / 10.
// Each of the four parts is a quotient of whole numbers below 2^53 (written
// with u and v as quotients, for sides up to 2^20), so it comes with a single
// rounding; per pixel there remain m = max(|u|, |v|), 1 - m, two products and
// a sum for each coordinate, and no division.
//
// Why double may stand in for extended precision. Let e = 2^-53 be double's
// rounding unit; errors are counted in units of e (W - 1). ColumnX lies within
// 0.9, |RowX| within 0.3 and their sum (1 - a) h within 1.2 (as |a| <= 7/5), so
// the rounded sum is off by at most 0.9 + 0.3 + 1.2 = 2.4. m is off by at most
// e (u and v are rounded once and lie within 1), 1 - m by 2e; the product with
// 1 - m is then off by 2.4 + 1.2 * 2 + 1.2 = 6, x m by 1 + 1 = 2, and their sum
// (within W - 1) by 6 + 2 + 1 = 9, plus products of errors far below one unit.
// (A product and a sum fused into one operation only drops a rounding.) The
// same holds for sy with the height. GunyaSource in extended precision is
// within W * 1e-18 of the exact value. For sides up to 2^20 the double value
// is thus within 9 * 2^-33 + 2^-40 < 1.1e-9 of the extended one. Where the
// double value is more than kMargin = 2^-20 (about 1e-6) from every x.5, both
// round to the same integer; the few others are computed again in extended
// precision by GunyaSource itself.
//
// Why every point lies inside the picture. In exact arithmetic sx = h (1 - s)
// with s = (1 - m) a + m v, and |s| <= (1 - m) 7m / 5 + m^2 = (7m - 2m^2) / 5 <= 1
// for m in [0, 1], so sx lies in [0, W - 1]; likewise sy in [0, H - 1]. The
// double and extended values are within 1.1e-9 of it and rounding to nearest
// is monotone, so the rounded points lie inside too. The vector pass still
// checks every point, without a branch, and counts for the row the points
// outside or too near a half; only a row with such points is gone through
// again, and those points are computed in extended precision and checked
// once more. A point outside would keep its pixel, by fetching itself.
namespace {

constexpr double kMargin = 0x1p-20;
constexpr double kUnsureDistance = 0.5 - kMargin;
constexpr int32_t kLargestSafeSide = 1 << 20;
// Adding and subtracting 1.5 * 2^52 rounds any double of magnitude below
// 2^51 to an integer with halves to even, in plain arithmetic that vectorises.
constexpr double kRoundingShift = 0x1.8p52;

// The parts of row y's source points that depend on the row alone.
struct TRowTerms {
    double X = 0;      // RowX
    double Y = 0;      // RowY
    double Ring = 0;   // |u|
    double Index = 0;  // y
};

// Offsets of the row's points from their double values, -1 where a value
// lies too near a half or a rounded point outside the picture; returns how
// many are -1.
GAZOU_AVX512_CLONES int32_t MapRowFast(const double* __restrict columnX, const double* __restrict columnY,
                                     const double* __restrict ring, TRowTerms row, int32_t width, int32_t height,
                                     int32_t* __restrict offsets) {
    const double spanX = static_cast<double>(width - 1);
    const double spanY = static_cast<double>(height - 1);
    const double rowLength = static_cast<double>(width);
    int32_t flagged = 0;
    for (int32_t x = 0; x < width; ++x) {
        const double m = ring[x] > row.Ring ? ring[x] : row.Ring;
        const double inner = 1 - m;
        const double sx = (columnX[x] + row.X) * inner + static_cast<double>(x) * m;
        const double sy = (row.Y - columnY[x]) * inner + row.Index * m;
        const double roundedX = (sx + kRoundingShift) - kRoundingShift;
        const double roundedY = (sy + kRoundingShift) - kRoundingShift;
        const int32_t unsure = static_cast<int32_t>(std::fabs(sx - roundedX) > kUnsureDistance) |
                               static_cast<int32_t>(std::fabs(sy - roundedY) > kUnsureDistance) |
                               static_cast<int32_t>(roundedX < 0) | static_cast<int32_t>(roundedX > spanX) |
                               static_cast<int32_t>(roundedY < 0) | static_cast<int32_t>(roundedY > spanY);
        // Rows are stored bottom-up. The offset is a whole number of
        // magnitude below 2^30, exact in double.
        const auto offset = static_cast<int32_t>((spanY - roundedY) * rowLength + roundedX);
        // -1 when unsure, without a branch.
        offsets[x] = offset | -unsure;
        flagged += unsure;
    }
    return flagged;
}

// The offset of pixel (x, y), rows stored bottom-up; below 2^29 for any picture.
int32_t OffsetOf(int32_t x, int32_t y, int32_t width, int32_t height) { return (height - 1 - y) * width + x; }

int32_t ExactOffset(int32_t x, int32_t y, int32_t width, int32_t height) {
    const TSourcePoint source = GunyaSource(x, y, width, height);
    const bool inside = source.X >= 0 && source.X < width && source.Y >= 0 && source.Y < height;
    return inside ? OffsetOf(source.X, source.Y, width, height) : OffsetOf(x, y, width, height);
}

}  // namespace

TGunyaRowBuilder::TGunyaRowBuilder(int32_t width, int32_t height)
    : Width(width),
      Height(height),
      DoubleIsSafe(width <= kLargestSafeSide && height <= kLargestSafeSide),
      ColumnX(static_cast<size_t>(width)),
      ColumnY(static_cast<size_t>(width)),
      Ring(static_cast<size_t>(width)) {
    const double spanX = static_cast<double>(width - 1);
    const double spanY = static_cast<double>(height - 1);
    for (int32_t x = 0; x < width; ++x) {
        const double column = static_cast<double>(x);
        ColumnX[static_cast<size_t>(x)] = (spanX + 8 * column) / 10;
        ColumnY[static_cast<size_t>(x)] = 3 * (spanX - 2 * column) * spanY / (10 * spanX);
        Ring[static_cast<size_t>(x)] = std::fabs(SidePosition<double>(x, width));
    }
}

void TGunyaRowBuilder::BuildRow(int32_t y, int32_t* offsets) {
    if (!DoubleIsSafe) {
        for (int32_t x = 0; x < Width; ++x) offsets[x] = ExactOffset(x, y, Width, Height);
        return;
    }
    const double spanX = static_cast<double>(Width - 1);
    const double spanY = static_cast<double>(Height - 1);
    const double row = static_cast<double>(y);
    const TRowTerms terms{3 * (spanY - 2 * row) * spanX / (10 * spanY), (spanY + 8 * row) / 10,
                          std::fabs(SidePosition<double>(y, Height)), row};
    if (MapRowFast(ColumnX.data(), ColumnY.data(), Ring.data(), terms, Width, Height, offsets) == 0) return;
    for (int32_t x = 0; x < Width; ++x)
        if (offsets[x] < 0) offsets[x] = ExactOffset(x, y, Width, Height);
}

struct TWholeGunyaMap {
    TWholeGunyaMap(int32_t width, int32_t height)
        : Width(width),
          Height(height),
          Offsets(std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(width) * static_cast<size_t>(height))) {}

    const int32_t Width;
    const int32_t Height;
    const std::unique_ptr<int32_t[]> Offsets;
};

namespace {

// The maps shared by the runs of every thread: the one kept for the next
// run, and the sizes of those being built to be kept. Only one run builds a
// whole map of a size at a time; others of that size build their rows as they
// go. A kept map is let go when a map of another size is begun. So a process
// holds at most one whole map per size being built, or else the one kept.
struct TGunyaMapStore {
    std::mutex Lock;
    std::shared_ptr<const TWholeGunyaMap> Kept;
    std::vector<std::pair<int32_t, int32_t>> Building;
};

TGunyaMapStore& GunyaMapStore() {
    static TGunyaMapStore store;
    return store;
}

// The map kept in store if it has this size, else null; store.Lock held.
std::shared_ptr<const TWholeGunyaMap> KeptMapOf(const TGunyaMapStore& store, int32_t width, int32_t height) {
    if (store.Kept && store.Kept->Width == width && store.Kept->Height == height) return store.Kept;
    return nullptr;
}

// A whole map of this size, or null where the memory for it is refused: then
// the rows are built as they go, as for a map too large to keep, since the
// twist itself needs no more memory than its working copy.
std::shared_ptr<TWholeGunyaMap> TryWholeMap(int32_t width, int32_t height) {
    try {
        return std::make_shared<TWholeGunyaMap>(width, height);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The sources of the row this many rows further down are brought into the
// cache while a row is fetched. A row's sources lie along a slanted curve
// across many rows of the picture, each one cache line of a source row for
// about five pixels; successive rows reuse most of them, but the ones new to
// a row come from memory in an order no hardware prefetcher foresees.
constexpr int32_t kFetchAhead = 4;

}  // namespace

TGunyaMapRows::TGunyaMapRows(int32_t width, int32_t height, int64_t largestKeptMap) : Width(width), Height(height) {
    TGunyaMapStore& store = GunyaMapStore();
    {
        const std::lock_guard lock(store.Lock);
        Kept = KeptMapOf(store, width, height);
    }
    if (!Kept && int64_t{width} * height <= largestKeptMap) {
        // Allocated before the size is entered as being built.
        std::shared_ptr<TWholeGunyaMap> whole = TryWholeMap(width, height);
        const std::lock_guard lock(store.Lock);
        // A run that has just finished may have kept one meanwhile.
        Kept = KeptMapOf(store, width, height);
        const std::pair size{width, height};
        if (whole && !Kept && std::find(store.Building.begin(), store.Building.end(), size) == store.Building.end()) {
            store.Building.push_back(size);
            store.Kept.reset();
            Building = std::move(whole);
        }
    }
    FoundKeptMap = Kept != nullptr;
    if (FoundKeptMap) return;
    Builder.emplace(width, height);
    if (!Building) RecentRows.resize(static_cast<size_t>(kFetchAhead + 1) * static_cast<size_t>(width));
}

TGunyaMapRows::~TGunyaMapRows() {
    // A run stopped before its last row: its map is not kept.
    if (Building) ForgetBuilding(false);
}

void TGunyaMapRows::ForgetBuilding(bool keep) {
    TGunyaMapStore& store = GunyaMapStore();
    const std::lock_guard lock(store.Lock);
    std::erase(store.Building, std::pair{Width, Height});
    if (keep) store.Kept = Building;
    Building.reset();
}

int32_t* TGunyaMapRows::RowStorage(int32_t y) {
    if (Kept) return Kept->Offsets.get() + static_cast<size_t>(y) * static_cast<size_t>(Width);
    if (Building) return Building->Offsets.get() + static_cast<size_t>(y) * static_cast<size_t>(Width);
    return RecentRows.data() + static_cast<size_t>(y % (kFetchAhead + 1)) * static_cast<size_t>(Width);
}

TGunyaMapRow TGunyaMapRows::Row(int32_t y) {
    const int32_t ahead = std::min(y + kFetchAhead, Height - 1);
    if (!Kept) {
        for (; RowsBuilt <= ahead; ++RowsBuilt) Builder->BuildRow(RowsBuilt, RowStorage(RowsBuilt));
        if (Building && RowsBuilt == Height) {
            // Every row is built: keep the map, and hold on to it for the
            // rows still to come, as another thread's map may replace it in
            // the store at once.
            Kept = Building;
            ForgetBuilding(true);
        }
    }
    return {RowStorage(y), RowStorage(ahead)};
}

// Four pixels per prefetch: about one per cache line of sources.
void FetchRowScalar(const uint32_t* __restrict source, TGunyaMapRow row, uint32_t* __restrict out, int32_t width) {
    const int32_t* __restrict offsets = row.Offsets;
    int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        __builtin_prefetch(source + row.Ahead[x]);
        for (int32_t i = x; i < x + 4; ++i) out[i] = source[offsets[i]];
    }
    for (; x < width; ++x) out[x] = source[offsets[x]];
}

// Eight words per gather and prefetch. Without the prefetch, the gather waits
// on its slowest word far more than separate loads do, and is slower than them.
__attribute__((target("avx2"))) void FetchRowAvx2(const uint32_t* source, TGunyaMapRow row, uint32_t* out,
                                                  int32_t width) {
    const auto* words = reinterpret_cast<const int*>(source);
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        __builtin_prefetch(source + row.Ahead[x]);
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.Offsets + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_i32gather_epi32(words, at, 4));
    }
    for (; x < width; ++x) out[x] = source[row.Offsets[x]];
}

void FetchRow(const uint32_t* source, TGunyaMapRow row, uint32_t* out, int32_t width) {
    if (UseAvx2())
        FetchRowAvx2(source, row, out, width);
    else
        FetchRowScalar(source, row, out, width);
}

int32_t LowestOffsetScalar(const int32_t* offsets, int32_t width) {
    return *std::min_element(offsets, offsets + width);
}

__attribute__((target("avx2"))) int32_t LowestOffsetAvx2(const int32_t* offsets, int32_t width) {
    int32_t x = 0;
    int32_t lowest = offsets[0];
    if (width >= 8) {
        __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets));
        for (x = 8; x + 8 <= width; x += 8)
            eight = _mm256_min_epi32(eight, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + x)));
        alignas(32) int32_t lanes[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), eight);
        lowest = *std::min_element(lanes, lanes + 8);
    }
    for (; x < width; ++x) lowest = std::min(lowest, offsets[x]);
    return lowest;
}

int32_t LowestOffset(const int32_t* offsets, int32_t width) {
    return UseAvx2() ? LowestOffsetAvx2(offsets, width) : LowestOffsetScalar(offsets, width);
}

}  // namespace gazou
