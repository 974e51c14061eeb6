#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What the fuzz targets' entry functions share: the input read piece by piece, a scratch folder
// for the files an input writes, and checks of an output's form.

namespace haldren::fuzz {

/// The input read front to back. Past its end every byte reads as 0 and every text as "", so
/// any input, however short, makes a whole case.
class InputBytes {
public:
    InputBytes(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte();
    /// A number from 0 to `count` - 1 (two bytes when `count` is above 256).
    std::size_t pick(std::size_t count);
    /// A byte read as a signed number, -128 to 127.
    int offset();
    /// Up to `most` bytes, their count read first.
    std::string text(std::size_t most);
    /// Every byte not read yet.
    std::string rest();

private:
    const std::uint8_t *data_;
    std::size_t size_;
};

/// For the lifetime of the object, the working folder is this process's scratch folder
/// ("haldren-fuzz-PID" in the temporary folder, which TMPDIR chooses), emptied; after it the
/// previous working folder is back and the scratch folder is empty again. Relative paths an
/// input names thus land in the scratch folder. The folder itself goes when the process ends.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

/// Whether `s` is well-formed UTF-8 (no overlong forms, surrogates, values above U+10FFFF or
/// cut-off sequences); the fuzz targets' own reading, independent of the program's.
bool isValidUtf8(std::string_view s);

/// Whether `text` is exactly one well-formed JSON value, white space around it allowed.
bool isJsonDocument(std::string_view text);

/// How many well-formed JSON values `text` holds one after the other (white space around and
/// between them allowed), or nothing when it holds anything else.
std::optional<std::size_t> jsonDocuments(std::string_view text);

} // namespace haldren::fuzz
