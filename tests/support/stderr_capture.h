#ifndef BRIM_TESTS_SUPPORT_STDERR_CAPTURE_H
#define BRIM_TESTS_SUPPORT_STDERR_CAPTURE_H

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "support/temp_dir.h"

namespace test {

// Sends descriptor 2 into a file while it lives.
class StderrCapture {
public:
    StderrCapture() : path_(dir_.file("stderr"))
    {
        fflush(stderr);
        saved_ = dup(2);
        int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    ~StderrCapture() { restore(); }

    std::string text() const { return TempDir::readFile(path_); }
    void restore()
    {
        if (saved_ < 0)
            return;
        fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }

private:
    TempDir dir_;
    std::string path_;
    int saved_;
};

} // namespace test

#endif
