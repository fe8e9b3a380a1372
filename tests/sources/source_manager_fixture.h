#ifndef BRIM_TESTS_SOURCES_SOURCE_MANAGER_FIXTURE_H
#define BRIM_TESTS_SOURCES_SOURCE_MANAGER_FIXTURE_H

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "common/error.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/path_text.h"
#include "resolver/repository.h"
#include "sources/build_tree_source.h"
#include "sources/source_kinds.h"
#include "sources/source_manager.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"

namespace test {

// A package directory of a build, addressed the way the update server lays it
// out: <descriptor directory>/<section directory>/ under the fetcher's base.
class TreeSource : public BuildTreeSource {
public:
    TreeSource(Repository* owner, const FileFetcher& fetcher, const boost::shared_ptr<Build>& build,
               Package::type_t kind)
        : BuildTreeSource(owner), fetcher_(fetcher), build_(build), kind_(kind)
    {
        const BuildInfFile& d = *build->_inf;
        const std::string descriptorDir = getDirName(build->_config);
        const std::string& dir = kind == 'b' ? d._build_dir : kind == 'u' ? d._updates_dir : d._thirdparty_dir;
        fetcher_.setSubdirsOffset(descriptorDir + "/" + dir);
        if (kind == 'b') {
            for (const std::string& archive : d._ports_archives)
                ports_.push_back(descriptorDir + "/" + d._build_dir + "/" + archive);
        }
    }

    void doGetBrief() override {}
    void loadFull() override {}
    void print(std::ostream& out) const override { out << "Tree_" << char(kind_) << "_" << build_->_config; }

    Package::type_t treeKind() const override { return kind_; }
    std::string location() const override { return fetcher_.sourceUrls.front() + fetcher_.subdirsOffset; }
    boost::shared_ptr<Build> treeBuild() const override { return build_; }
    std::vector<std::string> portsArchives() const override { return ports_; }

private:
    FileFetcher fetcher_;
    boost::shared_ptr<Build> build_;
    Package::type_t kind_;
    std::vector<std::string> ports_;
};

// Any other kind of source, printed by name.
class NamedSource : public Source {
public:
    NamedSource(Repository* owner, const std::string& name) : Source(owner), name_(name) {}
    void doGetBrief() override {}
    void loadFull() override {}
    void print(std::ostream& out) const override { out << name_; }

private:
    std::string name_;
};

// Update-server build directories of any kind ('b', 'u', 't', ...) and local
// directories by name, reading nothing: the sources the configurators walk.
inline SourceKinds treeSourceKinds()
{
    SourceKinds k;
    k.buildTree = [](Repository* owner, const FileFetcher& f, const boost::shared_ptr<Build>& b) {
        return SourceKinds::source_ptr(new TreeSource(owner, f, b, 'b'));
    };
    k.buildSection = [](Repository* owner, const FileFetcher& f, const boost::shared_ptr<Build>& b,
                        Package::type_t kind) { return SourceKinds::source_ptr(new TreeSource(owner, f, b, kind)); };
    k.directory = [](Repository* owner, const std::string& location) {
        return SourceKinds::source_ptr(new NamedSource(owner, "directory:" + location));
    };
    return k;
}

// An installed-package reader that can list the system's packages again.
class ReloadingSource : public NamedSource {
public:
    using NamedSource::NamedSource;
    int reloads = 0;
};

// A build of CentOS 5 whose descriptor is loaded, with the build directory "dist".
inline boost::shared_ptr<Build> loadedBuild(const std::string& config, const std::string& updatesDir = "",
                                            const std::string& thirdpartyDir = "")
{
    boost::shared_ptr<Build> build(
        new Build(boost::shared_ptr<Release>(), "Linux", "CentOS", "5", "x86_64", "", "", config, ""));
    build->_inf.reset(new BuildInfFile);
    build->_inf->_build_dir = "dist";
    build->_inf->_updates_dir = updatesDir;
    build->_inf->_thirdparty_dir = thirdpartyDir;
    return build;
}

// Sets whether the update directories are used, for one test.
class UpdatesInUse {
public:
    explicit UpdatesInUse(bool use) : saved_(Options::instance().useOrvaneUpdates)
    {
        Options::instance().useOrvaneUpdates = use;
    }
    ~UpdatesInUse() { Options::instance().useOrvaneUpdates = saved_; }

private:
    bool saved_;
};

// A manager whose sources are the stand-ins above; `made` lists each making in
// order with its arguments.
class SourceManagerTest : public ::testing::Test {
protected:
    typedef SourceKinds::source_ptr source_ptr;

    SourceManagerTest()
        : fetcher("http://updates.example.com/products.inf3", target.path()), manager(&repository, kinds())
    {
        // The catalogue's first use logs the locale: not in the middle of a test.
        Messages::init();
    }

    SourceKinds kinds()
    {
        SourceKinds k;
        k.buildTree = [](Repository* owner, const FileFetcher& f, const boost::shared_ptr<Build>& b) {
            return source_ptr(new TreeSource(owner, f, b, 'b'));
        };
        k.buildSection = [this](Repository* owner, const FileFetcher& f, const boost::shared_ptr<Build>& b,
                                Package::type_t kind) {
            if (kind == failingSection) {
                error e(error::e_system, error::r_none, error::s_stable, error::su_maybe);
                e << "no section " << char(kind);
                throw e;
            }
            return source_ptr(new TreeSource(owner, f, b, kind));
        };
        k.standardProducts = [this](Repository* owner, const ComponentPackages* components) {
            madeWith.push_back(components == fakeComponents() ? "standard products" : "wrong component manager");
            return source_ptr(new NamedSource(owner, "std"));
        };
        k.repodata = [this](Repository* owner, const std::string& location, const std::string& user,
                            const std::string& password, const std::string& targetDir) {
            madeWith.push_back("repodata " + location + " " + user + " " + password + " " + targetDir);
            return source_ptr(new NamedSource(owner, "repodata:" + location));
        };
        k.directory = [this](Repository* owner, const std::string& location) {
            madeWith.push_back("directory " + location);
            return source_ptr(new NamedSource(owner, "directory:" + location));
        };
        k.reloadInstalled = [](Source& source) {
            ReloadingSource* reader = dynamic_cast<ReloadingSource*>(&source);
            if (!reader)
                return false;
            ++reader->reloads;
            return true;
        };
        return k;
    }

    // A component tree is only passed on, never walked.
    static const ComponentPackages* fakeComponents()
    {
        static int stand_in;
        return reinterpret_cast<const ComponentPackages*>(&stand_in);
    }

    // The held sources, printed, blank-separated.
    static std::string held(const SourceManager& m)
    {
        std::ostringstream out;
        for (const boost::shared_ptr<Source>& source : m.getSources())
            out << (out.tellp() > 0 ? " " : "") << *source;
        return out.str();
    }

    TempDir target;
    Repository repository;
    FileFetcher fetcher;
    std::vector<std::string> madeWith;
    Package::type_t failingSection = 0;
    SourceManager manager;
};

} // namespace test

#endif
