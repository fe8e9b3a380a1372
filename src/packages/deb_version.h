#ifndef BRIM_PACKAGES_DEB_VERSION_H
#define BRIM_PACKAGES_DEB_VERSION_H

#include <cstdint>
#include <string>
#include <string_view>

#include "packages/version.h"

// The version of a Debian package: built, stored and printed like a Version,
// ordered by the Debian rules ('~' before everything, letters before other
// punctuation, digit runs as numbers). Only the whole comparison means anything
// for it: the part comparisons raise the internal error `err_no_debpartver`.
class DebVersion : public Version {
public:
    explicit DebVersion(const std::string& text);

    int compareEpoch(const Version& other) const override;
    int compareVersion(const Version& other) const override;
    int compareRelease(const Version& other) const override;
    // The Debian comparison of the printed texts of both sides; -255, with a
    // complaint on standard error, when either text cannot be read.
    int compare(const Version& other) const override;
    int compareText(const char* a, const char* b) const override;
};

// One Debian version text split for comparison. The views point into the text
// that was read; a view with no data stands for "none", which compares as empty.
struct DebianVersionParts {
    std::uint64_t epoch = 0;
    std::string_view version;
    std::string_view revision;
};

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
