// Saves and exports replace their files all or nothing: the previous files stay byte for byte
// when anything fails, no temporary file is left behind, links and permission bits are kept.
#include "../failing_writes.hpp"
#include "common/atomic_file.hpp"

#include "../support/folder_test.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

using namespace haldren;
using namespace haldren::test_support;
namespace fs = std::filesystem;

namespace {

/// A fresh folder per test, removed at its end.
class AtomicFileTest : public haldren::testing::FolderTest {
protected:
    fs::path at(const std::string &name) const { return folder_ / name; }

    /// The names in a folder (hidden ones included), sorted; the test's folder by default.
    std::set<std::string> names(const fs::path &folder = {}) const {
        std::set<std::string> out;
        for (const auto &entry : fs::directory_iterator(folder.empty() ? folder_ : folder))
            out.insert(entry.path().filename().string());
        return out;
    }
};

std::string contents(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

unsigned modeOf(const fs::path &path) {
    struct stat s {};
    ::stat(path.c_str(), &s);
    return s.st_mode & 07777;
}

/// Bytes of every kind, NULs and line ends included.
std::string binary(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return s;
}

std::string reason(int error) {
    return std::generic_category().message(error);
}

} // namespace

TEST_F(AtomicFileTest, WritesNewFilesAndReplacesOldOnes) {
    ::mode_t mask = ::umask(0);
    ::umask(mask);
    struct Case {
        const char *what;
        bool existing;
        std::string before, after;
    };
    const Case cases[] = {
        {"new, text", false, "", "Well 4\r\n"},
        {"new, empty", false, "", ""},
        {"replaced by a shorter one", true, binary(5000), "x"},
        {"replaced by a longer one", true, "old", binary(300000)},
        {"replaced by an empty one", true, "old", ""},
    };
    for (const Case &c : cases) {
        const fs::path path = at("plant.hdp");
        fs::remove(path);
        if (c.existing) {
            put(path, c.before);
            fs::permissions(path, fs::perms(0644));
        }
        const auto written = writeFileAtomically(path, c.after);
        ASSERT_TRUE(written.ok()) << c.what << ": " << written.error().message;
        EXPECT_EQ(contents(path), c.after) << c.what;
        EXPECT_EQ(names(), std::set<std::string>{"plant.hdp"}) << c.what;
        EXPECT_EQ(modeOf(path), c.existing ? 0644u : (0666u & ~mask)) << c.what;
    }
}

TEST_F(AtomicFileTest, EveryFailureKeepsEveryPreviousFileAndNamesTheReason) {
    using Step = WriteFault::Step;
    const std::string oldPage = binary(7000), oldPicture = "old picture";
    const std::string newPage = binary(20000), newPicture = binary(3000);
    struct Case {
        const char *what;
        WriteFault fault;
        const char *failing; ///< the file the message names
    };
    const Case cases[] = {
        {"disk full at once", {.step = Step::Write, .error = ENOSPC}, "report-header.png"},
        {"disk full within the first file",
         {.step = Step::Write, .error = ENOSPC, .bytesBefore = 1000},
         "report-header.png"},
        {"disk full within the second file",
         {.step = Step::Write, .error = ENOSPC, .bytesBefore = 3000 + 4096},
         "report.html"},
        {"disk full, small writes",
         {.step = Step::Write, .error = ENOSPC, .bytesBefore = 5000, .chunk = 512},
         "report.html"},
        {"temporary file not created", {.step = Step::Open, .error = EACCES}, "report-header.png"},
        {"sync fails", {.step = Step::Fsync, .error = EIO}, "report-header.png"},
        {"close fails", {.step = Step::Close, .error = EDQUOT}, "report-header.png"},
        {"first rename fails",
         {.step = Step::Rename, .error = EIO, .renameCall = 1},
         "report-header.png"},
        {"second rename fails",
         {.step = Step::Rename, .error = EIO, .renameCall = 2},
         "report.html"},
    };
    for (const Case &c : cases) {
        for (const bool pictureExisted : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (pictureExisted ? "" : ", new picture"));
            fs::remove_all(folder_);
            fs::create_directories(folder_);
            put(at("report.html"), oldPage);
            if (pictureExisted)
                put(at("report-header.png"), oldPicture);
            const std::set<std::string> before = names();

            ScopedWriteFault fault(c.fault);
            const auto written = writeFilesAtomically(
                {{at("report-header.png"), newPicture}, {at("report.html"), newPage}});
            ASSERT_FALSE(written.ok());
            EXPECT_EQ(written.error().message,
                      "Cannot write " + at(c.failing).string() + ": " + reason(c.fault.error));
            EXPECT_EQ(contents(at("report.html")), oldPage);
            if (pictureExisted) {
                EXPECT_EQ(contents(at("report-header.png")), oldPicture);
            }
            EXPECT_EQ(names(), before);
        }
    }
}

TEST_F(AtomicFileTest, GoesOnAfterPartialWritesInterruptionsAndTakenNames) {
    struct Case {
        const char *what;
        WriteFault fault;
    };
    const Case cases[] = {
        {"one byte a write", {.chunk = 1}},
        {"odd pieces, every third write interrupted", {.chunk = 4093, .interruptEvery = 3}},
        {"first names taken", {.takenNames = 5}},
    };
    const std::string bytes = binary(20000);
    for (const Case &c : cases) {
        ScopedWriteFault fault(c.fault);
        const auto written = writeFilesAtomically({{at("a.jpg"), bytes}, {at("b.jpg"), "b"}});
        ASSERT_TRUE(written.ok()) << c.what << ": " << written.error().message;
        EXPECT_EQ(contents(at("a.jpg")), bytes) << c.what;
        EXPECT_EQ(contents(at("b.jpg")), "b") << c.what;
        EXPECT_EQ(names(), (std::set<std::string>{"a.jpg", "b.jpg"})) << c.what;
        EXPECT_GE(fault.log().syncs, 2) << c.what;
    }
}

// The temporary file is created afresh under a name no one can guess: whatever waits at a
// name an attacker expects, and the file a planted link points to, stay as they were.
// A killed write leaves its temporary file behind: the next write into the folder removes the
// ones nobody holds locked that are over a minute old, and nothing else.
TEST_F(AtomicFileTest, AKilledWritesTemporaryFileIsRemovedByTheNextWrite) {
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const char *name : {".haldren-killedAA", ".haldren-heldBBBB", ".haldren-youngCCC",
                             ".haldren-long-name", "keep.txt"}) {
        put(at(name), "partial");
        if (std::string(name) != ".haldren-youngCCC")
            fs::last_write_time(at(name), old);
    }
    // Another write, still running, holds its temporary file locked.
    const int held = ::open(at(".haldren-heldBBBB").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_TRUE(writeFileAtomically(at("plant.hdp"), "new"));
    ::close(held);
    EXPECT_EQ(names(), (std::set<std::string>{".haldren-heldBBBB", ".haldren-long-name",
                                              ".haldren-youngCCC", "keep.txt", "plant.hdp"}));
}

TEST_F(AtomicFileTest, TemporaryNamesCannotBePlanted) {
    put(at("victim"), "unrelated");
    const char *planted[] = {"plant.hdp.tmp~", "plant.hdp.tmp", ".plant.hdp.tmp", "plant.hdp~",
                             ".plant.hdp.swp"};
    for (const char *name : planted)
        fs::create_symlink(at("victim"), at(name));
    put(at("plant.hdp"), "old");

    std::set<std::string> temporaries;
    for (int k = 0; k < 20; ++k) {
        ScopedWriteFault watch;
        ASSERT_TRUE(writeFileAtomically(at("plant.hdp"), "new " + std::to_string(k)).ok());
        ASSERT_EQ(watch.log().opened.size(), 1u);
        const fs::path temp = watch.log().opened[0];
        EXPECT_EQ(temp.parent_path(), folder_);
        EXPECT_EQ(temp.filename().string().rfind(".haldren-", 0), 0u) << temp;
        const int flags = watch.log().openFlags[0];
        EXPECT_EQ(flags & (O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC),
                  O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC);
        temporaries.insert(temp.string());
    }
    EXPECT_EQ(temporaries.size(), 20u);
    EXPECT_EQ(contents(at("plant.hdp")), "new 19");
    EXPECT_EQ(contents(at("victim")), "unrelated");
    for (const char *name : planted)
        EXPECT_TRUE(fs::is_symlink(at(name))) << name;
    EXPECT_EQ(names().size(), std::size(planted) + 2);
}

// A name as long as the folder takes is written and replaced like any other: the temporary
// names, and the second names of the files kept until every file is replaced, do not grow
// with it.
TEST_F(AtomicFileTest, TheLongestNameTheFolderTakesIsWrittenAndReplaced) {
    const long most = ::pathconf(folder_.c_str(), _PC_NAME_MAX);
    ASSERT_GT(most, 20);
    const std::string longest(static_cast<std::size_t>(most), 'n');
    const std::string other = std::string(static_cast<std::size_t>(most) - 4, 'm') + ".csv";
    for (const char *round : {"new", "replaced"}) {
        const auto written = writeFilesAtomically(
            {{at(longest), std::string(round) + " a"}, {at(other), std::string(round) + " b"}});
        ASSERT_TRUE(written.ok()) << round << ": " << written.error().message;
        EXPECT_EQ(contents(at(longest)), std::string(round) + " a");
        EXPECT_EQ(contents(at(other)), std::string(round) + " b");
        EXPECT_EQ(names(), (std::set<std::string>{longest, other})) << round;
    }
}

// A replaced file keeps its owner, group and permission bits. Another user's file is replaced
// only when the new file can be given to that user; where the system refuses that, the save
// is refused and the file stays as it was. The group alone is not worth a refusal.
TEST_F(AtomicFileTest, AReplacedFileKeepsItsOwner) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make a file another user's";
    constexpr uid_t kOtherUser = 4321;
    constexpr gid_t kOtherGroup = 4322;
    struct Case {
        const char *what;
        uid_t owner;
        bool chownRefused;
        bool replaced;
    };
    const Case cases[] = {
        {"another user's, given to that user", kOtherUser, false, true},
        {"another user's, the system refuses", kOtherUser, true, false},
        {"our own, its group refused", ::geteuid(), true, true},
    };
    const fs::path path = at("plant.hdp");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path);
        put(path, "old");
        ASSERT_EQ(::chown(path.c_str(), c.owner, kOtherGroup), 0);
        ::chmod(path.c_str(), 0640);

        WriteFault refusal;
        if (c.chownRefused)
            refusal = {.step = WriteFault::Step::Chown, .error = EPERM};
        ScopedWriteFault fault(refusal);
        const auto written = writeFileAtomically(path, "new");
        EXPECT_EQ(names(), std::set<std::string>{"plant.hdp"});
        struct stat s {};
        ASSERT_EQ(::stat(path.c_str(), &s), 0);
        EXPECT_EQ(s.st_uid, c.owner);
        EXPECT_EQ(s.st_mode & 07777, 0640u);
        if (c.replaced) {
            ASSERT_TRUE(written.ok()) << written.error().message;
            EXPECT_EQ(contents(path), "new");
            EXPECT_EQ(s.st_gid, c.chownRefused ? ::getegid() : kOtherGroup);
        } else {
            ASSERT_FALSE(written.ok());
            EXPECT_EQ(written.error().message,
                      "Cannot write " + path.string() +
                          ": it belongs to another user and was not replaced");
            EXPECT_EQ(contents(path), "old");
            EXPECT_EQ(s.st_gid, kOtherGroup);
        }
    }
}

TEST_F(AtomicFileTest, SavesThroughSymbolicLinks) {
    fs::create_directories(at("real"));
    fs::create_directories(at("links"));
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> links; ///< link, what it points to
        const char *target;                                     ///< the file finally written
        bool targetExists;
    };
    const Case cases[] = {
        {"relative", {{"links/plant.hdp", "../real/plant.hdp"}}, "real/plant.hdp", true},
        {"absolute", {{"links/plant.hdp", "ABS/real/plant.hdp"}}, "real/plant.hdp", true},
        {"chain of two",
         {{"links/plant.hdp", "second.hdp"}, {"links/second.hdp", "../real/plant.hdp"}},
         "real/plant.hdp",
         true},
        {"pointing at no file yet",
         {{"links/plant.hdp", "../real/new.hdp"}},
         "real/new.hdp",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto *folder : {"real", "links"})
            for (const auto &entry : fs::directory_iterator(at(folder)))
                fs::remove(entry.path());
        put(at("real/plant.hdp"), "old");
        fs::permissions(at("real/plant.hdp"), fs::perms(0640));
        for (const auto &[link, to] : c.links) {
            std::string pointee = to;
            if (pointee.rfind("ABS/", 0) == 0)
                pointee = at(pointee.substr(4)).string();
            fs::create_symlink(pointee, at(link));
        }

        const auto written = writeFileAtomically(at("links/plant.hdp"), "new");
        ASSERT_TRUE(written.ok()) << written.error().message;
        EXPECT_EQ(contents(at(c.target)), "new");
        EXPECT_EQ(contents(at("links/plant.hdp")), "new");
        for (const auto &[link, to] : c.links)
            EXPECT_TRUE(fs::is_symlink(at(link))) << link;
        if (c.targetExists) {
            EXPECT_EQ(modeOf(at(c.target)), 0640u);
        }
        // Nothing beside the target or the links: no temporary file, no link replaced.
        std::set<std::string> real{"plant.hdp"}, links;
        if (!c.targetExists)
            real.insert(fs::path(c.target).filename().string());
        for (const auto &[link, to] : c.links)
            links.insert(fs::path(link).filename().string());
        EXPECT_EQ(names(at("real")), real);
        EXPECT_EQ(names(at("links")), links);
    }
}

TEST_F(AtomicFileTest, PermissionBitsAreKept) {
    for (const unsigned mode : {0600u, 0640u, 0644u, 0660u, 0755u, 0200u}) {
        const fs::path path = at("plant.hdp");
        put(path, "old");
        ::chmod(path.c_str(), mode);
        const auto written = writeFileAtomically(path, "new");
        ASSERT_TRUE(written.ok()) << std::oct << mode << ": " << written.error().message;
        EXPECT_EQ(modeOf(path), mode) << std::oct << mode;
        ::chmod(path.c_str(), 0600);
        EXPECT_EQ(contents(path), "new") << std::oct << mode;
        fs::remove(path);
    }
}

// Refusals are decided before anything is written: the target stays, nothing is left beside it.
TEST_F(AtomicFileTest, RefusesWhatCannotBeReplaced) {
    struct Case {
        const char *what;
        const char *name;
        unsigned mode; ///< 0: a folder stands at the name
        int error;
    };
    const Case cases[] = {
        {"read-only for everyone", "plant.hdp", 0444, EACCES},
        {"read-only for its owner", "plant.hdp", 0400, EACCES},
        {"read-only but others may write", "plant.hdp", 0466, EACCES},
        {"read-only, executable", "plant.hdp", 0555, EACCES},
        {"a folder", "plant.hdp", 0, EISDIR},
        {"in a missing folder", "no-such-folder/plant.hdp", 0644, ENOENT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const fs::path path = at(c.name);
        if (c.mode == 0) {
            fs::create_directories(path);
        } else if (c.error != ENOENT) {
            put(path, "old");
            ::chmod(path.c_str(), c.mode);
        }
        const std::set<std::string> before = names();
        const auto written = writeFilesAtomically({{at("other.txt"), "x"}, {path, "new"}});
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().message,
                  "Cannot write " + path.string() + ": " + reason(c.error));
        if (c.mode != 0 && c.error != ENOENT) {
            EXPECT_EQ(contents(path), "old");
            EXPECT_EQ(modeOf(path), c.mode);
        }
        EXPECT_EQ(names(), before); // other.txt was not written either
    }
    EXPECT_EQ(reason(EACCES), "Permission denied");
}
