#ifndef BRIM_SOURCES_SOURCE_SYS_RPM_H
#define BRIM_SOURCES_SOURCE_SYS_RPM_H

#include <string>

#include "resolver/source.h"

// The packages the rpm database holds, as installed packages ('s'). The brief
// list is piped from rpm; the full one (dependencies, files) goes through a
// file and replaces the brief records.
class SourceSysRPM : public Source {
public:
    // Where the full query's output lands; left in place after each run.
    static const char* const defaultCacheFile;

    // `cacheFile` is created without following a symbolic link and must be a
    // regular file of ours when it exists.
    explicit SourceSysRPM(Repository* owner, const std::string& cacheFile = defaultCacheFile);

    void doGetBrief() override;
    void loadFull() override;
    bool getVersionDirectly(const std::string& name, std::string& version) override;

    // The installed version of `name`; empty when it is not installed, is
    // installed more than once, or rpm cannot tell.
    std::string getPkgVersionFromSystemDirectly(const std::string& name);
    // After an installation: the brief list read anew, the full one due again.
    void reload();

private:
    void runFullQuery(int outputFd);
    void readCacheFile(int fd);

    std::string cacheFile;
};

#endif
