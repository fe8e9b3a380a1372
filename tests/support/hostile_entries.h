#ifndef BRIM_TESTS_SUPPORT_HOSTILE_ENTRIES_H
#define BRIM_TESTS_SUPPORT_HOSTILE_ENTRIES_H

#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

namespace test {

// What another user, or a careless one, can leave where a configuration file
// of root's is looked for. Each entry that holds text holds `content`, so a
// reader that trusted it would apply it.
const char* const hostileKinds[] = {
    "foreign owner",  "group-writable", "other-writable", "fifo",    "symlink to /dev/zero",
    "symlink to a file", "directory",   "too big",        "socket",
};

inline void writeFile(const std::string& path, const std::string& content, mode_t mode)
{
    std::ofstream(path.c_str(), std::ios::binary | std::ios::trunc) << content;
    if (chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("chmod " + path);
}

// Plants the entry of `kind` at `path`; a symbolic link's target goes beside it.
// `bigSize` is the size the "too big" file must exceed.
inline void plantHostile(const std::string& kind, const std::string& path, const std::string& content,
                         std::size_t bigSize)
{
    boost::system::error_code ignored;
    boost::filesystem::remove_all(path, ignored);
    boost::filesystem::remove_all(path + ".target", ignored);
    bool ok = true;
    if (kind == "foreign owner") {
        writeFile(path, content, 0644);
        ok = chown(path.c_str(), 65534, 65534) == 0;
    } else if (kind == "group-writable") {
        writeFile(path, content, 0620);
    } else if (kind == "other-writable") {
        writeFile(path, content, 0602);
    } else if (kind == "fifo") {
        ok = mkfifo(path.c_str(), 0600) == 0;
    } else if (kind == "symlink to /dev/zero") {
        ok = symlink("/dev/zero", path.c_str()) == 0;
    } else if (kind == "symlink to a file") {
        writeFile(path + ".target", content, 0600);
        ok = symlink((path + ".target").c_str(), path.c_str()) == 0;
    } else if (kind == "directory") {
        ok = mkdir(path.c_str(), 0700) == 0;
    } else if (kind == "too big") {
        // Still a valid file: comment lines after the content.
        std::string big = content + "\n";
        while (big.size() <= bigSize)
            big += "#" + std::string(1023, ' ') + "\n";
        writeFile(path, big, 0600);
    } else if (kind == "socket") {
        ok = mknod(path.c_str(), S_IFSOCK | 0600, 0) == 0;
    } else {
        throw std::logic_error("unknown kind " + kind);
    }
    if (!ok)
        throw std::runtime_error("cannot plant " + kind + " at " + path);
}

// Ends the test process with SIGALRM if it is still running after `seconds`: a
// blocked read fails the test instead of hanging it.
class Deadline {
public:
    explicit Deadline(unsigned seconds) { alarm(seconds); }
    ~Deadline() { alarm(0); }

private:
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
};

} // namespace test

#endif
