#include "bitmap/MemoryWarmer.h"

#include <sys/resource.h>
#include <unistd.h>

#include <utility>

#include "bitmap/PixelMemory.h"

namespace gazou {

TMemoryWarmer::TMemoryWarmer(TPixelPool& pool, std::function<void()> prepared)
    : Pool(pool), Prepared(std::move(prepared)), Thread([this](std::stop_token stop) { Run(stop); }) {}

TMemoryWarmer::~TMemoryWarmer() {
    Thread.request_stop();
    Changed.notify_all();
}

void TMemoryWarmer::Want(std::vector<size_t> sizes) {
    {
        std::lock_guard lock(Guard);
        Waiting = std::move(sizes);
    }
    Changed.notify_all();
}

void TMemoryWarmer::WaitUntilDone() {
    std::unique_lock lock(Guard);
    Changed.wait(lock, [this] { return Waiting.empty() && !Working; });
}

void TMemoryWarmer::Run(std::stop_token stop) {
    // Only this thread, whose tid names it for setpriority on Linux; a
    // refusal leaves it at the ordinary priority, which still waits for no key.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    std::unique_lock lock(Guard);
    for (;;) {
        if (!Changed.wait(lock, stop, [this] { return !Waiting.empty(); })) return;
        const size_t bytes = Waiting.front();
        Waiting.erase(Waiting.begin());
        Working = true;
        lock.unlock();
        Pool.Prepare(bytes, stop);
        if (Prepared && !stop.stop_requested()) Prepared();
        lock.lock();
        Working = false;
        Changed.notify_all();
    }
}

}  // namespace gazou
