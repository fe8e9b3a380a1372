#include "packages/deb_version.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "packages/version_text.h"

namespace {

error noPartComparison()
{
    error e(errkind::internal);
    e << Messages::getMessage("err_no_debpartver");
    return e;
}

// Every reason a Debian version text cannot be read.
const char* const unreadableReasons[] = {
    "version string is empty",
    "version string has embedded spaces",
    "epoch in version is not number",
    "nothing after colon in version number",
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// '~' before the end of the text, the end (or a digit) before letters, letters
// before every other character. Bytes count as signed, as the C library's
// char does here.
int orderValue(char c)
{
    if (isDigit(c))
        return 0;
    if (c == '~')
        return -1;
    int code = static_cast<signed char>(c);
    return isLetter(c) ? code : code + 256;
}

// Both sides read: complains on standard error as "version a" or "version b"
// about the first side that cannot be read or says nothing.
int compareReadings(const char* reasonA, const DebianVersionParts& pa, const char* reasonB,
                    const DebianVersionParts& pb)
{
    if (reasonA || reasonB) {
        std::fprintf(stderr, "version %s has bad syntax: %s\n", reasonA ? "a" : "b", reasonA ? reasonA : reasonB);
        return -255;
    }
    if (isNoninformative(pa)) {
        std::fputs("version a is noninformative\n", stderr);
        return -255;
    }
    if (isNoninformative(pb)) {
        std::fputs("version b is noninformative\n", stderr);
        return -255;
    }
    return compareDebianVersionParts(pa, pb);
}

// The comparison of the printed texts, for a side with no kept reading.
int comparePrinted(const Version& a, const Version& b)
{
    VersionText ta(a);
    VersionText tb(b);
    DebianVersionParts pa;
    DebianVersionParts pb;
    const char* reasonA = readDebianVersionText(ta.c_str(), pa);
    const char* reasonB = reasonA ? nullptr : readDebianVersionText(tb.c_str(), pb);
    return compareReadings(reasonA, pa, reasonB, pb);
}

// Where `part`, a view into `printed`, lies in `field`, itself a view into
// `printed`; false when it does not lie wholly inside or does not fit a byte.
bool locate(std::string_view part, std::string_view printed, std::size_t fieldBegin, std::size_t fieldSize,
            std::uint8_t& begin, std::uint8_t& size)
{
    std::size_t offset = part.data() - printed.data();
    if (offset < fieldBegin || offset + part.size() > fieldBegin + fieldSize)
        return false;
    offset -= fieldBegin;
    if (offset > 255 || part.size() > 255)
        return false;
    begin = static_cast<std::uint8_t>(offset);
    size = static_cast<std::uint8_t>(part.size());
    return true;
}

} // namespace

DebVersion::DebVersion(const std::string& text) : Version(text)
{
    keepReading();
}

DebVersion::DebVersion(const DebVersion& other) : Version(other)
{
    std::memcpy(derived_, other.derived_, sizeof derived_);
}

void DebVersion::fieldsChanged()
{
    keepReading();
}

void DebVersion::keepReading()
{
    derived_[State] = NotKept;
    VersionText text(*this);
    DebianVersionParts parts;
    if (const char* reason = readDebianVersionText(text.c_str(), parts)) {
        for (std::uint8_t i = 0; i < std::size(unreadableReasons); ++i) {
            if (reason == unreadableReasons[i]) {
                derived_[Reason] = i;
                derived_[State] = Unreadable;
            }
        }
        return;
    }
    // The printed text is [epoch:]body[-release].
    const std::string_view printed = text.view();
    const std::size_t bodySize = VersionText::body(*this).size();
    const std::size_t releaseBegin = printed.size() - release.size();
    const std::size_t bodyBegin = (release.empty() ? printed.size() : releaseBegin - 1) - bodySize;
    std::uint8_t inRelease = 0;
    auto place = [&](std::string_view part, std::uint8_t& begin, std::uint8_t& size, InReleaseBit bit) {
        if (part.empty()) {
            begin = size = 0;
            return true;
        }
        if (locate(part, printed, bodyBegin, bodySize, begin, size))
            return true;
        inRelease |= bit;
        return !release.empty() && locate(part, printed, releaseBegin, release.size(), begin, size);
    };
    if (!place(parts.version, derived_[VersionBegin], derived_[VersionSize], VersionInRelease) ||
        !place(parts.revision, derived_[RevisionBegin], derived_[RevisionSize], RevisionInRelease))
        return;
    if (parts.epoch != keptEpoch())
        return;
    derived_[InRelease] = inRelease;
    derived_[State] = isNoninformative(parts) ? Noninformative : Readable;
}

const char* DebVersion::reasonText(std::uint8_t reason)
{
    return unreadableReasons[reason];
}

int DebVersion::compareEpoch(const Version&) const
{
    throw noPartComparison();
}

int DebVersion::compareVersion(const Version&) const
{
    throw noPartComparison();
}

int DebVersion::compareRelease(const Version&) const
{
    throw noPartComparison();
}

int DebVersion::compareText(const char*, const char*) const
{
    throw noPartComparison();
}

int DebVersion::compare(const Version& other) const
{
    const DebVersion* deb = asDebVersion(other);
    if (deb && kept() == Readable && deb->kept() == Readable) {
        // The same printed text (pooled fields, equal pointers) reads the same.
        if (version == deb->version && release == deb->release && hasEpoch == deb->hasEpoch &&
            (!hasEpoch || epoch == deb->epoch))
            return 0;
        const std::uint64_t epochA = keptEpoch();
        const std::uint64_t epochB = deb->keptEpoch();
        if (epochA != epochB)
            return epochA > epochB ? 1 : -1;
        int rc = compareDebianPart(keptVersion(), deb->keptVersion());
        return rc != 0 ? rc : compareDebianPart(keptRevision(), deb->keptRevision());
    }
    DebianVersionParts pa;
    DebianVersionParts pb;
    const char* reasonA;
    const char* reasonB;
    if (deb && keptReading(pa, reasonA) && deb->keptReading(pb, reasonB))
        return compareReadings(reasonA, pa, reasonB, pb);
    return comparePrinted(*this, other);
}

const char* parseDebianVersion(const char* text, DebianVersionParts& parts)
{
    if (!text || !*text)
        return unreadableReasons[0];

    while (isBlank(*text))
        ++text;
    const char* end = text;
    while (*end && !isBlank(*end))
        ++end;
    for (const char* p = end; *p; ++p) {
        if (!isBlank(*p))
            return unreadableReasons[1];
    }

    std::uint64_t epoch = 0;
    const char* colon = std::strchr(text, ':');
    if (colon) {
        char* stop = nullptr;
        epoch = std::strtoul(text, &stop, 10);
        if (stop != colon)
            return unreadableReasons[2];
        if (!colon[1])
            return unreadableReasons[3];
        text = colon + 1;
    }

    // Trailing blanks stay part of the text.
    std::string_view rest(text);
    std::size_t dash = rest.rfind('-');
    parts.epoch = epoch;
    if (dash == std::string_view::npos) {
        parts.version = rest;
        parts.revision = rest.substr(rest.size());
    } else {
        parts.version = rest.substr(0, dash);
        parts.revision = rest.substr(dash + 1);
    }
    return nullptr;
}

int compareDebianPart(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    auto at = [](std::string_view s, std::size_t k) { return k < s.size() ? s[k] : '\0'; };

    while (i < a.size() || j < b.size()) {
        while ((i < a.size() && !isDigit(a[i])) || (j < b.size() && !isDigit(b[j]))) {
            int ac = i < a.size() ? orderValue(a[i]) : 0;
            int bc = j < b.size() ? orderValue(b[j]) : 0;
            if (ac != bc)
                return ac - bc;
            ++i;
            ++j;
        }
        while (at(a, i) == '0')
            ++i;
        while (at(b, j) == '0')
            ++j;
        int firstDiff = 0;
        while (isDigit(at(a, i)) && isDigit(at(b, j))) {
            if (!firstDiff)
                firstDiff = a[i] - b[j];
            ++i;
            ++j;
        }
        if (isDigit(at(a, i)))
            return 1;
        if (isDigit(at(b, j)))
            return -1;
        if (firstDiff)
            return firstDiff;
    }
    return 0;
}

const char* readDebianVersionText(const char* text, DebianVersionParts& parts)
{
    if (std::strcmp(text, "<unknown>") == 0) {
        parts = DebianVersionParts();
        return nullptr;
    }
    return parseDebianVersion(text, parts);
}

bool isNoninformative(const DebianVersionParts& parts)
{
    return parts.epoch == 0 && parts.version.empty() && parts.revision.empty();
}

int compareDebianVersionParts(const DebianVersionParts& a, const DebianVersionParts& b)
{
    if (a.epoch != b.epoch)
        return a.epoch > b.epoch ? 1 : -1;
    int rc = compareDebianPart(a.version, b.version);
    if (rc == 0)
        rc = compareDebianPart(a.revision, b.revision);
    return rc;
}

// There is one per package of the universe.
static_assert(sizeof(DebVersion) == sizeof(Version), "the kept reading costs no memory");
