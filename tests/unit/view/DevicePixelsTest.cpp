/*
 * Checks the conversion of a rectangle from device pixels to the logical pixels that cover it.
 */
#include <gtest/gtest.h>

#include "unit/ValuePrinters.h"
#include "view/core/DevicePixels.h"

namespace gazou {
namespace {

// Left and top round down and right and bottom round up, so no device pixel is left out. At ratio
// 2, 97 gives 48.5 and so 48, while 489 gives 244.5 and so 245.
TEST(LogicalCover, CoversEveryDevicePixelOfTheRectangle) {
    const struct {
        const char* name;
        TRect device;
        double ratio;
        TRect expected;
    } cases[] = {
        {"unscaled, unchanged", {-3, 7, 593, 446}, 1, {-3, 7, 593, 446}},
        {"even edges at twice", {0, 0, 1186, 892}, 2, {0, 0, 593, 446}},
        {"odd edges at twice go outwards", {97, 1, 489, 391}, 2, {48, 0, 245, 196}},
        // 440 device pixels at 1.5 are 293 1/3 logical ones: 294 cover them.
        {"fractions at one and a half", {0, 0, 440, 300}, 1.5, {0, 0, 294, 200}},
        {"from a fraction at one and a half", {1, 2, 4, 5}, 1.5, {0, 1, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogicalCover(c.device, c.ratio), c.expected);
    }
}

}  // namespace
}  // namespace gazou
