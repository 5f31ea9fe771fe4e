// Root reads and writes anywhere; while a PermissionsObeyed is alive, the process has lowered its
// override of file permissions, so a file of mode 000 or a read-only folder refuses root as it
// refuses anyone. Without the capabilities to lower (not root) permissions hold anyway.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kxtest {

class PermissionsObeyed {
public:
    PermissionsObeyed() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        changed_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~PermissionsObeyed() {
        if (changed_) ::syscall(SYS_capset, &header_, saved_);
    }
    PermissionsObeyed(const PermissionsObeyed&) = delete;
    PermissionsObeyed& operator=(const PermissionsObeyed&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool changed_ = false;
};

}  // namespace kxtest
