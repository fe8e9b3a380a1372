#ifndef BRIM_FUZZ_PRIVATE_DIR_H
#define BRIM_FUZZ_PRIVATE_DIR_H

#include <cstdlib>
#include <fstream>
#include <string>

#include <boost/filesystem.hpp>

namespace fuzz {

// A temporary directory of the target's own, made once per process (under
// TMPDIR when set), into which the input is written for the readers that take
// a path; removed when the process ends. An empty path when it could not be made.
class PrivateDir {
public:
    explicit PrivateDir(const char* prefix = "brim-fuzz")
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
        path = ::mkdtemp(&pattern[0]) ? pattern : std::string();
    }
    ~PrivateDir()
    {
        boost::system::error_code ignored;
        if (!path.empty())
            boost::filesystem::remove_all(path, ignored);
    }
    PrivateDir(const PrivateDir&) = delete;
    PrivateDir& operator=(const PrivateDir&) = delete;

    // Writes `relative` (its directories made as needed); returns its path.
    std::string write(const std::string& relative, const std::string& content) const
    {
        const boost::filesystem::path file = boost::filesystem::path(path) / relative;
        boost::filesystem::create_directories(file.parent_path());
        std::ofstream(file.string(), std::ios::binary | std::ios::trunc) << content;
        // The readers take only files nobody else can write, whatever the umask.
        boost::filesystem::permissions(file, boost::filesystem::owner_read | boost::filesystem::owner_write);
        return file.string();
    }

    // Removes everything inside, so that no file of an earlier input is read.
    void clear() const
    {
        boost::system::error_code ignored;
        for (boost::filesystem::directory_iterator it(path), end; it != end; ++it)
            boost::filesystem::remove_all(it->path(), ignored);
    }

    std::string file(const std::string& relative) const { return path + "/" + relative; }

    std::string path;
};

} // namespace fuzz

#endif
