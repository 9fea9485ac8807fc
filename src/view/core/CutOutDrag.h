#pragma once

#include <cstdint>

#include "view/core/CutOutRect.h"

namespace gazou {

// Cursor identifiers of the frame control.
enum class TCursorShape : int32_t { Default = 0, SizeNESW = -6, SizeNWSE = -8, SizeAll = -22 };

// What a drag changes, held in the frame control's tag.
enum TDragMode : int32_t {
    dmNone = 0,
    dmMove = -1,
    dmTopLeft = 1,
    dmTopRight = 3,
    dmBottomRight = 5,
    dmBottomLeft = 7,
};

inline constexpr int32_t kHitMargin = 8;

// Cursor over point (x, y) of a frame of width x height while no drag runs.
TCursorShape HoverCursor(int32_t x, int32_t y, int32_t width, int32_t height);
// Drag mode started by a press at (x, y); corners are tested in another order than hovering.
int32_t PressDragMode(int32_t x, int32_t y, int32_t width, int32_t height);
// Cursor shown while dragging in mode; crDefault for any unknown mode.
TCursorShape DragCursor(int32_t mode);

// The cut-out after the pointer travelled (dx, dy) screen pixels since the
// press that started mode, over a displayed picture dw x dh (both > 0).
TCutOutRect DragStep(int32_t mode, const TCutOutRect& start, int32_t dx, int32_t dy, int32_t dw,
                     int32_t dh);

}  // namespace gazou
