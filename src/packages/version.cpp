#include "packages/version.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "packages/version_text.h"

namespace {

error emptyVersion()
{
    error e(errkind::broken_data);
    e << Messages::getMessage("err_empty_version");
    return e;
}

// Letters and digits of the POSIX locale, whatever locale the process runs in.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAlnum(char c) { return isDigit(c) || isLetter(c); }

// strcmp of two segments that are not NUL-terminated.
int compareSegments(const char* a, std::size_t aSize, const char* b, std::size_t bSize)
{
    std::size_t common = aSize < bSize ? aSize : bSize;
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    }
    if (aSize == bSize)
        return 0;
    return aSize < bSize ? -static_cast<unsigned char>(b[common]) : static_cast<unsigned char>(a[common]);
}

} // namespace

Version::Version(const std::string& text) : epoch(0), hasEpoch(false)
{
    readWhole(text.c_str());
}

Version::Version(const Version& other)
    : epoch(other.epoch), hasEpoch(other.hasEpoch), version(other.version), release(other.release)
{
}

Version& Version::operator=(const Version& other)
{
    epoch = other.epoch;
    hasEpoch = other.hasEpoch;
    version = other.version;
    release = other.release;
    fieldsChanged();
    return *this;
}

Version::~Version() {}

void Version::fieldsChanged() {}

int Version::parse(const char* text)
{
    // Also on -1: a text ending in '-' has still changed the version. A throw
    // comes before any change.
    int rc = readWhole(text);
    fieldsChanged();
    return rc;
}

int Version::parseVersion(const char* text)
{
    int rc = readVersion(text ? std::string_view(text) : std::string_view());
    fieldsChanged();
    return rc;
}

int Version::setRelease(const char* text)
{
    int rc = readRelease(text);
    if (rc == 0)
        fieldsChanged();
    return rc;
}

int Version::readWhole(const char* text)
{
    if (!text || !*text)
        throw emptyVersion();
    const char* dash = std::strrchr(text, '-');
    if (!dash)
        return readVersion(text);
    int rc = readVersion(std::string_view(text, dash - text));
    if (rc != 0)
        return rc;
    return readRelease(dash + 1);
}

int Version::readVersion(std::string_view text)
{
    if (text.empty())
        throw emptyVersion();
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        version = text;
        return 0;
    }
    std::string prefix(text.substr(0, colon));
    errno = 0;
    long long number = std::strtoll(prefix.c_str(), nullptr, 10);
    if (errno != 0) {
        // An epoch out of range is no epoch: the whole text is the version.
        version = text;
        return 0;
    }
    // Interned first, so that running out of memory changes nothing.
    version = text.substr(colon + 1);
    epoch = static_cast<std::uint64_t>(number);
    hasEpoch = true;
    return 0;
}

int Version::readRelease(const char* text)
{
    if (!text || !*text)
        return -1;
    release = text;
    return 0;
}

int Version::compareEpoch(const Version& other) const
{
    if (!hasEpoch)
        return other.hasEpoch ? -1 : 0;
    if (!other.hasEpoch)
        return 1;
    if (epoch == other.epoch)
        return 0;
    return epoch < other.epoch ? -1 : 1;
}

// Pooled texts: equal pointers are equal texts, which compare as 0.
int Version::compareVersion(const Version& other) const
{
    if (version == other.version)
        return 0;
    return compareText(version.c_str(), other.version.c_str());
}

int Version::compareRelease(const Version& other) const
{
    if (release == other.release)
        return 0;
    return compareText(release.c_str(), other.release.c_str());
}

int Version::compare(const Version& other) const
{
    int rc = compareEpoch(other);
    if (rc == 0)
        rc = compareVersion(other);
    if (rc == 0)
        rc = compareRelease(other);
    return rc;
}

int Version::compareText(const char* a, const char* b) const
{
    if (std::strcmp(a, b) == 0)
        return 0;
    if (!*a)
        return -1;
    if (!*b)
        return 1;
    for (;;) {
        while (*a && !isAlnum(*a))
            ++a;
        while (*b && !isAlnum(*b))
            ++b;

        const char* aEnd = a;
        const char* bEnd = b;
        bool numeric = isDigit(*a);
        if (numeric) {
            while (isDigit(*aEnd))
                ++aEnd;
            while (isDigit(*bEnd))
                ++bEnd;
        } else {
            while (isLetter(*aEnd))
                ++aEnd;
            while (isLetter(*bEnd))
                ++bEnd;
        }
        if (aEnd == a)
            return -1;
        // A number is newer than a word in the same place.
        if (bEnd == b)
            return numeric ? 1 : -1;

        if (numeric) {
            while (*a == '0')
                ++a;
            while (*b == '0')
                ++b;
            if (aEnd - a != bEnd - b)
                return aEnd - a > bEnd - b ? 1 : -1;
        }
        int rc = compareSegments(a, aEnd - a, b, bEnd - b);
        if (rc != 0)
            return rc;

        a = aEnd;
        b = bEnd;
        if (!*a)
            return *b ? -1 : 0;
        if (!*b)
            return 1;
    }
}

bool Version::operator==(const Version& other) const
{
    return compare(other) == 0;
}

bool Version::operator<(const Version& other) const
{
    return compare(other) < 0;
}

bool Version::operator>(const Version& other) const
{
    return compare(other) > 0;
}

std::string Version::getVersionString() const
{
    return std::string(VersionText(*this, VersionText::WithoutRelease).view());
}

std::string Version::toString() const
{
    return std::string(VersionText(*this).view());
}

std::ostream& operator<<(std::ostream& out, const Version& v)
{
    return out << VersionText(v).view();
}

// One per package and per pooled expression version: vtable, epoch, flags and
// two pooled texts.
static_assert(sizeof(Version) <= 40, "a version stays small");
