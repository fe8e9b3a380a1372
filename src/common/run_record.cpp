#include "common/run_record.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "common/fd_guard.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/replace_file.h"

namespace {

const char* const fileName = "run-in-progress";
const char* const firstLine = "# brimcore run in progress";

std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// A tab or a line end inside a value would change what the record says.
bool fitsALine(const std::string& value)
{
    return !value.empty() && value.find_first_of("\t\r\n") == std::string::npos;
}

void putList(std::ostringstream& text, const char* key, const RunRecord::Product& product,
             const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        if (fitsALine(name))
            text << key << '\t' << product.productId << '\t' << name << '\n';
    }
}

// An action's name after its component: "#" and 12 hex digits, "+N" for a
// repeated one; records of earlier versions hold the action's place, digits.
bool isActionName(const std::string& name)
{
    if (name.empty() || name[0] != '#')
        return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
    const std::string::size_type plus = name.find('+');
    const std::string digest = name.substr(1, plus == std::string::npos ? std::string::npos : plus - 1);
    if (digest.size() != 12 || digest.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    return plus == std::string::npos ||
           (plus + 1 < name.size() && name.find_first_not_of("0123456789", plus + 1) == std::string::npos);
}

bool isStep(const std::string& step)
{
    if (step == "packages" || step == "micro-updates")
        return true;
    // "micro-update NAME": one command of a micro-update, by its digest.
    if (step.compare(0, 13, "micro-update ") == 0)
        return step.size() > 14 && step[13] == '#' && isActionName(step.substr(13));
    // "prep COMPONENT NAME": the component's name may hold blanks, the action's not.
    const std::string::size_type last = step.rfind(' ');
    const std::string kind = step.substr(0, 5);
    return (kind == "prep " || kind == "post ") && last != std::string::npos && last > 5 &&
           isActionName(step.substr(last + 1));
}

} // namespace

RunRecord::Product* RunRecord::find(const std::string& productId)
{
    for (Product& product : products) {
        if (product.productId == productId)
            return &product;
    }
    return nullptr;
}

const RunRecord::Product* RunRecord::find(const std::string& productId) const
{
    return const_cast<RunRecord*>(this)->find(productId);
}

namespace runrecord {

std::string& directory()
{
    static std::string path = "/var/brimcore";
    return path;
}

std::string path()
{
    return directory() + "/" + fileName;
}

std::string toText(const RunRecord& record)
{
    std::ostringstream text;
    text << firstLine << '\n';
    for (const RunRecord::Product& product : record.products) {
        if (!fitsALine(product.productId) || !fitsALine(product.releaseId))
            continue;
        text << "product\t" << product.productId << '\t' << product.releaseId << '\n';
        putList(text, "install", product, product.install);
        putList(text, "upgrade", product, product.upgrade);
        putList(text, "remove", product, product.remove);
        for (const std::string& step : product.done) {
            if (fitsALine(step))
                text << "done\t" << product.productId << '\t' << step << '\n';
        }
    }
    return text.str();
}

bool fromText(const std::string& text, RunRecord& record, std::string& why)
{
    record = RunRecord();
    // The products by id: one look-up a line, however long the record.
    std::unordered_map<std::string, std::size_t> index;
    std::size_t number = 0;
    bool wellFormed = true;
    std::string::size_type start = 0;
    while (wellFormed && start < text.size()) {
        ++number;
        const std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) {
            wellFormed = false;
            break;
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (number == 1) {
            wellFormed = line == firstLine;
            continue;
        }
        const std::vector<std::string> fields = fieldsOf(line);
        if (fields.size() != 3 || !fitsALine(fields[1]) || !fitsALine(fields[2])) {
            wellFormed = false;
            break;
        }
        const std::string& key = fields[0];
        if (key == "product") {
            wellFormed = index.emplace(fields[1], record.products.size()).second;
            if (wellFormed)
                record.products.push_back(RunRecord::Product{fields[1], fields[2], {}, {}, {}, {}});
            continue;
        }
        const auto known = index.find(fields[1]);
        if (known == index.end()) {
            wellFormed = false;
            break;
        }
        RunRecord::Product& product = record.products[known->second];
        if (key == "install")
            product.install.push_back(fields[2]);
        else if (key == "upgrade")
            product.upgrade.push_back(fields[2]);
        else if (key == "remove")
            product.remove.push_back(fields[2]);
        else if (key == "done" && isStep(fields[2]))
            product.done.push_back(fields[2]);
        else
            wellFormed = false;
    }
    // An empty file lacks even its first line.
    if (wellFormed && number > 0)
        return true;
    number = std::max<std::size_t>(number, 1);
    record = RunRecord();
    why = formatMessage("run_record_why_line", number);
    return false;
}

bool read(RunRecord& record, std::string& why)
{
    record = RunRecord();
    // Looked at before it is opened: a device is not even opened.
    struct stat seen;
    if (::lstat(path().c_str(), &seen) != 0) {
        if (errno == ENOENT)
            return false;
        why = systemErrorText(errno);
        return false;
    }
    if (S_ISLNK(seen.st_mode)) {
        why = Messages::getMessage("run_record_why_link");
        return false;
    }
    if (!S_ISREG(seen.st_mode)) {
        why = Messages::getMessage("run_record_why_not_regular");
        return false;
    }
    const int fd = ::open(path().c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int failure = errno;
        if (failure == ENOENT)
            return false;
        why = failure == ELOOP ? Messages::getMessage("run_record_why_link") : systemErrorText(failure);
        return false;
    }
    FdGuard guard(fd);
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        why = systemErrorText(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        why = Messages::getMessage("run_record_why_not_regular");
        return false;
    }
    if (status.st_uid != ::geteuid()) {
        why = formatMessage("run_record_why_owner", status.st_uid);
        return false;
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        why = Messages::getMessage("run_record_why_writable");
        return false;
    }
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > maxSize) {
        why = formatMessage("run_record_why_too_large", maxSize);
        return false;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            why = systemErrorText(errno);
            return false;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
        // It grew since fstat: no more than the cap is read.
        if (text.size() > maxSize) {
            why = formatMessage("run_record_why_too_large", maxSize);
            return false;
        }
    }
    return fromText(text, record, why);
}

bool write(const RunRecord& record, std::string& why)
{
    if (::mkdir(directory().c_str(), 0755) != 0 && errno != EEXIST) {
        why = systemErrorText(errno);
        return false;
    }
    const int dirFd = openDirectoryNoFollow(directory(), why);
    if (dirFd < 0)
        return false;
    FdGuard guard(dirFd);
    struct stat written;
    return replaceFileAt(dirFd, fileName, toText(record), written, why, 0600);
}

bool remove(std::string& why)
{
    if (::unlink(path().c_str()) == 0 || errno == ENOENT)
        return true;
    why = systemErrorText(errno);
    return false;
}

std::string lastStepToken(const RunRecord::Product& product)
{
    // A micro-update's command is a part of the step "micro-updates", which
    // is not complete before that step's own line.
    auto lastDone = product.done.rbegin();
    while (lastDone != product.done.rend() && lastDone->compare(0, 13, "micro-update ") == 0)
        ++lastDone;
    if (lastDone == product.done.rend())
        return "none";
    const std::string& last = *lastDone;
    if (last.compare(0, 5, "prep ") == 0)
        return "pre-action";
    if (last.compare(0, 5, "post ") == 0)
        return "post-action";
    return last;
}

namespace {

std::mutex foundGuard;
std::vector<RunRecord::Product> found;
std::vector<RunRecord::Product> finished;
std::vector<std::string> unfinished;

bool listed(const std::vector<std::string>& ids, const std::string& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

std::vector<RunRecord::Product> foundAtStart()
{
    std::lock_guard<std::mutex> lock(foundGuard);
    return found;
}

void setFoundAtStart(const std::vector<RunRecord::Product>& products)
{
    std::lock_guard<std::mutex> lock(foundGuard);
    found = products;
    finished.clear();
}

void forgetFound(const std::vector<std::string>& productIds)
{
    std::lock_guard<std::mutex> lock(foundGuard);
    const auto kept = std::stable_partition(found.begin(), found.end(), [&](const RunRecord::Product& product) {
        return !listed(productIds, product.productId);
    });
    finished.insert(finished.end(), kept, found.end());
    found.erase(kept, found.end());
    unfinished.erase(std::remove_if(unfinished.begin(), unfinished.end(),
                                    [&](const std::string& id) { return listed(productIds, id); }),
                     unfinished.end());
}

std::vector<RunRecord::Product> finishedHere()
{
    std::lock_guard<std::mutex> lock(foundGuard);
    return finished;
}

bool refreshFound(std::string& why)
{
    RunRecord record;
    why.clear();
    if (!read(record, why) && !why.empty())
        return false;
    setFoundAtStart(record.products);
    return true;
}

std::vector<std::string> unfinishedHere()
{
    std::lock_guard<std::mutex> lock(foundGuard);
    return unfinished;
}

void noteUnfinishedHere(const std::vector<std::string>& productIds)
{
    std::lock_guard<std::mutex> lock(foundGuard);
    for (const std::string& id : productIds)
        if (!listed(unfinished, id))
            unfinished.push_back(id);
}

} // namespace runrecord
