#ifndef BRIM_TESTS_SUPPORT_PLANTED_DIRECTORY_H
#define BRIM_TESTS_SUPPORT_PLANTED_DIRECTORY_H

#include <fcntl.h>
#include <grp.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

namespace test {

const uid_t nobodyId = 65534;

// The shapes plantDirectoryAs knows.
//   "empty"
//   "filled": a file, a FIFO, a directory holding a file and a directory, and
//             a symbolic link to `outside`
//   "too deep": 24 directories, each in the one before, a file at the bottom
//   "too many": 10100 files
const char* const plantedShapes[] = {"empty", "filled", "too deep", "too many"};

namespace detail {

inline bool writeAt(int dirFd, const char* name)
{
    const int fd = ::openat(dirFd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, "planted\n", 8) == 8;
    return ::close(fd) == 0 && ok;
}

inline bool plantShape(const std::string& path, const std::string& shape, const std::string& outside)
{
    if (::mkdir(path.c_str(), 0755) != 0)
        return false;
    int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    bool ok = true;
    if (shape == "filled") {
        ok = writeAt(dir, "file") && ::mkfifoat(dir, "fifo", 0666) == 0 && ::mkdirat(dir, "nested", 0755) == 0 &&
             ::mkdirat(dir, "nested/deeper", 0755) == 0 && writeAt(dir, "nested/file") &&
             ::symlinkat(outside.c_str(), dir, "outside") == 0;
    } else if (shape == "too deep") {
        for (int level = 0; ok && level < 24; ++level) {
            ok = ::mkdirat(dir, "d", 0755) == 0;
            const int next = ::openat(dir, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(dir);
            dir = next;
            ok = ok && dir >= 0;
        }
        ok = ok && writeAt(dir, "bottom");
    } else if (shape == "too many") {
        for (int i = 0; ok && i < 10100; ++i)
            ok = writeAt(dir, ("f" + std::to_string(i)).c_str());
    } else if (shape != "empty") {
        ok = false;
    }
    if (dir >= 0)
        ::close(dir);
    return ok;
}

} // namespace detail

// Plants a directory of `shape` at `path` as user `uid`, through a forked
// child that becomes that user, after removing whatever is there. The parent
// directory must let that user write (a sticky, world-writable one, like /tmp).
inline void plantDirectoryAs(uid_t uid, const std::string& path, const std::string& shape,
                             const std::string& outside = "/")
{
    boost::system::error_code ignored;
    boost::filesystem::remove_all(path, ignored);
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork");
    if (child == 0) {
        ::umask(022);
        if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        ::_exit(detail::plantShape(path, shape, outside) ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("cannot plant a directory (" + shape + ") at " + path);
}

} // namespace test

#endif
