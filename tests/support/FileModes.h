// Makes file modes bite for the calling thread while it lives, also when the
// tests run as root: it lowers the thread's effective capabilities that let
// root read and write past a file's mode (and raises them again when it goes).
// Shared by the tests of read-only stores. Without those capabilities it does
// nothing.
#pragma once

#include <linux/capability.h>  // the capget / capset structures
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

class FileModesApply {
public:
    FileModesApply() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) lowered[cap / 32].effective &= ~(1u << (cap % 32));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~FileModesApply() {
        if (lowered_) ::syscall(SYS_capset, &header_, saved_);
    }
    FileModesApply(const FileModesApply&) = delete;
    FileModesApply& operator=(const FileModesApply&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};  // pid 0: this thread
    __user_cap_data_struct saved_[2] = {};
    bool lowered_ = false;
};

}  // namespace testsupport
