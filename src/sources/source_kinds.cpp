#include "sources/source_kinds.h"

#include "sources/source_directory.h"
#include "sources/source_dist_orvane.h"
#include "sources/source_orvane.h"
#include "sources/source_repodata.h"
#include "sources/source_sys_pkg.h"
#include "sources/source_sys_rpm.h"
#include "sources/source_sys_std.h"

SourceKinds SourceKinds::standard()
{
    SourceKinds kinds;
    kinds.buildTree = [](Repository* owner, const FileFetcher& fetcher, const boost::shared_ptr<Build>& build) {
        return source_ptr(new SourceDistOrvane(owner, fetcher, build));
    };
    kinds.buildSection = [](Repository* owner, const FileFetcher& fetcher, const boost::shared_ptr<Build>& build,
                            Package::type_t kind) { return source_ptr(new SourceOrvane(owner, fetcher, build, kind)); };
    kinds.standardProducts = [](Repository* owner, const ComponentPackages* components) {
        return source_ptr(new SourceSysStd(owner, components));
    };
    kinds.repodata = [](Repository* owner, const std::string& location, const std::string& user,
                        const std::string& password, const std::string& targetDir) {
        return source_ptr(new SourceRepodata(owner, location, user, password, targetDir));
    };
    kinds.directory = [](Repository* owner, const std::string& location) {
        return source_ptr(new SourceDirectory(owner, location));
    };
    kinds.reloadInstalled = [](Source& source) {
        if (SourceSysRPM* rpm = dynamic_cast<SourceSysRPM*>(&source)) {
            rpm->reload();
            return true;
        }
        if (SourceSysPkg* pkg = dynamic_cast<SourceSysPkg*>(&source)) {
            pkg->reload();
            return true;
        }
        return false;
    };
    return kinds;
}
