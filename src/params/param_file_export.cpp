#include "params/param_file_export.h"

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/build.h"
#include "common/checked_pointer.h"
#include "common/directory_walk.h"
#include "common/fd_guard.h"
#include "common/log.h"
#include "common/private_file.h"
#include "common/quoting.h"
#include "common/replace_file.h"
#include "components/qm_component.h"
#include "params/secret_value.h"
#include "params/setting_id.h"

namespace {

// Writes one file; false when it was not written (already logged).
bool writeOne(const std::string& place, const ParamManager::ParamFileExport::file_t& file,
              ParamManager::ExportedFile& written)
{
    std::string directory;
    std::string entry;
    std::string why;
    // A build without an export file name exports nothing, and that is no fault.
    if (file.name.empty()) {
        LogRecord(3) << "DEBUG: the parameters of product " + file.key + " have no export file" << std::endl;
        return false;
    }
    if (!exportFilePlace(place, file.name, directory, entry, why)) {
        LogRecord(0) << "ERROR: the parameters of product " + file.key + " are not exported: export file name " +
                            quoteC(file.name) + " " + why
                     << std::endl;
        return false;
    }
    // The catalogue names the file: its directories are followed as they are,
    // only the file itself must not be a link.
    FdGuard dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        LogRecord(0) << "ERROR: export file " + file.name + " not written: " + systemErrorText(errno) << std::endl;
        return false;
    }
    struct stat st;
    const FileReplaceOutcome outcome = replaceRegularFileAt(dir.get(), entry, file.out.str(), st, why);
    if (outcome == FileReplaceOutcome::refused) {
        LogRecord(0) << "ERROR: can't rewrite non-regular file " + file.name + ": " + why << std::endl;
        return false;
    }
    if (outcome == FileReplaceOutcome::failed) {
        LogRecord(0) << "ERROR: export file " + file.name + " not written: " + why << std::endl;
        return false;
    }
    written.path = (directory == "/" ? "" : directory) + "/" + entry;
    written.device = st.st_dev;
    written.inode = st.st_ino;
    written.changed = st.st_ctim;
    written.size = st.st_size;
    return true;
}

} // namespace

ParamManager::ParamFileExport::file_t::file_t(const std::string& key_, const std::string& name_)
    : key(key_), name(name_)
{
    LogRecord(3) << "DEBUG: ParamManager::ParamFileExport::file_t::file_t create " + quoteC(name) << std::endl;
}

ParamManager::ParamFileExport::file_t::~file_t()
{
    try {
        LogRecord(3) << "ParamManager::ParamFileExport::file_t::~file_t: o = " + quoteC(name) << std::endl;
    } catch (...) {
    }
}

ParamManager::ParamFileExport::ParamFileExport(const std::string& place_) : place(place_) {}

void ParamManager::ParamFileExport::visit(const param_ptr& param)
{
    if (param->unset)
        return;
    // Lines are id=value: an id with other bytes would break the file's form.
    if (!isSettingId(param->id)) {
        LogRecord(0) << "ERROR: ParamManager: param " + quoteC(param->id) + " has an id that cannot be exported"
                     << std::endl;
        return;
    }
    std::set<std::string> done;
    for (QmComponent* component : param->getComponents()) {
        checked_pointer<QmComponent> owner(component);
        const std::string productId = owner->getProductId();
        if (!done.insert(productId).second)
            continue;
        boost::shared_ptr<file_t> file;
        for (const boost::shared_ptr<file_t>& candidate : files)
            if (candidate->key == productId)
                file = candidate;
        if (!file) {
            file.reset(new file_t(productId, owner->build->_parameters_file));
            files.push_back(file);
        }
        file->out << param->id << "=" << quoteC(param->value) << "\n";
        LogRecord(3) << "DEBUG: ParamManager::ParamFileExport::visit: " << param->id
                     << "=" + shownAnswer(*param, quoteC(param->value)) << " to " + quoteC(file->name) << std::endl;
    }
}

std::vector<std::string> ParamManager::ParamFileExport::getFileNames() const
{
    std::vector<std::string> names;
    for (const boost::shared_ptr<file_t>& file : files)
        names.push_back(file->name);
    return names;
}

std::vector<ParamManager::ExportedFile> ParamManager::ParamFileExport::write() const
{
    std::vector<ExportedFile> written;
    for (const boost::shared_ptr<file_t>& file : files) {
        ExportedFile one;
        if (writeOne(place, *file, one))
            written.push_back(one);
    }
    return written;
}

bool exportFilePlace(const std::string& place, const std::string& name, std::string& directory, std::string& entry,
                     std::string& why)
{
    if (name.empty()) {
        why = "is empty";
        return false;
    }
    const std::vector<std::string> components = pathComponents(name);
    for (const std::string& component : components) {
        if (component == "..") {
            why = "holds \"..\"";
            return false;
        }
    }
    if (components.empty() || name.back() == '/') {
        why = "names no file";
        return false;
    }
    directory = name[0] == '/' ? std::string() : place;
    for (std::size_t i = 0; i + 1 < components.size(); ++i)
        directory += (directory.empty() || directory.back() != '/' ? "/" : "") + components[i];
    if (directory.empty())
        directory = "/";
    entry = components.back();
    return true;
}

void removeExportedFiles(const std::vector<ParamManager::ExportedFile>& files)
{
    for (const ParamManager::ExportedFile& file : files) {
        struct stat st;
        if (::lstat(file.path.c_str(), &st) != 0)
            continue;
        // Someone may have put another file (or a link) in its place since.
        if (!S_ISREG(st.st_mode) || st.st_dev != file.device || st.st_ino != file.inode ||
            st.st_ctim.tv_sec != file.changed.tv_sec || st.st_ctim.tv_nsec != file.changed.tv_nsec ||
            st.st_size != file.size) {
            try {
                LogRecord(1) << "Export file " << file.path << " is no longer the one written; left in place"
                             << std::endl;
            } catch (...) {
            }
            continue;
        }
        ::unlink(file.path.c_str());
    }
}
