#ifndef BRIM_SOURCES_SOURCE_SYS_DEB_H
#define BRIM_SOURCES_SOURCE_SYS_DEB_H

#include <string>

#include "resolver/source.h"

// The packages dpkg holds as wanted for installation ("install ok" with any
// state), as installed packages ('s'): name, version and architecture only.
class SourceSysDeb : public Source {
public:
    explicit SourceSysDeb(Repository* owner);

    void doGetBrief() override;
    // Nothing more to read: the brief list is all dpkg-query gives here.
    void loadFull() override {}
    bool getVersionDirectly(const std::string& name, std::string& version) override;

    // The installed upstream version of `name` with its epoch, without the
    // Debian revision; empty unless dpkg reports it "install ok installed".
    std::string getPkgVersionFromSystemDirectly(const std::string& name);
};

#endif
