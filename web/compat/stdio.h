/* <stdio.h> with Linux's renameat2, which Emscripten's C library lacks. The
   page is one thread of one process and nothing else touches its in-memory
   file system, so testing for the target and then renaming cannot be raced:
   RENAME_NOREPLACE holds as on Linux. Other flags are refused with EINVAL. */
#pragma once

#include_next <stdio.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

static inline int renameat2(int from_dir, const char* from, int to_dir, const char* to,
                            unsigned int flags) {
    if ((flags & ~(unsigned int)RENAME_NOREPLACE) != 0) {
        errno = EINVAL;
        return -1;
    }
    if (flags & RENAME_NOREPLACE) {
        struct stat there;
        if (fstatat(to_dir, to, &there, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = EEXIST;
            return -1;
        }
        if (errno != ENOENT) {
            return -1;
        }
    }
    return renameat(from_dir, from, to_dir, to);
}
