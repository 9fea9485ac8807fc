/*
 * Checks that a path is cut after its last slash, by bytes alone and without looking at the disk.
 */
#include <gtest/gtest.h>

#include "bitmap/FilePath.h"

namespace gazou {
namespace {

TEST(SplitPath, SplitsAtTheLastSlashOnly) {
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/home/kim/photo.jpg", "/home/kim/", "photo.jpg"},
        {"photo.jpg", "", "photo.jpg"},
        {"/photo.jpg", "/", "photo.jpg"},
        {"holiday/", "holiday/", ""},
        {"", "", ""},
        // ':' and '\' are ordinary characters of a name on Linux.
        {"C:\\photos\\a.jpg", "", "C:\\photos\\a.jpg"},
        {"/mnt/d:\\x/b\\c:d.jpg", "/mnt/d:\\x/", "b\\c:d.jpg"},
        {"a//b", "a//", "b"},
        {"/tmp/写真/猫.jpg", "/tmp/写真/", "猫.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const TPathParts parts = SplitPath(c.path);
        // The folder keeps its slash, so folder and name joined give the path back: "a//" and "b"
        // make "a//b", and "holiday/" leaves an empty name.
        EXPECT_EQ(parts.Folder, c.folder);
        EXPECT_EQ(parts.Name, c.name);
    }
}

}  // namespace
}  // namespace gazou
