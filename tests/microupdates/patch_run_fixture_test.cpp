// Applies the patch lists of tests/microupdates/patch_runs to temporary
// product trees; the README there gives the case format.

#include <algorithm>
#include <fstream>
#include <map>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/md5.h"
#include "common/options.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "microupdates/micro_update_manager.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"
#include "test_db.h"

#ifndef BRIM_PATCH_RUN_DIR
#error "BRIM_PATCH_RUN_DIR must name the case folder"
#endif

namespace {

namespace fs = boost::filesystem;

void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (std::string::size_type at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

std::string restOf(std::istringstream& in)
{
    std::string rest;
    std::getline(in >> std::ws, rest);
    return rest;
}

std::string ownerName(uid_t uid)
{
    const struct passwd* entry = ::getpwuid(uid);
    return entry ? entry->pw_name : std::to_string(uid);
}

// One case file run against its own tree.
class PatchRunCase {
public:
    PatchRunCase(const std::string& file, const std::string& name)
        : id("run-" + name), fetcher(dir.file("src") + "/", dir.file("dl"))
    {
        for (const char* sub : {"src", "src/mu", "dl", "root"})
            fs::create_directories(dir.file(sub));
        root = dir.file("root");
        std::ifstream in(file.c_str());
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            if (line == "list") {
                while (std::getline(in, line) && line != "end")
                    list += line + "\n";
                continue;
            }
            replaceAll(line, "@ROOT@", root);
            replaceAll(line, "@PRODUCT@", id);
            std::istringstream words(line);
            std::string word;
            words >> word;
            if (word == "root-only") {
                rootOnly = true;
            } else if (word == "file") {
                std::string path;
                std::string mode;
                words >> path >> mode;
                fs::create_directories(fs::path(root + "/" + path).parent_path());
                std::ofstream(root + "/" + path) << restOf(words) << "\n";
                ::chmod((root + "/" + path).c_str(), static_cast<mode_t>(std::stoul(mode, nullptr, 8)));
            } else if (word == "dir") {
                std::string path;
                words >> path;
                fs::create_directories(root + "/" + path);
            } else if (word == "link") {
                std::string path;
                std::string where;
                std::string owner;
                words >> path >> where >> owner;
                fs::create_symlink(where, root + "/" + path);
                if (!owner.empty() && ::geteuid() == 0) {
                    const struct passwd* entry = ::getpwnam(owner.c_str());
                    if (!entry || ::lchown((root + "/" + path).c_str(), entry->pw_uid, static_cast<gid_t>(-1)) != 0)
                        ADD_FAILURE() << "cannot give the link to " << owner;
                }
            } else if (word == "publish") {
                std::string name;
                words >> name;
                std::ofstream(dir.file("src/mu/" + name)) << restOf(words) << "\n";
            } else if (word == "runs") {
                words >> runs;
            } else if (word == "expect") {
                expectations.push_back(restOf(words));
            } else {
                ADD_FAILURE() << "unknown line: " << line;
            }
        }
        replaceAll(list, "@ROOT@", root);
        replaceAll(list, "@PRODUCT@", id);
        for (std::string::size_type at = list.find("@MD5 "); at != std::string::npos; at = list.find("@MD5 ")) {
            const std::string::size_type end = list.find('@', at + 1);
            const std::string name = list.substr(at + 5, end - at - 5);
            list.replace(at, end + 1 - at, md5File(dir.file("src/mu/" + name)));
        }
        std::ofstream(dir.file("src/mu/list.xml")) << list;

        // The installed release 10.5 of the product, its base component loaded.
        boost::shared_ptr<Product> product = boost::make_shared<Product>();
        product->_id = id;
        release = boost::make_shared<Release>(product, id + "-10.5", "P", "10.5", "10.0");
        release->_state = 2;
        release->_update_mode = 4;
        build = boost::make_shared<Build>(release, "Linux", "v", "1", "x86_64", "", "", "b.xml", "false");
        build->_patches = {"mu/list.xml"};
        base = boost::make_shared<QmComponent>(build, "base", "Base", "", std::vector<KeyPackageSection>());
        base->installMode = QmComponent::INSTALLED;
        base->installedVersion = base->availableVersion = "10.5.1";
        components.components.push_back(base);
        components.nodes.push_back(base);
    }

    // One run as the program makes it after an installation.
    std::string run()
    {
        MicroUpdateManager manager(&fetcher, &components);
        manager.panelScripts = {dir.file("no-panel")};
        manager.restoreconCandidates = {dir.file("no-restorecon")};
        manager.loadPatchLists(*build);
        try {
            return manager.installPatches(nullptr, nullptr) ? "applied" : "nothing";
        } catch (const error& e) {
            return "error " + (e.lines().empty() ? std::string() : e.lines().back());
        }
    }

    void check(const std::vector<std::string>& outcomes) const
    {
        for (const std::string& expectation : expectations) {
            SCOPED_TRACE(expectation);
            std::istringstream words(expectation);
            std::string kind;
            std::string path;
            words >> kind;
            if (kind.compare(0, 3, "run") == 0) {
                const std::size_t index = std::stoul(kind.substr(3));
                ASSERT_LE(index, outcomes.size());
                EXPECT_EQ(restOf(words), outcomes[index - 1]);
                continue;
            }
            if (kind == "recorded") {
                const std::string version = restOf(words);
                std::unique_ptr<MUInstalledDB::PatchRecord> latest = test::db().latestPatch(id, "10.5");
                EXPECT_EQ(version, latest ? latest->version.toString() : std::string("none"));
                continue;
            }
            words >> path;
            const std::string full = root + "/" + path;
            struct stat st;
            if (kind == "file") {
                std::string mode;
                std::string owner;
                words >> mode >> owner;
                ASSERT_EQ(0, ::lstat(full.c_str(), &st));
                EXPECT_TRUE(S_ISREG(st.st_mode));
                EXPECT_EQ(std::stoul(mode, nullptr, 8), st.st_mode & 07777u);
                if (owner != "-") {
                    EXPECT_EQ(owner, ownerName(st.st_uid));
                }
                EXPECT_EQ(restOf(words) + "\n", test::TempDir::readFile(full));
            } else if (kind == "link") {
                EXPECT_TRUE(::lstat(full.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
            } else if (kind == "dir") {
                EXPECT_TRUE(::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
            } else if (kind == "lines") {
                const std::string text = fs::exists(full) ? test::TempDir::readFile(full) : std::string();
                EXPECT_EQ(restOf(words), std::to_string(std::count(text.begin(), text.end(), '\n')));
            } else if (kind == "clean") {
                for (fs::directory_iterator it(full), end; it != end; ++it)
                    EXPECT_NE(0, it->path().filename().string().compare(0, 6, "update")) << it->path();
            } else {
                ADD_FAILURE() << "unknown expectation";
            }
        }
    }

    const std::string id;
    test::TempDir dir;
    std::string root;
    FileFetcher fetcher;
    std::string list;
    bool rootOnly = false;
    int runs = 2;
    std::vector<std::string> expectations;
    ComponentManager components;
    boost::shared_ptr<Release> release;
    boost::shared_ptr<Build> build;
    boost::shared_ptr<QmComponent> base;
};

TEST(PatchRunFixtures, EveryCaseFile)
{
    Options::reset();
    test::db();
    test::LogCapture quiet(0);
    std::vector<fs::path> files;
    for (fs::directory_iterator it(BRIM_PATCH_RUN_DIR), end; it != end; ++it)
        if (it->path().extension() == ".run")
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        PatchRunCase run(file.string(), file.stem().string());
        if (run.rootOnly && ::geteuid() != 0)
            continue;
        ASSERT_FALSE(run.list.empty());
        std::vector<std::string> outcomes;
        for (int i = 0; i < run.runs; ++i)
            outcomes.push_back(run.run());
        run.check(outcomes);
    }
    Options::reset();
}

} // namespace
