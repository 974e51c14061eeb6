#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The bodies of the fuzz targets. The libFuzzer programs forward each input here, and the
// regression test replays the kept inputs through the same functions in the normal build.
// Each returns what went wrong ("" when every check held); the fuzz programs abort on it.

namespace haldren::fuzz {

/// The input as a project file: one the reader accepts writes lines that read back to the
/// same lines.
std::string fuzzProjectFile(const std::uint8_t *data, std::size_t size);

/// The input as the membrane catalogue and as a limit file.
std::string fuzzDataFiles(const std::uint8_t *data, std::size_t size);

/// The input as a project file on disk computed as `haldren-calc --json` does with the shipped
/// data folder: read (with the text reader's limits and decoding), apply, design page,
/// calculation, result tables, JSON. The output must be one JSON document in valid UTF-8 whose
/// status matches the exit status (0, 2 or 3), with no "nan" or "inf" in it that the input did
/// not bring.
std::string fuzzPipeline(const std::uint8_t *data, std::size_t size);

/// The input as a whole file read by `readTextLines`; its first byte may stretch it to the
/// size or line limit, or make the path a link, a folder, a pipe or nothing. Every promise of
/// the reader must hold: the lines a file of the limits gives (line ends dropped, a leading
/// byte-order mark dropped, UTF-8 kept and anything else read as Windows-1252), each refusal
/// naming the file (and the line), and the lines written back read as the same lines.
std::string fuzzTextFile(const std::uint8_t *data, std::size_t size);

/// The input as the arguments of `haldren-calc`: options of its table with values drawn from
/// the input, the examples and files made of input bytes as projects, run in-process in a
/// scratch folder. The exit status must be 0, 2, 3 or 4, the output valid UTF-8 and fit the
/// options (one JSON document a project with --json), and what was written complete.
std::string fuzzCli(const std::uint8_t *data, std::size_t size);

/// The input as a set of files written by `writeFilesAtomically` over files, links and
/// folders, with a failing system call, short or interrupted writes: all or nothing must
/// hold, with owner and permission bits kept and no temporary file left.
std::string fuzzWriter(const std::uint8_t *data, std::size_t size);

/// The input as the files the program writes and reads back: user elements whose fields the
/// input gives, set through their rules, saved and loaded again field for field (a name of any
/// length or encoding a rule took must keep the file readable); then a project document that,
/// read and applied, is written again and reads back as the same text; then the rest of the
/// input as a cost file, whose every setting taken must set.
std::string fuzzDocuments(const std::uint8_t *data, std::size_t size);

/// What a fuzz program does with each input: runs `entry` on it and, when a check failed, prints
/// what went wrong after the program's name and aborts, so that libFuzzer keeps the input.
inline int runFuzzEntry(const char *program,
                        std::string (*entry)(const std::uint8_t *, std::size_t),
                        const std::uint8_t *data, std::size_t size) {
    if (const std::string broken = entry(data, size); !broken.empty()) {
        std::fprintf(stderr, "%s: %s\n", program, broken.c_str());
        std::abort();
    }
    return 0;
}

} // namespace haldren::fuzz
