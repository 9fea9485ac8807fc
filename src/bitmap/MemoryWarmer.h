#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gazou {

class TPixelPool;

// Prepares pixel memory (TPixelPool::Prepare) on a thread of its own at the
// lowest scheduling priority, so that the first key that needs a large block
// finds it already backed. Nobody ever waits for it: a key that comes first
// maps its own memory, and what the thread prepares later serves the next
// one or goes back.
class TMemoryWarmer {
public:
    // prepared, when given, is called on the warmer's thread after each
    // block it has prepared (or found kept already).
    explicit TMemoryWarmer(TPixelPool& pool, std::function<void()> prepared = {});
    // Stops the thread, abandoning a block it is touching.
    ~TMemoryWarmer();
    TMemoryWarmer(const TMemoryWarmer&) = delete;
    TMemoryWarmer& operator=(const TMemoryWarmer&) = delete;

    // Blocks of these sizes are prepared in turn, replacing whatever of an
    // earlier wish is still waiting.
    void Want(std::vector<size_t> sizes);
    // Waits until every wish so far has been prepared; for the tests.
    void WaitUntilDone();

private:
    void Run(std::stop_token stop);

    TPixelPool& Pool;
    const std::function<void()> Prepared;
    std::mutex Guard;
    std::condition_variable_any Changed;
    std::vector<size_t> Waiting;
    bool Working = false;
    std::jthread Thread;
};

}  // namespace gazou
