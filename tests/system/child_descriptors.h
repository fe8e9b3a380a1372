#ifndef BRIM_TESTS_SYSTEM_CHILD_DESCRIPTORS_H
#define BRIM_TESTS_SYSTEM_CHILD_DESCRIPTORS_H

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <vector>

namespace test {

// Marks every descriptor the test process was started with (3 and up) close-on-
// exec, so that what a child sees depends only on the code under test.
inline void hideInheritedDescriptors()
{
    std::vector<int> found;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (struct dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.')
                found.push_back(std::atoi(entry->d_name));
        }
        closedir(dir);
    }
    for (int fd : found) {
        const int flags = fd >= 3 ? fcntl(fd, F_GETFD) : -1;
        if (flags >= 0)
            fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

// What "ls /proc/self/fd" lists in a child that holds only 0, 1 and 2: ls's own
// directory descriptor is the lowest free one.
const char* const onlyStandardDescriptors = "0\n1\n2\n3\n";
const char* const listChildDescriptors = "ls /proc/self/fd";

} // namespace test

#endif
