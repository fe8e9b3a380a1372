#include "params/param_file_export.h"

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/build.h"
#include "common/checked_pointer.h"
#include "common/fd_guard.h"
#include "common/log.h"
#include "common/private_file.h"
#include "common/quoting.h"
#include "common/replace_file.h"
#include "components/qm_component.h"
#include "params/secret_value.h"
#include "params/setting_id.h"

namespace {

std::string joined(const std::vector<std::string>& components)
{
    std::string path;
    for (const std::string& component : components)
        path += (path.empty() ? "" : "/") + component;
    return path;
}

// Writes one file; false when it was not written (already logged).
bool writeOne(const std::string& place, const ParamManager::ParamFileExport::file_t& file,
              ParamManager::ExportedFile& written)
{
    if (file.name.empty()) {
        // A build without an export file name: its lines have nowhere to go.
        LogRecord(3) << "ParamManager::ParamFileExport: no file name for product " << file.key << std::endl;
        return false;
    }
    std::vector<std::string> components;
    std::string why;
    if (!exportNameComponents(place, file.name, components, why)) {
        LogRecord(0) << "ERROR: export file name " + quoteC(file.name) + " refused: " + why << std::endl;
        return false;
    }
    FdGuard dir(openDirectoryNoFollow(place, why));
    for (std::size_t i = 0; dir.get() >= 0 && i + 1 < components.size(); ++i) {
        const int next = ::openat(dir.get(), components[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            why = errno == ELOOP || errno == ENOTDIR ? components[i] + " is not a directory (or a symbolic link)"
                                                     : systemErrorText(errno);
        dir.reset(next);
    }
    if (dir.get() < 0) {
        LogRecord(0) << "ERROR: export file " + file.name + " not written: " + why << std::endl;
        return false;
    }
    struct stat st;
    if (!replaceFileAt(dir.get(), components.back(), file.out.str(), st, why)) {
        LogRecord(0) << "ERROR: can't rewrite non-regular file " + file.name + ": " + why << std::endl;
        return false;
    }
    written.path = (place == "/" ? "" : place) + "/" + joined(components);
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

bool exportNameComponents(const std::string& place, const std::string& name, std::vector<std::string>& components,
                          std::string& why)
{
    components.clear();
    std::string rest = name;
    if (!rest.empty() && rest[0] == '/') {
        const std::string prefix = place == "/" ? "/" : place + "/";
        if (rest.compare(0, prefix.size(), prefix) != 0) {
            why = "it is outside " + place;
            return false;
        }
        rest = rest.substr(prefix.size());
    }
    std::string::size_type start = 0;
    while (start <= rest.size()) {
        std::string::size_type end = rest.find('/', start);
        if (end == std::string::npos)
            end = rest.size();
        const std::string component = rest.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".")
            continue;
        if (component == "..") {
            why = "it holds \"..\"";
            return false;
        }
        components.push_back(component);
    }
    if (components.empty()) {
        why = "it names no file";
        return false;
    }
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
