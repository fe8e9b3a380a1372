#ifndef BRIM_SOURCES_SOURCE_SYS_PKG_H
#define BRIM_SOURCES_SOURCE_SYS_PKG_H

#include <cstdint>
#include <string>

#include "resolver/source.h"

// The packages of the FreeBSD package database as pkg_info lists them, as
// installed packages ('s'): name and version only. A port version
// "1.2_3,4" becomes "4:1.2-3": the port revision takes the place of the
// release, the port epoch that of the epoch.
class SourceSysPkg : public Source {
public:
    explicit SourceSysPkg(Repository* owner);

    void doGetBrief() override;
    void loadFull() override {}

    // After an installation: the list read anew; the load flags stay.
    void reload();
    void readPackages();

    // Splits "name-version_revision,epoch": returns where the version begins
    // (after the last '-', else at the start) and stores where it ends, the
    // port epoch and the port revision (0 when absent) in the places given.
    const char* split_version(const char* text, const char** versionEnd, std::uint64_t* epoch,
                              std::uint64_t* revision) const;

private:
    void addLine(const std::string& line);
};

#endif
