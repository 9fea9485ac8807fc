#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "bitmap/Bitmap32.h"
#include "bitmap/FileBytes.h"
#include "bitmap/FileReplaceRoutes.h"
#include "bitmap/JpegCodec.h"
#include "unit/TestPictures.h"
#include "unit/bitmap/BitmapTestSupport.h"

namespace gazou {
namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kOldContent = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};

bool IsCompleteJpeg(const std::vector<uint8_t>& bytes) {
    return bytes.size() > 4 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[bytes.size() - 2] == 0xFF &&
           bytes.back() == 0xD9;
}

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const TFileError& error) {
        return error.what();
    }
    return "no error";
}

// While it lives, opens the named pipe for writing every 20 ms, so that a
// reader that blocked in open() is let go (reading no bytes) instead of
// hanging the test. It records a wait only when the loader's thread was seen
// asleep inside open() while the pipe had a reader: a loader that opens the
// pipe without blocking, only to find out what it is and refuse it, holds it
// open for a moment too, but never sleeps in that open.
class TPipeWatch {
public:
    explicit TPipeWatch(std::string pipe)
        : Pipe(std::move(pipe)), LoaderThread(::gettid()), Thread([this] {
              while (!Done) {
                  const bool loaderAsleepInOpen = AsleepInOpen(LoaderThread);
                  // Without a reader this fails at once (ENXIO) instead of waiting.
                  const int fd = ::open(Pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      if (loaderAsleepInOpen)
                          Waited = true;
                      ::close(fd);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~TPipeWatch() {
        Done = true;
        Thread.join();
    }
    bool ReaderWaited() const { return Waited; }

    // The kernel shows a thread's system call only while the thread sleeps in
    // it; a running or runnable thread reads as "running".
    static bool AsleepInOpen(pid_t thread) {
        std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
        long number = -1;
        return static_cast<bool>(file >> number) && (number == SYS_openat || number == SYS_open);
    }

private:
    std::string Pipe;
    pid_t LoaderThread;
    std::atomic<bool> Done{false};
    std::atomic<bool> Waited{false};
    std::thread Thread;
};

class FileBytes : public ::testing::Test {
protected:
    std::string MakePipe(const std::string& name) {
        const std::string path = Folder.File(name);
        EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
        return path;
    }
    test::TTempFolder Folder;
};

TEST_F(FileBytes, OpenRefusesAnythingButARegularFileWithoutWaitingOrReading) {
    const std::string pipe = MakePipe("x.jpg");
    const std::string zeroLink = Folder.File("z.jpg");
    fs::create_symlink("/dev/zero", zeroLink);
    const std::string pipeLink = Folder.File("pipe-link.jpg");
    fs::create_symlink(pipe, pipeLink);
    TPipeWatch watch(pipe);
    // /dev/zero last: a loader that read it would never stop, so it is
    // reached only when every other special file was refused.
    for (const std::string& name : {Folder.Path().string(), pipe, pipeLink, std::string("/dev/null"), zeroLink}) {
        SCOPED_TRACE(name);
        const auto picture = test::RandomPicture(6, 5, 1);
        const auto before = picture->Clone();
        ASSERT_EQ(ErrorOf([&] { picture->LoadFromFile(name); }), "Unable to open file \"" + name + "\"");
        EXPECT_TRUE(test::SamePixels(*picture, *before));
    }
    EXPECT_FALSE(watch.ReaderWaited()) << "the loader waited for a writer on the named pipe";
}

TEST_F(FileBytes, ALinkToARegularFileOpensIt) {
    const std::string file = Folder.File("picture.jpg");
    test::WriteBytes(file, EncodeJpeg(*test::RandomPicture(12, 9, 2), 90));
    const std::string link = Folder.File("link.jpg");
    fs::create_symlink(file, link);
    TBitmap32 picture;
    picture.LoadFromFile(link);
    EXPECT_EQ(picture.Width, 12);
    EXPECT_EQ(picture.Height, 9);
}

TEST_F(FileBytes, SaveRefusesToReplaceAnythingButARegularFile) {
    const std::string pipe = MakePipe("x.jpg");
    const std::string pipeLink = Folder.File("link.jpg");
    fs::create_symlink(pipe, pipeLink);
    const auto entries = Folder.Entries();
    const auto picture = test::RandomPicture(8, 8, 3);
    TPipeWatch watch(pipe);
    for (const std::string& name : {pipe, pipeLink}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ErrorOf([&] { picture->SaveToJpegFile(name, 90); }), "Unable to create file \"" + name + "\"");
        EXPECT_TRUE(fs::is_fifo(pipe));
        EXPECT_TRUE(fs::is_symlink(pipeLink));
        EXPECT_EQ(Folder.Entries(), entries);
    }
    EXPECT_FALSE(watch.ReaderWaited());
}

// Both ways of replacing a file keep its promises; the program takes the
// unnamed one wherever the file system offers it.
struct TRoute {
    const char* Name;
    std::function<void(const std::string&, const std::vector<uint8_t>&)> Replace;
};

const TRoute kRoutes[] = {
    {"unnamed file",
     [](const std::string& target, const std::vector<uint8_t>& bytes) {
         ASSERT_TRUE(ReplaceThroughUnnamedFile(target, target, bytes)) << "no O_TMPFILE here";
     }},
    {"named file", [](const std::string& target, const std::vector<uint8_t>& bytes) {
         ReplaceThroughNamedFile(target, target, bytes);
     }},
};

mode_t ModeOf(const std::string& name) {
    struct stat info {};
    EXPECT_EQ(::stat(name.c_str(), &info), 0) << name;
    return info.st_mode & 07777;
}

TEST_F(FileBytes, BothRoutesReplaceOrCreateWithTheRightPermissions) {
    const std::vector<uint8_t> bytes = {1, 2, 3, 0xFF, 0xD9};
    const mode_t mask = ::umask(022);
    for (const TRoute& route : kRoutes) {
        SCOPED_TRACE(route.Name);
        test::TTempFolder folder;
        const std::string existing = folder.File("existing.jpg");
        test::WriteBytes(existing, kOldContent);
        ASSERT_EQ(::chmod(existing.c_str(), 0640), 0);
        route.Replace(existing, bytes);
        const std::string fresh = folder.File("fresh.jpg");
        route.Replace(fresh, bytes);
        EXPECT_EQ(test::ReadBytes(existing), bytes);
        EXPECT_EQ(ModeOf(existing), 0640u);
        EXPECT_EQ(test::ReadBytes(fresh), bytes);
        EXPECT_EQ(ModeOf(fresh), 0644u);
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"existing.jpg", "fresh.jpg"}));
    }
    ::umask(mask);
}

TEST_F(FileBytes, TheUnnamedRouteDeclinesWhereItCannotMakeItsFile) {
    const std::string target = Folder.File("missing/out.jpg");
    EXPECT_FALSE(ReplaceThroughUnnamedFile(target, target, {1, 2, 3}));
    EXPECT_TRUE(Folder.Entries().empty());
}

TEST_F(FileBytes, BothRoutesLeaveNothingBehindWhenAWriteFails) {
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    const auto oldSignal = ::signal(SIGXFSZ, SIG_IGN);
    const std::vector<uint8_t> bytes(1000, 7);
    for (const TRoute& route : kRoutes) {
        SCOPED_TRACE(route.Name);
        test::TTempFolder folder;
        const std::string target = folder.File("out.jpg");
        test::WriteBytes(target, kOldContent);
        // A file size limit makes the write fail part way, as a full disk would.
        rlimit small = oldLimit;
        small.rlim_cur = 100;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const std::string error = ErrorOf([&] { route.Replace(target, bytes); });
        ::setrlimit(RLIMIT_FSIZE, &oldLimit);
        EXPECT_EQ(error, "Unable to write file \"" + target + "\"");
        EXPECT_EQ(test::ReadBytes(target), kOldContent);
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.jpg"});
    }
    ::signal(SIGXFSZ, oldSignal);
}

bool FolderMakesUnnamedFiles(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Runs body in a child process and returns the signal that ended it (0 if none).
int EndingSignalOfChild(const std::function<void()>& body, const std::function<void(pid_t)>& whileRunning = {}) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        body();
        ::_exit(0);
    }
    if (whileRunning) whileRunning(child);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// A process killed during a save, at any point of the write, leaves the old
// file and nothing else: the kernel ends it with SIGXFSZ in the very write
// that crosses a file size limit, as abruptly as kill -9.
TEST_F(FileBytes, ASaveKilledWhileWritingLeavesTheOldFileAndNoDebris) {
    if (!FolderMakesUnnamedFiles(Folder.Path())) GTEST_SKIP() << "no O_TMPFILE in " << Folder.Path();
    const auto picture = test::RandomPicture(300, 200, 4);
    const size_t encodedSize = EncodeJpeg(*picture, 90).size();
    const std::string target = Folder.File("out.jpg");
    test::WriteBytes(target, kOldContent);
    for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{4096}, rlim_t{encodedSize / 2}, rlim_t{encodedSize - 1}}) {
        SCOPED_TRACE(limit);
        const int signal = EndingSignalOfChild([&] {
            ::signal(SIGXFSZ, SIG_DFL);
            const rlimit small{limit, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &small);
            picture->SaveToJpegFile(target, 90);
        });
        EXPECT_EQ(signal, SIGXFSZ);
        EXPECT_EQ(test::ReadBytes(target), kOldContent);
        EXPECT_EQ(Folder.Entries(), std::vector<std::string>{"out.jpg"});
    }
}

// Whether process pid has a file open in folder that has no name there.
bool HoldsUnnamedFileIn(pid_t pid, const std::string& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string link = fs::read_symlink(entry.path(), error).string();
        if (link.rfind(folder, 0) == 0 && link.ends_with(" (deleted)")) return true;
    }
    return false;
}

TEST_F(FileBytes, ASaveKilledWithSigkillWhileItsFileHasNoNameLeavesNoDebris) {
    if (!FolderMakesUnnamedFiles(Folder.Path())) GTEST_SKIP() << "no O_TMPFILE in " << Folder.Path();
    const auto picture = test::RandomPicture(1500, 1000, 6);
    const std::string target = Folder.File("out.jpg");
    test::WriteBytes(target, kOldContent);
    bool seen = false;
    const int signal = EndingSignalOfChild(
        [&] {
            for (;;) picture->SaveToJpegFile(target, 90);
        },
        [&](pid_t child) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!seen && std::chrono::steady_clock::now() < deadline)
                seen = HoldsUnnamedFileIn(child, Folder.Path().string());
            ::kill(child, SIGKILL);
        });
    EXPECT_TRUE(seen) << "never caught the save with its file open";
    EXPECT_EQ(signal, SIGKILL);
    const std::vector<uint8_t> left = test::ReadBytes(target);
    EXPECT_TRUE(left == kOldContent || IsCompleteJpeg(left));
    EXPECT_EQ(Folder.Entries(), std::vector<std::string>{"out.jpg"});
}

}  // namespace
}  // namespace gazou
