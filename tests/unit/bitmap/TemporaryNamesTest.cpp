/*
 * Checks the names given to temporary files and the clearing of those left behind. TTemporaryNames
 * must produce names that fit the file system and that IsTemporaryName accepts, while near misses
 * of the form are refused. RemoveStaleTemporaries is then run on real folders, where name, kind,
 * owner and age must all be right before a file goes. The last test reaches the same clearing
 * through the two named save routes. Ages are set by moving file times back, so no test has to
 * wait.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <filesystem>
#include <string>

#include "bitmap/FileReplaceRoutes.h"
#include "bitmap/TemporaryNames.h"
#include "unit/bitmap/BitmapTestSupport.h"

namespace gazou {
namespace {

namespace fs = std::filesystem;

// Whether text is valid UTF-8, as far as lead and continuation bytes go.
bool WholeCharacters(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the length of the character: 写 starts with 0xE5,
        // whose upper half is 0xE, so it takes 3 bytes.
        const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
        // A character that runs past the end means the name was cut inside it.
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

std::string Repeated(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// Every name that fits NAME_MAX gets temporary names that fit, are ours, and
// start with as much of the name as room allows, cut between characters.
TEST(TemporaryNames, FitNameMaxForEveryNameThatFitsAndAreRecognised) {
    // The leading dot and the 13-byte ending leave 241 of 255 bytes for the name. The 240-byte
    // name is kept whole, the 248-byte one is cut to 241. The Japanese name keeps 80 characters,
    // 240 bytes, and the 4-byte character would end at byte 243, so that name stops at 239.
    const struct {
        const char* what;
        std::string name;
    } cases[] = {
        {"short", "photo.jpg"},
        {"one byte", "a"},
        {"hidden", ".photo.jpg"},
        {"240 bytes", std::string(236, 'p') + ".jpg"},
        {"248 bytes, the shortest the old form broke", std::string(244, 'p') + ".jpg"},
        {"255 bytes", std::string(251, 'p') + ".jpg"},
        // 3-byte characters: the cut at 241 bytes falls inside the 81st.
        {"85 Japanese characters, 255 bytes", Repeated("写", 85)},
        {"a 4-byte character across the cut", std::string(239, 'x') + "\xF0\x9F\x93\xB7" + "ab.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.name.size(), size_t{NAME_MAX});
        TTemporaryNames names("some/folder/", c.name);
        const std::string first = names.Next();
        const std::string second = names.Next();
        EXPECT_NE(first, second);
        ASSERT_TRUE(first.starts_with("some/folder/."));
        const std::string own = first.substr(std::string("some/folder/").size());
        EXPECT_LE(own.size(), size_t{NAME_MAX});
        EXPECT_TRUE(IsTemporaryName(own)) << own;
        EXPECT_TRUE(WholeCharacters(own)) << own;
        // Takes off the leading dot and the ending, leaving the part copied from the original
        // name.
        const std::string kept = own.substr(1, own.size() - 1 - std::string(".gazou-XXXXXX").size());
        EXPECT_TRUE(c.name.starts_with(kept));
        // Cut only as far as needed: the next whole character would not fit.
        if (kept.size() < c.name.size()) {
            // A character has at most 4 bytes, so cutting between characters wastes at most 3. A
            // shorter result would mean that more was dropped than necessary.
            EXPECT_GE(own.size(), size_t{NAME_MAX} - 3);
        }
    }
}

// Most refused names differ from an accepted one in a single point, so each shows one part of the
// form being checked. This matters because an accepted name may lead to a file being deleted.
TEST(TemporaryNames, OnlyTheirOwnFormIsRecognised) {
    const struct {
        const char* name;
        bool ours;
    } cases[] = {
        {".photo.jpg.gazou-aZ09xy", true},
        {".a.gazou-AAAAAA", true},
        {"photo.jpg.gazou-aZ09xy", false},    // not hidden
        {".photo.jpg.gazou-aZ09x", false},    // five random letters
        {".photo.jpg.gazou-aZ09xyz", false},  // seven
        {".photo.jpg.gazou-aZ_9xy", false},   // not a letter or digit
        {".photo.jpg.Gazou-aZ09xy", false},
        {".gazou-aZ09xy", false},             // no name before the mark
        {".photo.jpg.aZ09xy", false},         // the form of other programs' files
        {".bashrc.backup", false},
        {".photo.jpg", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsTemporaryName(c.name), c.ours) << c.name;
}

// Sets access and modification time to the given number of seconds ago. It has to run after the
// file is written, since writing sets the modification time anew. AT_SYMLINK_NOFOLLOW ages a link
// itself instead of the file it points to.
void Age(const std::string& path, time_t seconds) {
    const time_t then = ::time(nullptr) - seconds;
    const timespec times[2] = {{then, 0}, {then, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

enum class TKind { File, Folder, Link, Pipe, OtherUsersFile };

TEST(TemporaryNames, OnlyOldRegularFilesOfOursOwnedByTheUserAreRemoved) {
    const bool root = ::geteuid() == 0;
    // A minute on either side of the limit leaves room for the time the test itself takes, so a
    // young file does not turn stale before the check.
    const time_t old = kStaleSeconds + 60;
    const time_t young = kStaleSeconds - 60;
    const struct {
        const char* name;
        TKind kind;
        time_t age;
        bool removed;
    } cases[] = {
        {".photo.jpg.gazou-aZ09xy", TKind::File, old, true},
        {".young.jpg.gazou-aZ09xy", TKind::File, young, false},
        {".fresh.jpg.gazou-aZ09xy", TKind::File, 0, false},
        {".photo.jpg.aZ09xy", TKind::File, old, false},
        {".bashrc.backup", TKind::File, old, false},
        {"photo.jpg.gazou-aZ09xy", TKind::File, old, false},
        {".folder.gazou-aaaaaa", TKind::Folder, old, false},
        {".link.jpg.gazou-bbbbbb", TKind::Link, old, false},
        {".pipe.jpg.gazou-cccccc", TKind::Pipe, old, false},
        {".other.jpg.gazou-dddddd", TKind::OtherUsersFile, old, false},
    };
    test::TTempFolder folder;
    std::vector<std::string> kept;
    for (const auto& c : cases) {
        const std::string path = folder.File(c.name);
        switch (c.kind) {
            case TKind::File: test::WriteBytes(path, {1, 2, 3}); break;
            case TKind::Folder: fs::create_directory(path); break;
            // A link to an old file of ours is judged as a link.
            case TKind::Link: fs::create_symlink(folder.File(cases[0].name), path); break;
            case TKind::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
            case TKind::OtherUsersFile:
                // Only root can give a file away. Otherwise the case is left out before its name
                // reaches kept, because the file was never made.
                if (!root) continue;
                test::WriteBytes(path, {1});
                ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
                break;
        }
        Age(path, c.age);
        if (!c.removed) kept.push_back(c.name);
    }
    // Entries are compared in order, so the expected names have to be sorted as well.
    std::sort(kept.begin(), kept.end());
    // Only the first case qualifies. The count shows what was reported and the listing below shows
    // what really went.
    EXPECT_EQ(RemoveStaleTemporaries(folder.Path().string(), ::time(nullptr)), 1u);
    EXPECT_EQ(folder.Entries(), kept);
    // Skipping comes last, after all checks have run, so the report shows the untested case
    // without losing the others.
    if (!root) GTEST_SKIP() << "another user's file needs root to make; the other cases ran";
}

// A missing folder counts as nothing removed and must not raise an error.
TEST(TemporaryNames, AFolderThatCannotBeReadRemovesNothing) {
    test::TTempFolder folder;
    EXPECT_EQ(RemoveStaleTemporaries(folder.File("missing"), ::time(nullptr)), 0u);
}

// The named route is the one a file system without unnamed files takes; a
// killed save there leaves its file, and the next save clears it away.
TEST(TemporaryNames, TheNamedRoutesClearOldRemainsAndLeaveYoungOnes) {
    const struct {
        const char* what;
        void (*Write)(const std::string& target);
    } routes[] = {
        {"replace", [](const std::string& target) { ReplaceThroughNamedFile(target, target, {7, 8, 9}); }},
        {"create",
         [](const std::string& target) {
             EXPECT_EQ(CreateThroughNamedFile(target, target, {7, 8, 9}), TCreateOutcome::Created);
         }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.what);
        test::TTempFolder folder;
        // Both names have the right form and differ in age: one is set to twice the limit, the
        // other has just been written and could belong to a save still running.
        test::WriteBytes(folder.File(".a.jpg.gazou-OLD000"), {1, 2, 3});
        test::WriteBytes(folder.File(".b.jpg.gazou-NEW000"), {4, 5, 6});
        Age(folder.File(".a.jpg.gazou-OLD000"), kStaleSeconds * 2);
        route.Write(folder.File("out.jpg"));
        // The exact listing also shows that the route left no temporary file of its own beside the
        // target.
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{".b.jpg.gazou-NEW000", "out.jpg"}));
    }
}

}  // namespace
}  // namespace gazou
