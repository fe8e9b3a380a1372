#ifndef BRIM_TESTS_CONFIGURATORS_APT_FIXTURE_H
#define BRIM_TESTS_CONFIGURATORS_APT_FIXTURE_H

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "common/messages.h"
#include "common/process_helpers.h"
#include "configurators/debian_apt_configurator.h"
#include "resolver/repository.h"
#include "sources/source_manager.h"
#include "sources/source_manager_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"
#include "system/opsys.h"

namespace test {

// Stand-ins for apt-get and apt-cache, first on PATH while the fixture lives:
// each appends its name and arguments (each in brackets) to `calls`, and
// apt-get also the http_proxy it got; "apt-cache policy" prints the file
// `policy`, "apt-cache policy NAME" the file `policy-pkg`; a tool exits with the
// number in `<tool>.rc` (0 when missing).
class AptStandIns {
public:
    AptStandIns() : savedPath_(getEnv("PATH"))
    {
        for (const char* tool : {"apt-get", "apt-cache"}) {
            const std::string path = dir_.write(tool, script(tool));
            ::chmod(path.c_str(), 0755);
        }
        setEnv("PATH", dir_.path() + ":" + savedPath_);
    }
    ~AptStandIns() { setEnv("PATH", savedPath_); }

    void setPolicy(const std::string& output) const { dir_.write("policy", output); }
    void setPackagePolicy(const std::string& output) const { dir_.write("policy-pkg", output); }
    void setExit(const std::string& tool, int code) const { dir_.write(tool + ".rc", std::to_string(code)); }
    std::string calls() const { return dir_.read("calls"); }
    const std::string& dir() const { return dir_.path(); }

private:
    std::string script(const std::string& tool) const
    {
        const std::string d = dir_.path();
        std::string s = "#!/bin/sh\n"
                        "{ printf '%s' '" + tool + "'; for a in \"$@\"; do printf ' [%s]' \"$a\"; done;";
        if (tool == "apt-get")
            s += " printf ' http_proxy=%s' \"$http_proxy\";";
        s += " echo; } >> '" + d + "/calls'\n";
        if (tool == "apt-cache")
            s += "if [ $# -eq 1 ]; then cat '" + d + "/policy' 2>/dev/null; "
                 "else cat '" + d + "/policy-pkg' 2>/dev/null; fi\n";
        s += "[ -f '" + d + "/" + tool + ".rc' ] && exit $(cat '" + d + "/" + tool + ".rc')\nexit 0\n";
        return s;
    }

    TempDir dir_;
    std::string savedPath_;
};

// Every entry under a root: its path with the file's bytes and mode, or "dir".
inline std::map<std::string, std::string> snapshot(const std::string& root)
{
    std::map<std::string, std::string> entries;
    for (boost::filesystem::recursive_directory_iterator it(root), end; it != end; ++it) {
        const std::string path = it->path().string();
        struct stat st;
        ::lstat(path.c_str(), &st);
        const std::string mode = std::to_string(st.st_mode & 07777);
        entries[path.substr(root.size())] =
            S_ISDIR(st.st_mode) ? "dir " + mode : mode + ":" + TempDir::readFile(path);
    }
    return entries;
}

// A DebianAPTConfigurator over a temporary APT root with the stand-ins on
// PATH, on Debian 12.11, for a local source location; `records` are the
// builds' apt attributes (apt_repository, apt_source, product directory).
class AptTest : public ::testing::Test {
protected:
    struct Record {
        std::string aptRepository;
        std::string aptSource;
        std::string productDir;
    };

    AptTest() : fetcher("http://updates.example.com/products.inf3", target.path()), manager(&repository, kinds())
    {
        Messages::init();
        savedLcAll = getEnv("LC_ALL");
        savedLang = getEnv("LANG");
        savedProxy = getEnv("http_proxy");
        boost::filesystem::create_directories(root.file("etc/apt/sources.list.d"));
        stand.setPolicy(bookwormPolicy);
    }
    ~AptTest() override
    {
        restoreEnv("LC_ALL", savedLcAll);
        restoreEnv("LANG", savedLang);
        restoreEnv("http_proxy", savedProxy);
    }

    static void restoreEnv(const char* name, const std::string& value)
    {
        if (value.empty())
            unsetEnv(name);
        else
            setEnv(name, value);
    }

    static SourceKinds kinds()
    {
        SourceKinds k;
        k.buildTree = [](Repository* owner, const FileFetcher& f, const boost::shared_ptr<Build>& b) {
            return SourceKinds::source_ptr(new TreeSource(owner, f, b, 'b'));
        };
        return k;
    }

    void addBuild(const Record& r)
    {
        const boost::shared_ptr<Build> b = loadedBuild(r.productDir + "/deb12.inf3");
        b->_inf->_apt_repository = r.aptRepository;
        b->_inf->_apt_source = r.aptSource;
        b->_product_dir = r.productDir;
        manager.addBuildSources(fetcher, b);
    }

    // The configurator for the builds added so far.
    DebianAPTConfigurator& make(const std::string& location = "/srv/media/")
    {
        configurator.reset(new DebianAPTConfigurator(location, nullptr, &manager, &repository));
        configurator->aptRoot = root.path();
        configurator->opsys = Opsys("Linux", "Debian", "12.11", "x86_64", "");
        configurator->keyringSource.clear();
        configurator->proxyHost.clear();
        configurator->proxyUser.clear();
        configurator->proxyPassword.clear();
        return *configurator;
    }

    std::string sourcesList() const { return root.read("etc/apt/sources.list"); }

    static constexpr const char* bookwormPolicy =
        "Package files:\n"
        " 100 /var/lib/dpkg/status\n"
        "     release a=now\n"
        " 500 http://deb.debian.org/debian-security bookworm-security/main amd64 Packages\n"
        "     release v=12,o=Debian,a=oldstable-security,n=bookworm-security,l=Debian-Security,c=main,b=amd64\n"
        "     origin deb.debian.org\n"
        " 500 http://deb.debian.org/debian bookworm-updates/main amd64 Packages\n"
        "     release v=12-updates,o=Debian,a=oldstable-updates,n=bookworm-updates,l=Debian,c=main,b=amd64\n"
        "     origin deb.debian.org\n"
        " 500 http://deb.debian.org/debian bookworm/main amd64 Packages\n"
        "     release v=12.15,o=Debian,a=oldstable,n=bookworm,l=Debian,c=main,b=amd64\n"
        "     origin deb.debian.org\n"
        "Pinned packages:\n";

    // Keeps the console quiet; tests that read the log make their own capture.
    LogCapture quiet{-1};
    TempDir root;
    TempDir target;
    AptStandIns stand;
    Repository repository;
    FileFetcher fetcher;
    SourceManager manager;
    std::unique_ptr<DebianAPTConfigurator> configurator;
    std::string savedLcAll;
    std::string savedLang;
    std::string savedProxy;
};

} // namespace test

#endif
