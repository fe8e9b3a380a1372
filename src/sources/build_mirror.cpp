#include "sources/build_mirror.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/trim.hpp>

#include "catalogue/build_inf_reader.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/tinybind.h"
#include "packages/deb_package.h"
#include "packages/rpm_package.h"
#include "progress/cancellation.h"
#include "sources/mirror_fetch.h"
#include "sources/shell_words.h"

namespace {

// How an include chain names a descriptor: "a/./b/../c.inf3" and "a/c.inf3" are one.
std::string normalized(const std::string& path)
{
    return std::filesystem::path(path).lexically_normal().generic_string();
}

std::string dirOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Packages are fetched with their sum, so a repeated run skips those in place.
// A descriptor without a sum gives the zero digest, which no file has: such a
// package ends the run instead of entering the mirror unchecked. Size 0 is no
// reason to skip.
void fetchPackages(FileFetcher& fetcher, const cpkgs_t& packages)
{
    for (const Package* package : packages)
        fetchIntoMirror(fetcher, package->getFileName(), package->getMD5().toHex(), FileKind::package,
                        package->getSize());
}

// `name` inside the build's directory `dir`; an empty `dir` is the descriptor's
// own directory, not the root of the tree.
std::string inDir(const std::string& dir, const std::string& name)
{
    return dir.empty() ? name : dir + "/" + name;
}

void fetchUnchecked(FileFetcher& fetcher, const std::string& path, FileKind kind)
{
    fetchIntoMirror(fetcher, path, std::string(), kind);
}

} // namespace

BuildMirror::BuildMirror(const FileFetcher& source, const std::string& descriptorPath)
    : BuildMirror(source, descriptorPath, std::make_shared<Trail>())
{
}

BuildMirror::BuildMirror(const FileFetcher& source, const std::string& descriptorPath,
                         const std::shared_ptr<Trail>& trail)
    : fetcher_(source), descriptorPath_(descriptorPath), descriptorDir_(dirOf(descriptorPath)), trail_(trail)
{
    const std::string local = fetchIntoMirror(fetcher_, descriptorPath, std::string(), FileKind::descriptor);
    buildInf_.reset(new BuildInfFile(local, fetcher_.subdirsOffset + descriptorPath));
    LogRecord(0) << "Updating the mirror for " << descriptorPath << std::endl;
    const std::string key = normalized(fetcher_.subdirsOffset + descriptorPath);
    trail_->chain.push_back(key);
    trail_->done.insert(key);
}

BuildMirror::~BuildMirror()
{
    trail_->chain.pop_back();
    buildinf::freePackages(buildInf_->_update_packages);
    buildinf::freePackages(buildInf_->_thirdparty_packages);
    for (const boost::shared_ptr<BuildInfFile::component_t>& component : buildInf_->_components) {
        buildinf::freePackages(component->packages);
        buildinf::freePackages(component->bootstrap_packages);
    }
}

FileFetcher BuildMirror::fetcherIn(const std::string& dir) const
{
    FileFetcher copy(fetcher_);
    copy.setSubdirsOffset(dir);
    return copy;
}

void BuildMirror::mirrorPatchList(const std::string& location)
{
    const std::string local = fetchIntoMirror(fetcher_, location, std::string(), FileKind::patchList);
    FileFetcher files = fetcherIn(dirOf(location));

    tinybind::Document document(local);
    const tinybind::ChildElement root(tinybind::checkRootElement(document, "patches"));
    for (tinybind::ChildIterator product(root, "product"); !product.atEnd(); ++product)
        for (tinybind::ChildIterator patch(*product, "patch"); !patch.atEnd(); ++patch) {
            const TiXmlElement* package = (*patch).element->FirstChildElement("package");
            if (!package)
                throw internalError("Mirror", __LINE__);
            for (const TiXmlElement* file = package->FirstChildElement("file"); file;
                 file = file->NextSiblingElement("file")) {
                const char* name = file->Attribute("name");
                // A nameless entry would fetch the directory itself.
                if (name && *name)
                    fetchUnchecked(files, name, FileKind::package);
            }
        }
}

void BuildMirror::mirrorPackages()
{
    const BuildInfFile& inf = *buildInf_;
    // Only the first package of the first component tells the package kind.
    const Package* first = nullptr;
    if (!inf._components.empty() && !inf._components.front()->packages.empty())
        first = inf._components.front()->packages.front();

    if (dynamic_cast<const DebPackage*>(first))
        mirrorApt();

    fetcher_.setSubdirsOffset(descriptorDir_);

    if (inf._ports_archives.empty()) {
        mirrorComponents();
        mirrorUpdates();
        if (!inf._thirdparty_dir.empty())
            mirrorThirdParty();
        if (dynamic_cast<const RPMPackage*>(first))
            mirrorRepodata();
        return;
    }

    mirrorPortsFiles();
    mirrorIndexedDirectory(inDir(inf._build_dir, "distfiles"));
    try {
        mirrorIndexedDirectory(inDir(inf._build_dir, "packages"));
        mirrorIndexedDirectory(inDir(inf._updates_dir, "packages"));
    } catch (const error& e) {
        if (cancellation::isStopped())
            throw;
        LogRecord(2) << "Warning (mirror for old build?): " << e.getText() << std::endl;
    }
}

void BuildMirror::mirrorApt()
{
    const BuildInfFile& inf = *buildInf_;
    if (inf._apt_source.empty()) {
        fetchUnchecked(fetcher_, boost::algorithm::to_lower_copy(inf._os_vendor) + "/" + inf._apt_repository +
                                     "/Packages.gz",
                       FileKind::packageList);
        return;
    }
    const std::vector<std::string> words = splitShellWords(inf._apt_source);
    if (words.size() != 3) {
        LogRecord(0) << Messages::getMessage("err_apt_reference") << std::endl;
        return;
    }
    const std::string arch = inf._os_arch == "x86_64" ? "binary-amd64" : "binary-i386";
    fetchUnchecked(fetcher_, words[0] + "/dists/" + words[1] + "/" + words[2] + "/" + arch + "/Packages.gz",
                   FileKind::packageList);
}

void BuildMirror::mirrorComponents()
{
    const BuildInfFile& inf = *buildInf_;
    FileFetcher packages = fetcherIn(inf._build_dir);
    for (const boost::shared_ptr<BuildInfFile::component_t>& component : inf._components) {
        if (component->name == BuildInfFile::includeComponentName) {
            mirrorInclude(component->description);
            continue;
        }
        fetchPackages(packages, component->packages);
        fetchPackages(packages, component->bootstrap_packages);
    }
    if (!inf._headers_file.empty())
        fetchUnchecked(packages, inf._headers_file, FileKind::packageList);
}

void BuildMirror::mirrorInclude(const std::string& path)
{
    // The offset already holds this descriptor's directory: the include is relative to it.
    const std::string key = normalized(fetcher_.subdirsOffset + path);
    const std::string& self = trail_->chain.back();
    if (std::find(trail_->chain.begin(), trail_->chain.end(), key) != trail_->chain.end())
        throw error(errkind::broken_data) << formatMessage("err_mirror_include_cycle", self, key);
    if (trail_->chain.size() > static_cast<std::size_t>(maxIncludeDepth))
        throw error(errkind::broken_data)
            << formatMessage("err_mirror_include_depth", self, std::to_string(maxIncludeDepth), key);
    if (trail_->done.count(key)) {
        LogRecord(2) << "Mirror: " << key << " is already mirrored for this build" << std::endl;
        return;
    }
    BuildMirror included(fetcher_, path, trail_);
    included.mirrorPackages();
}

void BuildMirror::mirrorUpdates()
{
    const BuildInfFile& inf = *buildInf_;
    FileFetcher updates = fetcherIn(inf._updates_dir);
    fetchPackages(updates, inf._update_packages);
    if (!inf._updates_headers_file.empty())
        fetchUnchecked(updates, inf._updates_headers_file, FileKind::packageList);
}

void BuildMirror::mirrorThirdParty()
{
    const BuildInfFile& inf = *buildInf_;
    FileFetcher thirdparty = fetcherIn(inf._thirdparty_dir);
    fetchPackages(thirdparty, inf._thirdparty_packages);
    if (!inf._thirdparty_headers_file.empty())
        fetchUnchecked(thirdparty, inf._thirdparty_headers_file, FileKind::packageList);
}

void BuildMirror::mirrorRepodata()
{
    const BuildInfFile& inf = *buildInf_;
    std::vector<std::string> dirs = {inf._build_dir, inf._updates_dir};
    if (!inf._thirdparty_dir.empty())
        dirs.push_back(inf._thirdparty_dir);
    try {
        for (const std::string& dir : dirs) {
            FileFetcher repodata = fetcherIn(dir);
            repodata.setSubdirsOffset("repodata");
            for (const char* name : {"repomd.xml", "primary.xml.gz", "other.xml.gz", "filelists.xml.gz"})
                fetchUnchecked(repodata, name, FileKind::packageList);
        }
    } catch (const error& e) {
        // Older builds have no repodata; a stop request is never a warning.
        if (cancellation::isStopped())
            throw;
        LogRecord(1) << "Warning: repomd not mirrored: " << e.getText() << std::endl;
    }
}

void BuildMirror::mirrorPortsFiles()
{
    FileFetcher ports = fetcherIn(buildInf_->_build_dir);
    for (const std::string& archive : buildInf_->_ports_archives)
        fetchUnchecked(ports, archive, FileKind::package);
}

void BuildMirror::mirrorIndexedDirectory(const std::string& dir)
{
    FileFetcher files = fetcherIn(dir);
    const std::string local = fetchIntoMirror(files, "index", std::string(), FileKind::packageList);
    std::ifstream index(local);
    if (!index)
        throw error(errkind::broken_data) << Messages::getMessage("err_mirror_distfiles");
    // Every name still goes through the fetcher's check: an index cannot lead outside.
    std::string line;
    while (std::getline(index, line)) {
        boost::algorithm::trim(line);
        if (!line.empty())
            fetchUnchecked(files, line, FileKind::package);
    }
}
