#include "sources/source_sys_pkg.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "packages/package.h"
#include "resolver/repository.h"
#include "sources/program_stream.h"
#include "sources/log_progress_step.h"

namespace {

// A longer pkg_info line is read, and taken, in parts of this many characters.
const int readChunk = 4095;

// The decimal number at `text`, as far as digits go; 0 without digits.
std::uint64_t leadingNumber(const char* text)
{
    std::uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<std::uint64_t>(*text - '0');
    return value;
}

// The last `c` in [begin, end), or null.
const char* lastOf(const char* begin, const char* end, char c)
{
    for (const char* p = end; p != begin;) {
        if (*--p == c)
            return p;
    }
    return nullptr;
}

} // namespace

SourceSysPkg::SourceSysPkg(Repository* owner) : Source(owner) {}

void SourceSysPkg::doGetBrief()
{
    logProgressStep("check_system_packages", Messages::getMessage("check_system_packages"));
    readPackages();
}

void SourceSysPkg::reload()
{
    dropPackages();
    readPackages();
}

const char* SourceSysPkg::split_version(const char* text, const char** versionEnd, std::uint64_t* epoch,
                                        std::uint64_t* revision) const
{
    const char* end = text + std::strlen(text);
    const char* dash = lastOf(text, end, '-');
    const char* version = dash ? dash + 1 : text;

    const char* underscore = lastOf(version, end, '_');
    const char* comma = lastOf(underscore ? underscore + 1 : version, end, ',');

    if (revision)
        *revision = underscore ? leadingNumber(underscore + 1) : 0;
    if (epoch)
        *epoch = comma ? leadingNumber(comma + 1) : 0;
    if (versionEnd)
        *versionEnd = underscore ? underscore : comma ? comma : end;
    return version;
}

void SourceSysPkg::readPackages()
{
    try {
        ProgramStream pkgInfo({"pkg_info"}, ProgramStream::logErrors);
        char chunk[readChunk + 1];
        while (std::fgets(chunk, sizeof chunk, pkgInfo.getFile())) {
            std::string line(chunk);
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            if (!line.empty())
                addLine(line);
        }
        // A failing pkg_info still leaves what it listed.
        pkgInfo.wait();
    } catch (error& e) {
        e.nextPart(errkind::system)
            << Messages::getMessage("err_pkg_info_brief");
        throw;
    }
}

void SourceSysPkg::addLine(const std::string& line)
{
    // The package text is the first column; the rest is the comment. A line
    // without a comment is all package text.
    const std::string text = line.substr(0, line.find_first_of(" \t"));
    const char* versionEnd = nullptr;
    std::uint64_t epoch = 0;
    std::uint64_t revision = 0;
    const char* version = split_version(text.c_str(), &versionEnd, &epoch, &revision);

    const std::string::size_type nameLength = version == text.c_str() ? 0 : version - text.c_str() - 1;
    std::string versionText = std::string(version, versionEnd) + "-" + std::to_string(revision);
    if (epoch != 0)
        versionText = std::to_string(epoch) + ":" + versionText;

    std::unique_ptr<Package> package(new Package(text.substr(0, nameLength), versionText));
    package->setType('s');
    if (getOwner()->addPackage(package.get(), this))
        package.release();
}
