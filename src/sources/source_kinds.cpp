#include "sources/source_kinds.h"

#include "common/missing_subsystem.h"
#include "sources/source_repodata.h"
#include "sources/source_sys_pkg.h"
#include "sources/source_sys_rpm.h"
#include "sources/source_sys_std.h"

namespace {

// The kinds of source whose code this build does not have yet answer with an
// internal error naming what is missing.
[[noreturn]] void missing(const char* what, int line)
{
    throwMissingSubsystem(what, __FILE__, line);
}

} // namespace

SourceKinds SourceKinds::standard()
{
    SourceKinds kinds;
    kinds.buildTree = [](Repository*, const FileFetcher&, const boost::shared_ptr<Build>&) -> source_ptr {
        missing("the update-server sources", __LINE__);
    };
    kinds.buildSection = [](Repository*, const FileFetcher&, const boost::shared_ptr<Build>&,
                            Package::type_t) -> source_ptr { missing("the update-server sources", __LINE__); };
    kinds.standardProducts = [](Repository* owner, const ComponentPackages* components) {
        return source_ptr(new SourceSysStd(owner, components));
    };
    kinds.repodata = [](Repository* owner, const std::string& location, const std::string& user,
                        const std::string& password, const std::string& targetDir) {
        return source_ptr(new SourceRepodata(owner, location, user, password, targetDir));
    };
    kinds.directory = [](Repository*, const std::string&) -> source_ptr {
        missing("the directory source", __LINE__);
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
