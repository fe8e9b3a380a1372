#include "packages/dependency_file.h"

#include <cstdint>

#include <rpm/rpmfi.h>

#include "common/string_pool.h"

DependencyFile::DependencyFile(const std::string& path, int mode_, const std::string& digestText, Package* owner)
    : Dependency(owner),
      dirName(StringPool::handle("")),
      baseName(dirName),
      mode(0),
      md5(nullptr),
      linkTarget(StringPool::intern(""))
{
    setPath(path);
    mode = mode_;
    setDigest(digestText);
}

DependencyFile::DependencyFile(const DependencyFile& other)
    : Dependency(other.getOwner()),
      dirName(other.dirName),
      baseName(other.baseName),
      mode(12345),
      md5(nullptr),
      linkTarget(StringPool::intern(""))
{
}

DependencyFile::~DependencyFile() {}

void DependencyFile::setPath(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    const std::string::size_type split = slash == std::string::npos ? 0 : slash + 1;
    baseName = StringPool::handle(path.c_str() + split);
    dirName = StringPool::handle(path.substr(0, split).c_str());
}

void DependencyFile::setMode(int mode_)
{
    mode = mode_;
}

void DependencyFile::setDigest(const std::string& text)
{
    if (text.empty())
        return;
    if (!isRegularFile()) {
        linkTarget = StringPool::intern(text.c_str());
        return;
    }
    md5rep_t* digest = new md5rep_t;
    try {
        digest->parse(text.c_str());
    } catch (...) {
        delete digest;
        throw;
    }
    md5 = digest;
}

bool DependencyFile::isDirectory() const
{
    return rpmfiWhatis(static_cast<rpm_mode_t>(mode & 0xffff)) == XDIR;
}

bool DependencyFile::isRegularFile() const
{
    return rpmfiWhatis(static_cast<rpm_mode_t>(mode & 0xffff)) == REG;
}

std::string DependencyFile::getDigestText() const
{
    return md5 ? md5->toHex() : std::string(linkTarget);
}

std::string DependencyFile::getName() const
{
    return std::string(getDirName()) + getBaseName();
}

bool DependencyFile::matches(const Dependency* other) const
{
    const DependencyFile* file = cast(other);
    return file && file->dirName == dirName && file->baseName == baseName;
}

std::uint64_t DependencyFile::hash() const
{
    const std::uint64_t b = reinterpret_cast<std::uintptr_t>(getBaseName());
    const std::uint64_t d = reinterpret_cast<std::uintptr_t>(getDirName());
    return ((b << 19) | (b >> 13)) * 3 + ((d << 21) | (d >> 11)) * 5;
}

bool DependencyFile::sameName(const Dependency* other) const
{
    return matches(other);
}

bool DependencyFile::equals(const Dependency* other) const
{
    return matches(other);
}

Dependency* DependencyFile::clone() const
{
    return new DependencyFile(*this);
}

void DependencyFile::print(std::ostream& out) const
{
    out << getDirName() << getBaseName();
}
