#pragma once

#include "common/result.hpp"
#include "common/text_file.hpp"

#include <filesystem>
#include <memory>

namespace haldren {

/// A data file (the membrane catalogue, a limit file) read once and kept: the file is read again
/// only when its path, modification time or size changes, so the design rules, which look a
/// model up on nearly every reaction, cost a file-status call instead of a read and a parse,
/// and editing a data file while the program runs still takes effect at the next look-up.
/// Safe to call from several threads.
Result<std::shared_ptr<const TextLines>> readDataFile(const std::filesystem::path &path);

/// Drops what `readDataFile` kept of `path`, so that its next call reads the file again: for a
/// file the program has just written, whose time and size may not tell the change.
void forgetDataFile(const std::filesystem::path &path);

/// While one of these lives, `readDataFile` returns a file it has read before without looking
/// at the file again: a long computation (the array search) then takes every data file as it
/// was when it started, and saves the file-status calls of its many look-ups. Files edited in
/// the meantime are read at the first look-up after the last one ends.
class DataFilesHeld {
public:
    DataFilesHeld();
    ~DataFilesHeld();
    DataFilesHeld(const DataFilesHeld &) = delete;
    DataFilesHeld &operator=(const DataFilesHeld &) = delete;
};

} // namespace haldren
