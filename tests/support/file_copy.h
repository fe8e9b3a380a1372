#ifndef BRIM_TESTS_SUPPORT_FILE_COPY_H
#define BRIM_TESTS_SUPPORT_FILE_COPY_H

#include <fstream>
#include <stdexcept>
#include <string>

#include <boost/filesystem.hpp>

namespace test {

// Fixture copies. Boost's copy_file fails with "Invalid cross-device link"
// between file systems (the source tree and a /tmp on tmpfs); streams work
// anywhere. Both throw std::runtime_error naming the path that failed.

// Replaces `to` with a copy of `from`, with its permission bits (scripts
// stay executable).
inline void copyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from.c_str(), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + from);
    std::ofstream out(to.c_str(), std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + to);
    if (in.peek() != std::ifstream::traits_type::eof())
        out << in.rdbuf();
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + to);
    boost::filesystem::permissions(to, boost::filesystem::status(from).permissions());
}

// Copies the directory `from` with everything in it to `to`, merging into
// what `to` already holds (files of the same name are replaced).
inline void copyTree(const std::string& from, const std::string& to)
{
    namespace fs = boost::filesystem;
    fs::create_directories(to);
    for (fs::recursive_directory_iterator it(from), end; it != end; ++it) {
        const fs::path target = fs::path(to) / fs::relative(it->path(), from);
        if (fs::is_directory(it->path()))
            fs::create_directories(target);
        else
            copyFile(it->path().string(), target.string());
    }
}

} // namespace test

#endif
