#include "common/data_file_cache.hpp"

#include <atomic>
#include <map>
#include <mutex>

namespace haldren {
namespace {

struct Entry {
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    std::shared_ptr<const TextLines> lines;
};

std::atomic<int> holders{0};

// The files read so far, by path, and the lock of that list.
struct Cache {
    std::mutex mutex;
    std::map<std::filesystem::path, Entry> entries;
};

Cache &theCache() {
    static Cache cache;
    return cache;
}

} // namespace

DataFilesHeld::DataFilesHeld() {
    ++holders;
}

DataFilesHeld::~DataFilesHeld() {
    --holders;
}

void forgetDataFile(const std::filesystem::path &path) {
    Cache &c = theCache();
    const std::lock_guard lock(c.mutex);
    c.entries.erase(path);
}

Result<std::shared_ptr<const TextLines>> readDataFile(const std::filesystem::path &path) {
    auto &[mutex, cache] = theCache();
    if (holders.load() > 0) {
        const std::lock_guard lock(mutex);
        if (const auto it = cache.find(path); it != cache.end())
            return it->second.lines;
    }
    std::error_code timeError, sizeError;
    const auto modified = std::filesystem::last_write_time(path, timeError);
    const auto size = std::filesystem::file_size(path, sizeError);
    if (!timeError && !sizeError) {
        const std::lock_guard lock(mutex);
        const auto it = cache.find(path);
        if (it != cache.end() && it->second.modified == modified && it->second.size == size)
            return it->second.lines;
    }
    // Missing, unreadable or changed: read it (the reader says what is wrong with it).
    auto read = readTextLines(path);
    if (!read)
        return read.error();
    auto lines = std::make_shared<const TextLines>(std::move(read).value());
    if (!timeError && !sizeError) {
        const std::lock_guard lock(mutex);
        cache[path] = Entry{modified, size, lines};
    }
    return lines;
}

} // namespace haldren
