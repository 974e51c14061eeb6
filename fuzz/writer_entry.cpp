// The file writer's all-or-nothing promise (see fuzzWriter). The input chooses the files of one
// call, what lies at each target before it (nothing, a file, another user's file, a link to a
// file or to nothing, a read-only file, a folder) and how the system calls misbehave, through
// the same failure seam as the tests.
#include "fuzz_entries.hpp"

#include "fuzz_support.hpp"

#include "failing_writes.hpp"

#include "common/atomic_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

namespace haldren::fuzz {
namespace {

namespace fs = std::filesystem;
using test_support::ScopedWriteFault;
using test_support::WriteFault;

/// The user another user's file belongs to (the superuser can give files away).
constexpr unsigned kOtherUser = 4242;
/// How often the writer draws a temporary name before giving up.
constexpr int kNameAttempts = 100;

enum class Before { Absent, File, OthersFile, LinkToFile, LinkToNothing, ReadOnly, Folder };

struct Planned {
    fs::path name; ///< relative to the scratch folder
    Before before = Before::Absent;
    std::string previous; ///< the bytes of the file there before
    unsigned mode = 0644; ///< its permission bits
    std::string bytes;    ///< the bytes written
};

/// What lies at a target: the link and the file it finally names.
struct OnDisk {
    bool isLink = false;
    fs::path linkText;
    bool exists = false; ///< the final file
    bool isFolder = false;
    std::string bytes;
    unsigned mode = 0;
    unsigned owner = 0;
    bool operator==(const OnDisk &) const = default;
};

std::string contents(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

OnDisk onDisk(const fs::path &path) {
    OnDisk d;
    d.isLink = fs::is_symlink(path);
    if (d.isLink)
        d.linkText = fs::read_symlink(path);
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0)
        return d;
    d.exists = true;
    d.isFolder = S_ISDIR(s.st_mode);
    d.mode = s.st_mode & 07777;
    d.owner = s.st_uid;
    if (!d.isFolder)
        d.bytes = contents(path);
    return d;
}

/// Every name in the folder and below it, hidden ones included.
std::set<std::string> namesIn(const fs::path &folder) {
    std::set<std::string> names;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string()); // links not followed
    return names;
}

/// The file a link target finally names, relative to the scratch folder.
fs::path finalName(const Planned &p) {
    if (p.before == Before::LinkToFile || p.before == Before::LinkToNothing)
        return p.name.parent_path() / fs::read_symlink(p.name);
    return p.name;
}

/// Lays out what lies at a target before the call; the "sub" folder exists already.
void layOut(const Planned &p) {
    const std::string linked = p.name.filename().string() + ".real";
    switch (p.before) {
    case Before::Absent:
        break;
    case Before::File:
    case Before::OthersFile:
    case Before::ReadOnly:
        put(p.name, p.previous);
        fs::permissions(p.name,
                        static_cast<fs::perms>(p.before == Before::ReadOnly ? 0444 : p.mode));
        if (p.before == Before::OthersFile) {
            // Only the superuser can give a file away; anyone else's stays their own.
            [[maybe_unused]] const int given = ::chown(p.name.c_str(), kOtherUser, kOtherUser);
        }
        break;
    case Before::LinkToFile:
        put(p.name.parent_path() / linked, p.previous);
        fs::permissions(p.name.parent_path() / linked, static_cast<fs::perms>(p.mode));
        fs::create_symlink(linked, p.name);
        break;
    case Before::LinkToNothing:
        fs::create_symlink(p.name.filename().string() + ".gone", p.name);
        break;
    case Before::Folder:
        fs::create_directory(p.name);
        break;
    }
}

std::vector<Planned> plannedFiles(InputBytes &in) {
    static const char *const kNames[] = {
        "a.txt",          "plant.hdp", "sub/b.csv", "name with spaces.csv", "\xC3\xBC-\xC3\x9F.txt",
        "sub/deeper.json"};
    static const unsigned kModes[] = {0644, 0600, 0640, 0755, 0604, 0664};
    std::vector<Planned> files;
    const std::size_t count = 1 + in.pick(4);
    std::set<std::string> used;
    for (std::size_t k = 0; k < count; ++k) {
        Planned p;
        p.name = kNames[in.pick(std::size(kNames))];
        if (!used.insert(p.name.string()).second)
            continue; // each target once
        p.before = static_cast<Before>(in.pick(7));
        p.mode = kModes[in.pick(std::size(kModes))];
        p.previous = in.text(64);
        p.bytes = in.text(in.pick(2) ? 64 : 2048);
        files.push_back(std::move(p));
    }
    return files;
}

WriteFault plannedFault(InputBytes &in) {
    static const int kErrors[] = {ENOSPC, EIO,   EDQUOT, EROFS,  EACCES,      EPERM,
                                  ENOENT, EXDEV, EBUSY,  EMFILE, ENAMETOOLONG};
    static const int kTakenNames[] = {0, 0, 1, 3, kNameAttempts - 1, kNameAttempts};
    WriteFault f;
    f.step = static_cast<WriteFault::Step>(in.pick(7));
    // Always a real reason: a call that fails without one, or is interrupted for ever, is no
    // system's behaviour.
    f.error = kErrors[in.pick(std::size(kErrors))];
    f.failFrom = 1 + static_cast<int>(in.pick(4));
    f.renameCall = 1 + static_cast<int>(in.pick(4));
    f.bytesBefore = in.pick(4096);
    const std::size_t chunk = in.pick(64);
    if (chunk)
        f.chunk = chunk;
    // Every second to fourth write interrupted, or none: every write would never end.
    const int interrupt = static_cast<int>(in.pick(4));
    f.interruptEvery = interrupt ? interrupt + 1 : 0;
    f.takenNames = kTakenNames[in.pick(std::size(kTakenNames))];
    return f;
}

std::string reasonText(int error) {
    return std::generic_category().message(error);
}

/// Why the writer refuses a target before writing anything, if it does.
std::optional<std::string> refusalOf(const Planned &p) {
    if (p.before == Before::ReadOnly)
        return reasonText(EACCES);
    if (p.before == Before::Folder)
        return reasonText(EISDIR);
    return std::nullopt;
}

} // namespace

std::string fuzzWriter(const std::uint8_t *data, std::size_t size) {
    InputBytes in(data, size);
    const std::vector<Planned> files = plannedFiles(in);
    const WriteFault fault = plannedFault(in);

    const ScratchFolder scratch;
    fs::create_directory("sub");
    for (const Planned &p : files)
        layOut(p);
    std::vector<OnDisk> before;
    std::vector<FileContent> targets;
    // The writer gives each existing file's owner to its replacement, one call a file in the
    // order of the targets; another user's file is refused when that call fails.
    bool othersFileRefused = false;
    int ownerCall = 0;
    for (const Planned &p : files) {
        before.push_back(onDisk(p.name));
        targets.push_back({p.name, p.bytes});
        const OnDisk &b = before.back();
        if (b.exists && !b.isFolder && ++ownerCall >= fault.failFrom && b.owner != ::geteuid())
            othersFileRefused = othersFileRefused || fault.step == WriteFault::Step::Chown;
    }
    const std::set<std::string> namesBefore = namesIn(scratch.path());
    const mode_t mask = ::umask(0);
    ::umask(mask);

    std::optional<ScopedWriteFault> seam(std::in_place, fault);
    const Result<void> written = writeFilesAtomically(targets);
    const test_support::WriteLog log = seam->log();
    seam.reset();

    // Whether the call must succeed, and if not, the reason its message gives, in the order the
    // writer meets them: the targets' refusals before anything is written; a failing open (from
    // at most the fourth call) before the names run out on the first file; the names run out
    // before any other call; a failed change of owner refuses another user's file only.
    std::optional<std::string> reason;
    for (const Planned &p : files)
        if (!reason)
            reason = refusalOf(p);
    const bool failed = log.failures > 0 && fault.step != WriteFault::Step::Chown;
    if (!reason) {
        if (failed && fault.step == WriteFault::Step::Open)
            reason = reasonText(fault.error);
        else if (fault.takenNames >= kNameAttempts)
            reason = reasonText(EEXIST);
        else if (othersFileRefused)
            reason = "it belongs to another user and was not replaced";
        else if (failed)
            reason = reasonText(fault.error);
    }

    std::set<std::string> namesAfter = namesBefore;
    if (!written) {
        if (!reason)
            return "the call failed for no cause: " + written.error().message;
        bool named = false;
        for (const Planned &p : files)
            named = named ||
                    written.error().message == "Cannot write " + p.name.string() + ": " + *reason;
        if (!named)
            return "the message \"" + written.error().message + "\" is not \"Cannot write " +
                   "<a target>: " + *reason + "\"";
        for (std::size_t i = 0; i < files.size(); ++i)
            if (!(onDisk(files[i].name) == before[i]))
                return files[i].name.string() + " changed though the call failed";
    } else {
        if (reason)
            return "the call succeeded though it had to fail: " + *reason;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const OnDisk after = onDisk(files[i].name);
            if (!after.exists || after.bytes != files[i].bytes)
                return files[i].name.string() + " does not hold the bytes written";
            if (after.isLink != before[i].isLink || after.linkText != before[i].linkText)
                return files[i].name.string() + " is no longer the link it was";
            const unsigned mode = before[i].exists ? before[i].mode : 0666 & ~mask;
            if (after.mode != mode)
                return files[i].name.string() + " has the permission bits " +
                       std::to_string(after.mode) + ", not " + std::to_string(mode);
            if (before[i].exists && after.owner != before[i].owner)
                return files[i].name.string() + " lost its owner";
            namesAfter.insert(finalName(files[i]).lexically_normal().string());
        }
    }
    if (namesIn(scratch.path()) != namesAfter)
        return "the folder holds other files than the call's targets and what lay there before";
    return {};
}

} // namespace haldren::fuzz
