#pragma once

// Root passes every file permission check through two capabilities
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so a read-only folder stops no
// test that runs as root. While a PermissionsApply lives, the calling thread
// works without those two and meets file permissions like any other user:
// "Dateizugriff verweigert" happens for real, for root and for everybody
// else (who has nothing to drop). Only the effective set is lowered, so the
// capabilities come back when it ends.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class PermissionsApply {
public:
    PermissionsApply()
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, m_saved) != 0)
            return;
        m_restore = true;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        header = {_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &header, lowered);
    }
    ~PermissionsApply()
    {
        if (!m_restore)
            return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &header, m_saved);
    }
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

private:
    __user_cap_data_struct m_saved[2] = {};
    bool m_restore = false;
};
