#include "system/hostname_check.h"

#include <cerrno>
#include <memory>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/error.h"
#include "common/log.h"
#include "common/private_file.h"
#include "common/sockaddr_text.h"

namespace {

struct FreeAddrInfo {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

error systemFailure(const char* what)
{
    const int why = errno;
    error e;
    e << what << systemErrorText(why);
    return e;
}

} // namespace

void checkHostname()
{
    char hostname[4096];
    if (gethostname(hostname, sizeof hostname) != 0)
        throw error() << "Can't get hostname";
    hostname[sizeof hostname - 1] = '\0';
    checkHostname(hostname, "33333");
}

void checkHostname(const std::string& hostname, const std::string& service)
{
    addrinfo hints = addrinfo();
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    const int code = getaddrinfo(hostname.c_str(), service.c_str(), &hints, &found);
    if (code != 0)
        throw error() << "Can't detect host " << hostname << " IPv4/IPv6 addresses: " << gai_strerror(code);
    const std::unique_ptr<addrinfo, FreeAddrInfo> list(found);

    // Only the first answer counts: it is the one other programs will use.
    const std::string address = sockaddrToString(found);
    if (address.empty())
        throw systemFailure("Can not extract IP address. Error: ");
    LogRecord(3) << "Checking hostname: '" << hostname << "' is resolved to " << address << std::endl;

    const int fd = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    if (fd < 0)
        throw systemFailure("Can't create socket: ");
    if (bind(fd, found->ai_addr, found->ai_addrlen) != 0) {
        const int why = errno;
        close(fd);
        error e;
        e << "Can't bind to socket: " << systemErrorText(why) << "\n(hostname='" << hostname << "', "
          << "ip=" << address << ")";
        throw e;
    }
    if (close(fd) != 0)
        throw systemFailure("Can't close socket: ");
    LogRecord(1) << "Checking hostname is sucessfull." << std::endl;
}
