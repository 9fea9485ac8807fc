/*
 * Checks the rules for dragging a cut-out frame: which corner or move a press picks, which cursor
 * hovering and dragging show, and where one drag step puts the rectangle. Hit tests work in pixels
 * of the displayed frame, while the rectangle uses picture coordinates from -1 to 1 on both axes.
 * A press yields a mode, and that mode then selects the drag cursor and the edges a step moves.
 * Steps are worked out from the rectangle at the press, not from the previous step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "view/core/CutOutDrag.h"
#include "unit/ValuePrinters.h"

namespace gazou {
namespace {

struct PointCase {
    int32_t x;
    int32_t y;
};

::testing::Message At(int32_t x, int32_t y, int32_t width, int32_t height) {
    return ::testing::Message() << "(" << x << ", " << y << ") on " << width << "x" << height;
}

// The corner zones are 8 pixels deep on both axes. On a side of 391 they take 0 to 7 and 383 to
// 390, so (383, 7) is top-right while (382, 382) moves. Both coordinates must lie in the zone: (7,
// 8) moves, and so does the middle of an edge.
TEST(CutOutHitZones, PressPicksCornerOrMove) {
    const struct {
        PointCase point;
        int32_t expected;
    } cases[] = {
        {{3, 3}, dmTopLeft},      {{0, 0}, dmTopLeft},       {{390, 0}, dmTopRight},
        {{383, 7}, dmTopRight},   {{383, 383}, dmBottomRight}, {{390, 390}, dmBottomRight},
        {{7, 383}, dmBottomLeft}, {{0, 390}, dmBottomLeft},  {{8, 8}, dmMove},
        {{20, 20}, dmMove},       {{382, 382}, dmMove},      {{7, 8}, dmMove},
        {{195, 0}, dmMove},       {{390, 195}, dmMove},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(At(c.point.x, c.point.y, 391, 391));
        EXPECT_EQ(PressDragMode(c.point.x, c.point.y, 391, 391), c.expected);
    }
}

// Opposite corners share a diagonal cursor. Outside the corners hover shows the default cursor,
// although a press there starts a move.
TEST(CutOutHitZones, HoverShowsCornerCursors) {
    const struct {
        PointCase point;
        TCursorShape expected;
    } cases[] = {
        {{0, 0}, TCursorShape::SizeNWSE},     {{7, 7}, TCursorShape::SizeNWSE},
        {{0, 390}, TCursorShape::SizeNESW},   {{7, 383}, TCursorShape::SizeNESW},
        {{383, 383}, TCursorShape::SizeNWSE}, {{390, 390}, TCursorShape::SizeNWSE},
        {{390, 0}, TCursorShape::SizeNESW},   {{383, 7}, TCursorShape::SizeNESW},
        {{382, 382}, TCursorShape::Default},  {{8, 8}, TCursorShape::Default},
        {{20, 20}, TCursorShape::Default},    {{0, 8}, TCursorShape::Default},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(At(c.point.x, c.point.y, 391, 391));
        EXPECT_EQ(HoverCursor(c.point.x, c.point.y, 391, 391), c.expected);
    }
}

// On a frame under 16 pixels wide or high the corner zones overlap, and hover
// and press test the corners in different orders.
TEST(CutOutHitZones, HoverAndPressOrdersDifferWhereZonesOverlap) {
    // At (390, 6) on 391x12 the point lies in both right-hand zones, as 6 is below 8 and also at
    // least 12 - 8 = 4. Hover then takes bottom-right and press takes top-right. At (6, 390) on
    // 12x391 hover takes bottom-left and press bottom-right. Top-left wins in both where it takes
    // part.
    const struct {
        int32_t width;
        int32_t height;
        PointCase point;
        TCursorShape hover;
        int32_t press;
    } cases[] = {
        {391, 12, {390, 6}, TCursorShape::SizeNWSE, dmTopRight},
        {12, 391, {6, 390}, TCursorShape::SizeNESW, dmBottomRight},
        {391, 12, {0, 6}, TCursorShape::SizeNWSE, dmTopLeft},
        {12, 12, {6, 6}, TCursorShape::SizeNWSE, dmTopLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(At(c.point.x, c.point.y, c.width, c.height));
        EXPECT_EQ(HoverCursor(c.point.x, c.point.y, c.width, c.height), c.hover);
        EXPECT_EQ(PressDragMode(c.point.x, c.point.y, c.width, c.height), c.press);
    }
}

// Values that are no drag mode, such as 2 and -22, must fall back to the default cursor just as
// dmNone does.
TEST(CutOutHitZones, DragCursorFollowsMode) {
    const struct {
        int32_t mode;
        TCursorShape expected;
    } cases[] = {
        {dmMove, TCursorShape::SizeAll},       {dmTopLeft, TCursorShape::SizeNWSE},
        {dmTopRight, TCursorShape::SizeNESW},  {dmBottomRight, TCursorShape::SizeNWSE},
        {dmBottomLeft, TCursorShape::SizeNESW}, {dmNone, TCursorShape::Default},
        {2, TCursorShape::Default},            {-22, TCursorShape::Default},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(DragCursor(c.mode), c.expected);
    }
}

// Left, top, right and bottom. Each axis spans 2 in all, so this covers the middle half of the
// width and of the height, with 0.5 free on every side.
constexpr TCutOutRect kMiddleHalf{-0.5L, -0.5L, 0.5L, 0.5L};

// dx and dy are the pointer's travel in pixels since the press, and dw and dh the displayed size
// in pixels. Travel becomes picture coordinates as 2 * dx / dw, so 100 pixels on a display of 400
// are 0.5.
struct StepCase {
    const char* name;
    int32_t mode;
    TCutOutRect start;
    int32_t dx;
    int32_t dy;
    int32_t dw;
    int32_t dh;
    TCutOutRect expected;
};

// Takes a half-open range so that tables of any length can share it. The comparison has no
// tolerance: the rows on a 400 pixel display give exact halves and quarters, and those on 391 end
// at a limit.
void ExpectSteps(const StepCase* begin, const StepCase* end) {
    for (const StepCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        EXPECT_EQ(DragStep(c->mode, c->start, c->dx, c->dy, c->dw, c->dh), c->expected);
    }
}

// A move cuts the travel itself rather than the edges one by one, which would shrink the
// rectangle. With the right edge at 0.5 only 0.5 is left before 1, so both left and right shift by
// 0.5. The whole picture has no room at all and stays put.
TEST(DragStep, MoveKeepsSizeAndStopsAtEdges) {
    const StepCase cases[] = {
        // ndx = 1.5345... is cut to 0.5.
        {"300 px right", dmMove, kMiddleHalf, 300, 0, 391, 391, {0, -0.5L, 1, 0.5L}},
        {"inside the picture", dmMove, kMiddleHalf, -50, 100, 400, 400, {-0.75L, 0, 0.25L, 1}},
        {"far left and down", dmMove, kMiddleHalf, -1000, 1000, 400, 400, {-1, 0, 0, 1}},
        {"far up", dmMove, kMiddleHalf, 0, -5000, 391, 391, {-0.5L, -1, 0.5L, 0}},
        {"whole picture right and up", dmMove, kWholePicture, 300, -300, 391, 391, kWholePicture},
        {"whole picture left and down", dmMove, kWholePicture, -1, 1, 391, 391, kWholePicture},
        {"whole picture far away", dmMove, kWholePicture, 100000, 100000, 391, 391, kWholePicture},
    };
    ExpectSteps(std::begin(cases), std::end(cases));
}

// Only the two edges meeting at the dragged corner move. For the first row the travel is 0.5 and
// -1: left goes from -0.5 to 0, and top would reach -1.5 but stops at -1.
TEST(DragStep, CornerFollowsPointerWithinPicture) {
    const StepCase cases[] = {
        {"top-left inward", dmTopLeft, kMiddleHalf, 100, -200, 400, 400, {0, -1, 0.5L, 0.5L}},
        {"top-right outward", dmTopRight, kMiddleHalf, 100, -100, 400, 400, {-0.5L, -1, 1, 0.5L}},
        {"bottom-right", dmBottomRight, kMiddleHalf, 50, 100, 400, 400, {-0.5L, -0.5L, 0.75L, 1}},
        {"bottom-left", dmBottomLeft, kMiddleHalf, -100, -50, 400, 400, {-1, -0.5L, 0.5L, 0.25L}},
    };
    ExpectSteps(std::begin(cases), std::end(cases));
}

// Unlike a move, a corner drag past the picture clamps just its own two edges, and the opposite
// two keep their start values.
TEST(DragStep, CornerStopsAtPictureEdges) {
    const StepCase cases[] = {
        {"bottom-right far outside", dmBottomRight, kMiddleHalf, 100000, 100000, 391, 391,
         {-0.5L, -0.5L, 1, 1}},
        {"top-left far outside", dmTopLeft, kMiddleHalf, -100000, -100000, 391, 391,
         {-1, -1, 0.5L, 0.5L}},
        {"top-right far outside", dmTopRight, kMiddleHalf, 100000, -100000, 391, 391,
         {-0.5L, -1, 1, 0.5L}},
        {"bottom-left far outside", dmBottomLeft, kMiddleHalf, -100000, 100000, 391, 391,
         {-1, -0.5L, 0.5L, 1}},
    };
    ExpectSteps(std::begin(cases), std::end(cases));
}

// A rectangle keeps at least 0.5 on each axis, a quarter of the picture's side. The dragged edge
// is the one that gives way: top-right dragged far left puts right at -0.5 + 0.5 = 0, while left
// stays at -0.5.
TEST(DragStep, CornerAcrossOppositeEdgeLeavesMinimumSize) {
    const StepCase cases[] = {
        // ndx = ndy = 2: Left = Top = +1, then both are pulled back to 0.5.
        {"top-left of whole picture by 391", dmTopLeft, kWholePicture, 391, 391, 391, 391,
         {0.5L, 0.5L, 1, 1}},
        {"top-left across", dmTopLeft, kMiddleHalf, 1000, 1000, 400, 400, {0, 0, 0.5L, 0.5L}},
        {"top-right across", dmTopRight, kMiddleHalf, -1000, 1000, 400, 400, {-0.5L, 0, 0, 0.5L}},
        {"bottom-right across", dmBottomRight, kMiddleHalf, -1000, -1000, 400, 400,
         {-0.5L, -0.5L, 0, 0}},
        {"bottom-left across", dmBottomLeft, kMiddleHalf, 1000, -1000, 400, 400,
         {0, -0.5L, 0.5L, 0}},
        // Across on one axis, clamped on the other.
        {"top-left across and up", dmTopLeft, kMiddleHalf, 1000, -1000, 400, 400,
         {0, -1, 0.5L, 0.5L}},
        {"bottom-right up only", dmBottomRight, kMiddleHalf, 0, -1000, 400, 400,
         {-0.5L, -0.5L, 0.5L, 0}},
    };
    ExpectSteps(std::begin(cases), std::end(cases));
}

// A step depends only on the travel since the press, so returning to the press
// point must give back the start values bit for bit, also inexact ones.
TEST(DragStep, BackAtPressPointRestoresStart) {
    // None of these values has an exact binary form, so adding and then subtracting a travel could
    // leave a rounding difference that the comparison would show.
    const TCutOutRect start{-0.3L, -0.7L, 0.45L, 0.1L};
    for (const int32_t mode : {dmMove, dmTopLeft, dmTopRight, dmBottomRight, dmBottomLeft}) {
        SCOPED_TRACE(mode);
        const TCutOutRect away = DragStep(mode, start, 173, -59, 391, 289);
        // Guards the check below, which a step that ignored its travel would pass as well.
        EXPECT_NE(away, start);
        EXPECT_EQ(DragStep(mode, start, 0, 0, 391, 289), start);
    }
}

TEST(DragStep, NoDragOrNoDisplayLeavesStart) {
    const TCutOutRect start{-0.3L, -0.7L, 0.45L, 0.1L};
    // None of these values names a move or a corner. The rectangle has room to follow the travel
    // of 120 and 80, so getting the start back shows that the mode was ignored.
    for (const int32_t mode : {0, 2, 4, 99, -22}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(DragStep(mode, start, 120, 80, 391, 391), start);
    }
    // The travel is divided by the displayed size, so a zero side must be caught first. One zero
    // side stops both axes: with 391 by 0 the horizontal travel alone could still have been worked
    // out.
    for (const int32_t mode : {dmMove, dmTopLeft, dmBottomRight}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(DragStep(mode, start, 120, 80, 0, 391), start);
        EXPECT_EQ(DragStep(mode, start, 120, 80, 391, 0), start);
        EXPECT_EQ(DragStep(mode, start, 0, 0, 0, 0), start);
    }
}

}  // namespace
}  // namespace gazou
