#include "microupdates/mu_installed_db.h"

#include <cerrno>
#include <ctime>
#include <fstream>
#include <stdexcept>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/home_dir.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/replace_file.h"
#include "common/tinybind.h"
#include "microupdates/mu_patch.h"

using boost::posix_time::ptime;

namespace {

std::mutex instanceMutex;
std::unique_ptr<MUInstalledDB::Paths> instancePaths;
MUInstalledDB* theInstance = nullptr;

ptime now()
{
    const std::time_t t = std::time(nullptr);
    std::tm local;
    if (!localtime_r(&t, &local))
        throw std::runtime_error("could not convert calendar time to local time");
    return boost::posix_time::ptime_from_tm(local);
}

std::string isoText(const ptime& t)
{
    return boost::posix_time::to_iso_string(t);
}

// The date library's parser; its own exception for a missing or malformed text.
ptime parseIso(const std::string& text)
{
    const ptime t = boost::posix_time::from_iso_string(text);
    if (t.is_special())
        throw std::invalid_argument("not a basic ISO date-time: '" + text + "'");
    return ptime(t.date(), boost::posix_time::seconds(t.time_of_day().total_seconds()));
}

std::string dirOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

error saveError(const std::string& text)
{
    return error(errkind::command_failed) << text;
}

} // namespace

const char* const MUInstalledDB::temporaryPrefix = "mudb";

MUInstalledDB::Paths MUInstalledDB::hostPaths()
{
    Paths paths;
    paths.dbFile = get_home_dir() + "/.quillmate/microupdates.xml";
    paths.summaryFile = "/var/brimcore/installed-patches";
    return paths;
}

MUInstalledDB& MUInstalledDB::instance()
{
    std::lock_guard<std::mutex> lock(instanceMutex);
    if (!theInstance)
        theInstance = new MUInstalledDB(instancePaths ? *instancePaths : hostPaths());
    return *theInstance;
}

void MUInstalledDB::setInstancePaths(const Paths& paths)
{
    std::lock_guard<std::mutex> lock(instanceMutex);
    instancePaths.reset(new Paths(paths));
}

MUInstalledDB::MUInstalledDB(const Paths& paths) : paths_(paths), dirty_(false)
{
    if (fileops::exists(paths_.dbFile))
        load_db_from_file(paths_.dbFile);
}

MUInstalledDB::~MUInstalledDB() noexcept {}

MUInstalledDB::ProductRecord* MUInstalledDB::findLocked(const std::string& id, const std::string& version)
{
    for (ProductRecord& entry : entries_)
        if (entry.id == id && entry.version == version)
            return &entry;
    return nullptr;
}

MUInstalledDB::ProductRecord& MUInstalledDB::prodLocked(const std::string& id, const std::string& version, ptime at)
{
    if (ProductRecord* found = findLocked(id, version))
        return *found;
    LogRecord(3) << "MUInstalledDB::prod new entry" << std::endl;
    ProductRecord entry;
    entry.id = id;
    entry.version = version;
    entry.installedAt = at.is_not_a_date_time() ? now() : at;
    entries_.push_back(entry);
    return entries_.back();
}

MUInstalledDB::ProductRecord MUInstalledDB::prod(const std::string& id, const std::string& version, ptime at)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return prodLocked(id, version, at);
}

void MUInstalledDB::registerProduct(const std::string& id, const std::string& version)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (findLocked(id, version))
        return;
    prodLocked(id, version, ptime(boost::posix_time::not_a_date_time));
    dirty_ = true;
}

void MUInstalledDB::setInstalled(const MUPatch& patch)
{
    std::lock_guard<std::mutex> lock(mutex_);
    LogRecord(3) << "MUInstalledDB::setInstalled: append " << patch << std::endl;
    ProductRecord& entry = prodLocked(patch.productId, patch.productVersion, ptime(boost::posix_time::not_a_date_time));
    PatchRecord record{patch.version, patch.timestamp, now()};
    entry.patches.insert(record);
    keepLatestLocked();
    dirty_ = true;
}

bool MUInstalledDB::isInstalled(const boost::weak_ptr<MUPatch>& weak)
{
    const boost::shared_ptr<MUPatch> patch = weak.lock();
    if (!patch)
        throw internalError(__FILE__, __LINE__);
    std::lock_guard<std::mutex> lock(mutex_);
    const ProductRecord* entry = findLocked(patch->productId, patch->productVersion);
    if (!entry)
        return false;
    for (const PatchRecord& record : entry->patches)
        if (!(record.version < patch->version))
            return true;
    return false;
}

std::unique_ptr<MUInstalledDB::PatchRecord> MUInstalledDB::latestPatch(const std::string& id,
                                                                      const std::string& version)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const ProductRecord* entry = findLocked(id, version);
    if (!entry || entry->patches.empty())
        return nullptr;
    return std::unique_ptr<PatchRecord>(new PatchRecord(*entry->patches.rbegin()));
}

ptime MUInstalledDB::installedAt(const std::string& id, const std::string& version)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const ProductRecord* entry = findLocked(id, version);
    return entry ? entry->installedAt : ptime(boost::posix_time::not_a_date_time);
}

void MUInstalledDB::keepLatestPatches()
{
    std::lock_guard<std::mutex> lock(mutex_);
    keepLatestLocked();
}

void MUInstalledDB::keepLatestLocked()
{
    for (ProductRecord& entry : entries_)
        while (entry.patches.size() > 1)
            entry.patches.erase(entry.patches.begin());
}

void MUInstalledDB::flush()
{
    std::lock_guard<std::mutex> lock(mutex_);
    LogRecord(3) << "MUInstalledDB::flush entry" << std::endl;
    if (!dirty_)
        return;
    saveLocked(paths_.dbFile);
    dirty_ = false;
}

std::vector<MUInstalledDB::ProductRecord> MUInstalledDB::entries() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
}

void MUInstalledDB::load_db_from_file(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked(path);
}

void MUInstalledDB::loadLocked(const std::string& path)
{
    tinybind::Document document(path);
    TiXmlElement* root = document.RootElement();
    if (!root)
        throw tinybind::err(document.ErrorId(), document.ErrorDesc() ? document.ErrorDesc() : "");
    if (root->ValueStr() != "patches")
        throw tinybind::err(1, "Root element name not match");
    for (TiXmlElement* product = root->FirstChildElement("product"); product;
         product = product->NextSiblingElement("product")) {
        const char* at = product->Attribute("installed-at");
        const ptime installed = parseIso(at ? at : "");
        const char* version = product->Attribute("version");
        const char* id = product->Attribute("id");
        ProductRecord& entry = prodLocked(id ? id : "", version ? version : "", installed);
        for (TiXmlElement* patch = product->FirstChildElement("patch"); patch;
             patch = patch->NextSiblingElement("patch")) {
            const char* patchAt = patch->Attribute("installed-at");
            const ptime patchInstalled = parseIso(patchAt ? patchAt : "");
            const char* patchVersion = patch->Attribute("version");
            const char* timestamp = patch->Attribute("timestamp");
            PatchRecord record{Version(patchVersion ? patchVersion : ""), timestamp ? timestamp : "", patchInstalled};
            entry.patches.insert(record);
        }
    }
}

void MUInstalledDB::save_db_to_file(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    saveLocked(path);
}

void MUInstalledDB::saveLocked(const std::string& path)
{
    LogRecord(3) << "MUInstalledDB::save_db_to_file entry" << std::endl;
    if (entries_.empty())
        return;

    const std::string dir = dirOf(path);
    if (!fileops::exists(dir)) {
        if (!fileops::create_directory(dir)) {
            LogRecord(0) << "ERROR: " << formatMessage("err_mkdir", dir, "it appeared while being created")
                         << std::endl;
            return;
        }
    } else if (!fileops::is_directory(dir)) {
        LogRecord(0) << "ERROR: path " << dir << " exists, but it is not directory" << std::endl;
        return;
    }

    // Only the newest release of each product is kept on disk.
    std::vector<const ProductRecord*> newest;
    for (const ProductRecord& entry : entries_) {
        bool replaced = false;
        bool older = false;
        for (const ProductRecord*& kept : newest) {
            if (kept->id != entry.id)
                continue;
            if (Version(kept->version) < Version(entry.version))
                kept = &entry, replaced = true;
            else
                older = true;
        }
        if (!replaced && !older)
            newest.push_back(&entry);
    }

    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    TiXmlElement* root = new TiXmlElement("patches");
    document.LinkEndChild(root);
    std::string summary;
    for (const ProductRecord& entry : entries_) {
        bool written = false;
        for (const ProductRecord* kept : newest)
            written = written || (kept->id == entry.id && kept->version == entry.version);
        if (!written)
            continue;
        TiXmlElement* product = new TiXmlElement("product");
        product->SetAttribute("id", entry.id);
        product->SetAttribute("version", entry.version);
        product->SetAttribute("installed-at", isoText(entry.installedAt));
        for (const PatchRecord& record : entry.patches) {
            TiXmlElement* patch = new TiXmlElement("patch");
            patch->SetAttribute("version", record.version.getVersionString());
            patch->SetAttribute("timestamp", record.timestamp);
            patch->SetAttribute("installed-at", isoText(record.installedAt));
            product->LinkEndChild(patch);
            if (!summary.empty())
                summary += ' ';
            summary += entry.id + "-" + entry.version + "-" + record.version.getVersionString();
        }
        root->LinkEndChild(product);
    }
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    document.Accept(&printer);
    const std::string text = printer.Str();

    FileReplacement how;
    how.temporaryPrefix = temporaryPrefix;
    how.write = [&text](int fd) { return writeAllTo(fd, text); };
    how.mode = 0600;
    if (const std::optional<ReplaceFailure> failure = replaceEntry(path, how)) {
        const std::string why = systemErrorText(failure->errnum);
        switch (failure->step) {
        case ReplaceFailure::create:
            LogRecord(3) << "DEBUG: mkstemp with template '" << dir + "/" + temporaryPrefix + "XXXXXX"
                         << "' failed." << std::endl;
            throw saveError("Can't generate unique file name with mkstemp: " + why);
        case ReplaceFailure::close:
            throw saveError("Can't close descriptor of tmp file: " + why);
        case ReplaceFailure::rename:
            throw saveError("Can't overwrite " + path + ": " + why);
        case ReplaceFailure::write:
        case ReplaceFailure::owner:
        case ReplaceFailure::mode:
        case ReplaceFailure::sync:
            throw saveError("Can't store installed patches DB to XML file " + dir + "/" + failure->temporary + ": " +
                            why);
        }
    }

    // The summary follows the database, so it never lists what the database lacks.
    try {
        saveSummaryLocked(summary);
    } catch (const std::exception& e) {
        LogRecord(2) << "Unable to save installed patches summary: " << std::string(e.what()) << std::endl;
    }
}

void MUInstalledDB::saveSummary(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    saveSummaryLocked(text);
}

void MUInstalledDB::saveSummaryLocked(const std::string& text)
{
    const boost::filesystem::path file(paths_.summaryFile);
    if (file.has_parent_path() && !boost::filesystem::exists(file.parent_path()))
        boost::filesystem::create_directories(file.parent_path());
    std::ofstream out(paths_.summaryFile.c_str(), std::ios::binary | std::ios::trunc);
    out << text;
}
