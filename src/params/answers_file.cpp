#include "params/answers_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/fd_guard.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/own_file.h"
#include "common/private_file.h"
#include "common/replace_file.h"
#include "components/qm_component.h"
#include "params/param_file_saver.h"
#include "params/param_manager.h"

namespace {

bool isLineBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// Every product that owns a parameter of the run, at any depth.
void collectProducts(const params_t& list, std::set<std::string>& products)
{
    for (const param_ptr& param : list) {
        for (QmComponent* component : param->components)
            if (component)
                products.insert(component->getProductId());
        if (const SubParams* holder = dynamic_cast<const SubParams*>(param.get()))
            for (const auto& branch : holder->branches)
                collectProducts(branch.second, products);
    }
}

class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : previous_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(previous_); }
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t previous_;
};

const char* const shownPath = ".quillmate/options.ini";

void logNotCreated(const std::string& why)
{
    LogRecord(0) << "ERROR: " + formatMessage("err_file_create", shownPath) + ": " + why << std::endl;
}

} // namespace

std::map<std::string, std::string> keptSections(const std::string& oldContent, const std::set<std::string>& touched)
{
    std::map<std::string, std::string> kept;
    std::string* current = nullptr;
    std::string::size_type start = 0;
    while (start < oldContent.size()) {
        std::string::size_type end = oldContent.find('\n', start);
        end = end == std::string::npos ? oldContent.size() : end + 1;
        const std::string line = oldContent.substr(start, end - start);
        start = end;

        std::string::size_type first = 0;
        while (first < line.size() && isLineBlank(line[first]))
            ++first;
        if (first < line.size() && line[first] == '[') {
            const std::string::size_type close = line.find(']', first);
            if (close == std::string::npos)
                break; // the reader took the following lines into this header
            const std::string productId = line.substr(first + 1, close - first - 1);
            current = touched.count(productId) ? nullptr : &kept[productId];
        }
        if (current)
            *current += line;
    }
    for (auto& section : kept)
        if (!section.second.empty() && section.second.back() != '\n')
            section.second += '\n';
    return kept;
}

std::string mergeAnswers(const std::string& oldContent, const std::set<std::string>& touched,
                         const std::map<std::string, std::string>& fresh)
{
    std::map<std::string, std::string> all = keptSections(oldContent, touched);
    for (const auto& section : fresh)
        all[section.first] = section.second;
    std::string content;
    for (const auto& section : all)
        content += section.second;
    return content;
}

void saveAnswers(ParamManager& manager, const std::string& home, bool loaded)
{
    if (!loaded) {
        LogRecord(1) << "The saved component settings were not read at start: " << shownPath << " is left as it is"
                     << std::endl;
        return;
    }
    UmaskGuard umaskGuard(077);
    const std::string folder = home + "/" + ".quillmate";
    const std::string path = folder + "/options.ini";
    if (!fileops::exists(folder)) {
        fileops::create_directory(folder);
    } else if (!fileops::is_directory(folder)) {
        LogRecord(0) << "ERROR: path " << folder << " exists, but it is not directory" << std::endl;
        return;
    }

    std::string why;
    FdGuard dir(openDirectoryNoFollow(folder, why));
    if (dir.get() < 0)
        return logNotCreated(why);
    struct stat st;
    if (::fstat(dir.get(), &st) != 0)
        return logNotCreated(systemErrorText(errno));
    if (st.st_uid != ::geteuid())
        return logNotCreated(folder + " is owned by user id " + std::to_string(st.st_uid) + ", not by this user");
    if ((st.st_mode & 077) != 0 && ::fchmod(dir.get(), 0700) != 0)
        return logNotCreated(systemErrorText(errno));

    // Sections of products this run does not know are kept as they stand.
    std::string oldContent;
    struct stat existing;
    if (::fstatat(dir.get(), "options.ini", &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        const OwnFileRead outcome = readOwnFile(path, oldContent, why);
        if (outcome != OwnFileRead::ok)
            return logNotCreated(why);
    }

    ParamManager::ParamFileSaver saver;
    manager.accept(saver, param_ptr(), true);
    std::set<std::string> touched;
    collectProducts(manager.params, touched);
    const std::string content = mergeAnswers(oldContent, touched, saver.sections());

    struct stat written;
    if (!replaceFileAt(dir.get(), "options.ini", content, written, why))
        logNotCreated(why);
}
