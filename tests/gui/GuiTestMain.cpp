/*
 * Sets Qt's platform before creating the application, which reads it, then runs the tests.
 */
#include <gtest/gtest.h>

#include "app/ui/Application.h"

int main(int argc, char** argv) {
    // Widget tests need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    gazou::TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
