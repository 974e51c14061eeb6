#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace haldren {

/// The most threads a caller may ask for.
inline constexpr unsigned kMaxThreads = 256;

/// Runs `work(i)` for every i in [0, count) on `threads` threads (0: one per core), the calling
/// thread among them. Each worker takes the next index not yet taken, so the indices start in
/// order; `work` must write only what belongs to its index. When `stop` is given and set, no
/// further index is started. Threads the system refuses to start (a process limit) are done
/// without: the threads that did start share the work.
template <class Work>
void parallelFor(std::size_t count, unsigned threads, Work work,
                 const std::atomic<bool> *stop = nullptr) {
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    threads =
        static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(count, 1)));
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            if (stop && stop->load())
                return;
            work(i);
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(worker);
        } catch (const std::system_error &) {
            break;
        }
    }
    worker();
    for (std::thread &w : workers)
        w.join();
}

} // namespace haldren
