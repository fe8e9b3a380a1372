#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "support/failure.h"
#include "support/log_capture.h"
#include "system/hostname_check.h"

namespace {

// A TCP socket bound to a free loopback port; closed by the destructor.
class LoopbackPort {
public:
    LoopbackPort() : fd_(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address = sockaddr_in();
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot bind a loopback port");
        port_ = std::to_string(ntohs(address.sin_port));
    }
    ~LoopbackPort() { release(); }
    void release()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }
    const std::string& port() const { return port_; }

private:
    int fd_;
    std::string port_;
};

TEST(HostnameCheck, LocalAddressPassesAndIsLogged)
{
    LoopbackPort free;
    free.release();
    test::LogCapture log(3);
    EXPECT_EQ("no failure", test::failureOf([&] { checkHostname("127.0.0.1", free.port()); }));
    EXPECT_EQ("Checking hostname: '127.0.0.1' is resolved to 127.0.0.1\n"
              "Checking hostname is sucessfull.\n",
              log.text());
}

TEST(HostnameCheck, BindFailuresNameHostAndAddress)
{
    {
        SCOPED_TRACE("port already bound on the address");
        LoopbackPort taken;
        error e;
        EXPECT_EQ("Can't bind to socket: Address already in use\n(hostname='127.0.0.1', ip=127.0.0.1)\n",
                  test::failureOf([&] { checkHostname("127.0.0.1", taken.port()); }, &e));
        EXPECT_EQ(0, e.getClass());
        EXPECT_EQ(0, e.getReportCode());
        EXPECT_EQ(0, e.getState());
        EXPECT_EQ(0, e.getSupport());
    }
    {
        SCOPED_TRACE("address that is not on this machine");
        // 192.0.2.0/24 is reserved for documentation, so never configured.
        EXPECT_EQ("Can't bind to socket: Cannot assign requested address\n(hostname='192.0.2.1', ip=192.0.2.1)\n",
                  test::failureOf([] { checkHostname("192.0.2.1", "33333"); }));
    }
}

TEST(HostnameCheck, ResolutionFailureGivesResolverText)
{
    EXPECT_EQ("Can't detect host 127.0.0.1 IPv4/IPv6 addresses: Servname not supported for ai_socktype\n",
              test::failureOf([] { checkHostname("127.0.0.1", "no-such-service-name"); }));
}

} // namespace
