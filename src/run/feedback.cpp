#include "run/feedback.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "common/error_kinds.h"
#include "common/fd_guard.h"
#include "common/fileops.h"

namespace {

bool productAllows = false;
bool undecidedCounts = false;

std::string flagFile(const char* name)
{
    return Feedback::flagDirectory() + "/" + name;
}

void makeFlagDirectory()
{
    fileops::create_directory(Feedback::flagDirectory());
}

} // namespace

namespace Feedback {

std::string& flagDirectory()
{
    static std::string directory = "/var/brimcore";
    return directory;
}

int getState()
{
    if (fileops::exists(flagFile("feedback-disabled")))
        return state_disabled;
    if (fileops::exists(flagFile("feedback-enabled")))
        return state_enabled;
    return state_undecided;
}

bool isEnabled()
{
    return getState() == state_enabled;
}

bool isUndecided()
{
    return getState() == state_undecided;
}

void setEnabled(bool enabled)
{
    makeFlagDirectory();
    if (enabled) {
        fileops::remove(flagFile("feedback-disabled"));
        fileops::create_empty(flagFile("feedback-enabled"));
    } else {
        fileops::create_empty(flagFile("feedback-disabled"));
        fileops::remove(flagFile("feedback-enabled"));
    }
}

void setProduct(const std::string& productId)
{
    makeFlagDirectory();
    const std::string path = flagFile("feedback-product");
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw fileWriteError(FileStep::open, path, errno);
    FdGuard file(fd);
    std::string::size_type done = 0;
    while (done < productId.size()) {
        const ssize_t n = ::write(fd, productId.data() + done, productId.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw fileWriteError(FileStep::use, path, errno);
        done += static_cast<std::string::size_type>(n);
    }
    if (::close(file.release()) != 0)
        throw fileWriteError(FileStep::use, path, errno);
}

void setProductAllowsReports(bool allowed)
{
    productAllows = allowed;
}

bool productAllowsReports()
{
    return productAllows;
}

void enableByDefault()
{
    undecidedCounts = true;
}

bool reportAllowedBy(int state, bool productAllowsReports, bool undecidedCountsAsConsent)
{
    if (!productAllowsReports)
        return false;
    return state == state_enabled || (state == state_undecided && undecidedCountsAsConsent);
}

bool isReportAllowed()
{
    return reportAllowedBy(getState(), productAllows, undecidedCounts);
}

} // namespace Feedback
