#ifndef BRIM_TESTS_CATALOGUE_CATALOGUE_FIXTURE_H
#define BRIM_TESTS_CATALOGUE_CATALOGUE_FIXTURE_H

#include <memory>
#include <string>

#include <boost/filesystem.hpp>

#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/release.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"
#include "system/opsys.h"

namespace test {

// The system the catalogue tests run "on".
inline Opsys centos5()
{
    return Opsys("Linux", "CentOS", "5.3", "x86_64", "");
}

// A release and its builds keep each other alive for the life of the process;
// tests cut those links when they are done, so that the leak checker reports
// only real leaks.
inline void cutRecordLinks(BuildManager& manager)
{
    for (const boost::shared_ptr<Release>& release : manager._releases)
        for (const boost::shared_ptr<Build>& build : release->_builds)
            build->_parent.reset();
}

// Also cuts the links of the releases that filters have taken out of the list
// since the catalogue was loaded.
struct CatalogueDeleter {
    void operator()(BuildManager* manager) const
    {
        for (const boost::shared_ptr<Release>& release : loaded)
            for (const boost::shared_ptr<Build>& build : release->_builds)
                build->_parent.reset();
        cutRecordLinks(*manager);
        delete manager;
    }

    BuildManager::releases_t loaded;
};

typedef std::unique_ptr<BuildManager, CatalogueDeleter> LoadedCatalogue;

// A catalogue with no records, for calling the readers one by one or putting
// records in place.
class EmptyCatalogue : public BuildManager {
public:
    EmptyCatalogue() {}
    ~EmptyCatalogue() override { cutRecordLinks(*this); }
};

// A local source tree under a temporary directory: the tests write the
// catalogue's files into it and load it the way a run does.
class CatalogueSource {
public:
    CatalogueSource() { boost::filesystem::create_directories(root()); }

    std::string root() const { return dir_.path() + "/src"; }
    std::string path(const std::string& relative) const { return root() + "/" + relative; }

    // Writes `relative` (sub-directories made as needed); returns its path.
    std::string write(const std::string& relative, const std::string& content) const
    {
        const boost::filesystem::path file(path(relative));
        boost::filesystem::create_directories(file.parent_path());
        return dir_.write("src/" + relative, content);
    }

    FileFetcher fetcher() const { return FileFetcher(root() + "/", dir_.path() + "/target"); }

    LoadedCatalogue load(const std::string& entry, const Opsys& system = centos5()) const
    {
        FileFetcher f = fetcher();
        BuildManager* manager = new BuildManager(f, entry, system);
        return LoadedCatalogue(manager, CatalogueDeleter{manager->_releases});
    }

private:
    TempDir dir_;
};

// Descriptor texts, with defaults that every reader accepts.

inline std::string buildXml(const std::string& config, const std::string& vendor = "CentOS",
                            const std::string& version = "5", const std::string& extra = "")
{
    return "<build os_name=\"Linux\" os_vendor=\"" + vendor + "\" os_version=\"" + version +
           "\" os_arch=\"x86_64\" config=\"" + config + "\"" + extra + "/>";
}

inline std::string releaseXml(const std::string& id, const std::string& version, const std::string& body,
                              const std::string& extra = "")
{
    return "<release id=\"" + id + "\" name=\"" + id + " name\" version=\"" + version +
           "\" upgrade_allowed_from=\"1.0\"" + extra + ">" + body + "</release>";
}

const char* const oneKeyPackage = "<keypackages><keypackage>core</keypackage></keypackages>";

inline std::string productXml(const std::string& body, const std::string& keypackages = oneKeyPackage)
{
    return "<product id=\"p\">" + keypackages + body + "</product>";
}

inline std::string listXml(const std::string& vendors)
{
    return "<vendors>" + vendors + "</vendors>";
}

inline std::string vendorXml(const std::string& entries, const std::string& extra = "")
{
    return "<vendor><products>" + entries + "</products>" + extra + "</vendor>";
}

inline std::string entryXml(const std::string& kind, const std::string& id, const std::string& reference,
                            const std::string& body = "")
{
    return "<" + kind + " id=\"" + id + "\" name=\"" + id + " name\" reference=\"" + reference + "\">" + body + "</" +
           kind + ">";
}

inline std::string addonXml(const std::string& releases)
{
    return "<addon>" + releases + "</addon>";
}

inline std::string addonReleaseXml(const std::string& id, const std::string& compatible, const std::string& builds)
{
    return "<release id=\"" + id + "\" name=\"" + id + " name\" version=\"1.0\"><compatibility_info>" + compatible +
           "</compatibility_info>" + builds + "</release>";
}

inline std::string compatibleXml(const std::string& product, const std::string& from, const std::string& to)
{
    return "<compatible product_id=\"" + product + "\" from_version=\"" + from + "\" to_version=\"" + to + "\"/>";
}

} // namespace test

#endif
