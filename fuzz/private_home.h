#ifndef BRIM_FUZZ_PRIVATE_HOME_H
#define BRIM_FUZZ_PRIVATE_HOME_H

#include <cstdlib>
#include <fstream>
#include <string>

#include <boost/filesystem.hpp>

namespace fuzz {

// A home directory of the target's own for the readers that find their file by
// the home directory; removed when the process ends.
class PrivateHome {
public:
    PrivateHome()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/brim-fuzz-home-XXXXXX";
        path = ::mkdtemp(&pattern[0]) ? pattern : std::string();
        ::unsetenv("XDG_CONFIG_HOME");
    }
    ~PrivateHome()
    {
        boost::system::error_code ignored;
        if (!path.empty())
            boost::filesystem::remove_all(path, ignored);
    }

    void write(const std::string& relative, const std::string& content) const
    {
        const boost::filesystem::path file = boost::filesystem::path(path) / relative;
        boost::filesystem::create_directories(file.parent_path());
        std::ofstream(file.string(), std::ios::binary | std::ios::trunc) << content;
        // The readers take only files nobody else can write, whatever the umask.
        boost::filesystem::permissions(file, boost::filesystem::owner_read | boost::filesystem::owner_write);
    }

    std::string path;
};

} // namespace fuzz

#endif
