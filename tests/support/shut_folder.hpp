#pragma once
// A folder no one may enter, which keeps the test out even when it runs as the superuser:
// while the folder stands, the calling thread's rights to read and search any folder whatever
// its permissions are set aside, so the folder's own permissions decide as for any user.

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace haldren::testing {

class ShutFolder {
public:
    explicit ShutFolder(std::filesystem::path path) : path_(std::move(path)) {
        std::filesystem::create_directories(path_);
        ::chmod(path_.c_str(), 0);
        ::syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ::syscall(SYS_capset, &header_, reduced);
    }
    ~ShutFolder() {
        ::syscall(SYS_capset, &header_, saved_);
        ::chmod(path_.c_str(), 0700);
    }
    ShutFolder(const ShutFolder &) = delete;
    ShutFolder &operator=(const ShutFolder &) = delete;

    /// Whether the folder really keeps this thread out.
    bool shut() const {
        std::error_code error;
        const auto status = std::filesystem::status(path_ / "inside", error);
        return status.type() == std::filesystem::file_type::none &&
               error == std::errc::permission_denied;
    }

private:
    std::filesystem::path path_;
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

} // namespace haldren::testing
