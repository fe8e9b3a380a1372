#include <string>

#include <gtest/gtest.h>

#include "webui/web_address.h"

namespace {

TEST(WebInterfaceAddress, HostAndSchemeRules)
{
    const struct {
        const char* certificate;
        const char* hostName;
        const char* ipv4;
        const char* address;
    } cases[] = {
        // A name others can resolve stands as it is.
        {"", "web.example.test", "192.0.2.7", "http://web.example.test:8447/"},
        {"/root/cert.pem", "web.example.test", "192.0.2.7", "https://web.example.test:8447/"},
        // The loopback names mean nothing to a browser elsewhere.
        {"", "localhost", "192.0.2.7", "http://192.0.2.7:8447/"},
        {"/root/cert.pem", "localhost.localdomain", "192.0.2.7", "https://192.0.2.7:8447/"},
        // Only those two names, and only whole.
        {"", "localhost6", "192.0.2.7", "http://localhost6:8447/"},
        {"", "my.localhost", "192.0.2.7", "http://my.localhost:8447/"},
        {"", "LOCALHOST", "192.0.2.7", "http://LOCALHOST:8447/"},
        // An unreadable host name reads as localhost.
        {"", "", "192.0.2.7", "http://192.0.2.7:8447/"},
        // Without an address the name stays: a browser here still gets there.
        {"", "localhost", "", "http://localhost:8447/"},
        {"", "", "", "http://localhost:8447/"},
    };
    for (const auto& c : cases) {
        weblaunch::AddressFacts facts;
        facts.hostName = c.hostName;
        facts.ipv4Address = c.ipv4;
        EXPECT_EQ(c.address, weblaunch::webInterfaceAddress(c.certificate, facts))
            << "host '" << c.hostName << "', certificate '" << c.certificate << "'";
    }
}

} // namespace
