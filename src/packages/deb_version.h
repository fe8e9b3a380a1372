#ifndef BRIM_PACKAGES_DEB_VERSION_H
#define BRIM_PACKAGES_DEB_VERSION_H

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

#include "packages/version.h"
#include "packages/version_text.h"

// One Debian version text split for comparison. The views point into the text
// that was read; a view with no data stands for "none", which compares as empty.
struct DebianVersionParts {
    std::uint64_t epoch = 0;
    std::string_view version;
    std::string_view revision;
};

// The version of a Debian package: built, stored and printed like a Version,
// ordered by the Debian rules ('~' before everything, letters before other
// punctuation, digit runs as numbers). Only the whole comparison means anything
// for it: the part comparisons raise the internal error `err_no_debpartver`.
//
// The Debian reading of the printed text (epoch, upstream version, revision, or
// the reason it cannot be read) is made once, when the version is built and
// whenever parse, parseVersion, setRelease or an assignment changes it, so that
// comparing two DebVersions neither prints, parses nor allocates; the reading
// takes no memory beyond a Version's. Assigning the public fields directly is
// not supported: the reading would go stale; change a DebVersion through those
// methods. The rare texts the reading cannot be kept for (a part past 255
// bytes, a part across the '-' before a release that holds '-', an epoch too
// large for the field) are read again on each comparison, with the same
// answers.
//
// Not thread-safe for writing, like Version; concurrent comparisons are fine.
class DebVersion : public Version {
public:
    explicit DebVersion(const std::string& text);
    // Copies the fields and the kept reading.
    DebVersion(const DebVersion& other);
    DebVersion& operator=(const DebVersion& other) = default;

    int compareEpoch(const Version& other) const override;
    int compareVersion(const Version& other) const override;
    int compareRelease(const Version& other) const override;
    // The Debian comparison of the printed texts of both sides; -255, with a
    // complaint on standard error, when either text cannot be read.
    int compare(const Version& other) const override;
    int compareText(const char* a, const char* b) const override;

    // The kept Debian reading of the printed text: false for the rare texts
    // whose reading is not kept (read the printed text, VersionText, then).
    // Otherwise `reason` is null and `parts` point into this object's fields,
    // valid while it is unchanged, or `reason` says why the text cannot be read.
    bool keptReading(DebianVersionParts& parts, const char*& reason) const;

protected:
    void fieldsChanged() override;

private:
    // Readable is also informative: two of them compare at once.
    enum Kept : std::uint8_t { Readable, Noninformative, Unreadable, NotKept };
    void keepReading();
    // A kept reading's epoch is the one printed, which its text was read from.
    std::uint64_t keptEpoch() const { return hasEpoch ? epoch : 0; }
    std::string_view keptVersion() const;
    std::string_view keptRevision() const;
    static const char* reasonText(std::uint8_t reason);

    // The kept reading lives in Version's derived_ bytes, as there is one
    // version per package. Each part lies in the printed body
    // (VersionText::body) or in the release, at an offset and size that fit
    // a byte.
    enum Byte { VersionBegin, VersionSize, RevisionBegin, RevisionSize, State, Reason, InRelease };
    enum InReleaseBit : std::uint8_t { VersionInRelease = 1, RevisionInRelease = 2 };
    Kept kept() const { return static_cast<Kept>(derived_[State]); }
};

inline std::string_view DebVersion::keptVersion() const
{
    const char* field = derived_[InRelease] & VersionInRelease ? release.data() : VersionText::body(*this).data();
    return std::string_view(field + derived_[VersionBegin], derived_[VersionSize]);
}

inline std::string_view DebVersion::keptRevision() const
{
    const char* field = derived_[InRelease] & RevisionInRelease ? release.data() : VersionText::body(*this).data();
    return std::string_view(field + derived_[RevisionBegin], derived_[RevisionSize]);
}

inline bool DebVersion::keptReading(DebianVersionParts& parts, const char*& reason) const
{
    if (kept() == Unreadable) {
        reason = reasonText(derived_[Reason]);
        return true;
    }
    if (kept() == NotKept)
        return false;
    parts.epoch = keptEpoch();
    parts.version = keptVersion();
    parts.revision = keptRevision();
    reason = nullptr;
    return true;
}

// The DebVersion behind `v`, or null; cheaper than a dynamic_cast for the
// classes compared most.
inline const DebVersion* asDebVersion(const Version& v)
{
    if (typeid(v) == typeid(DebVersion))
        return static_cast<const DebVersion*>(&v);
    if (typeid(v) == typeid(Version))
        return nullptr;
    return dynamic_cast<const DebVersion*>(&v);
}

// Reads one Debian version text into `parts`. Returns null on success, else the
// reason the text cannot be read.
const char* parseDebianVersion(const char* text, DebianVersionParts& parts);

// Compares two upstream versions or two revisions by the Debian rules.
int compareDebianPart(std::string_view a, std::string_view b);

// Reads a printed version as the comparison does: the text "<unknown>" is a
// record with neither version nor revision. Null on success, else the reason.
const char* readDebianVersionText(const char* text, DebianVersionParts& parts);

// Epoch 0 and nothing in version and revision: there is nothing to compare.
bool isNoninformative(const DebianVersionParts& parts);

// Epoch, then upstream version, then revision.
int compareDebianVersionParts(const DebianVersionParts& a, const DebianVersionParts& b);

#endif
