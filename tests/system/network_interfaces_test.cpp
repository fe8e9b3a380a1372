#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/failure.h"
#include "system/network_interfaces.h"

namespace {

std::uint32_t ip(const char* text)
{
    return inet_addr(text);
}

// Interfaces as a table: name, address; every name without ':' has a hardware
// address unless listed as lacking one.
class FakeProbe : public InterfaceProbe {
public:
    explicit FakeProbe(std::vector<InterfaceAddress> list) : list_(std::move(list)) {}

    std::vector<InterfaceAddress> addresses() override { return list_; }
    bool hardwareAddress(const std::string& name, unsigned char (&mac)[6]) override
    {
        hardwareAsked.insert(name);
        if (noHardware.count(name))
            return false;
        const unsigned char fixed[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, static_cast<unsigned char>(name.size())};
        std::memcpy(mac, fixed, sizeof mac);
        return true;
    }
    bool netmask(const std::string& name, std::uint32_t& mask) override
    {
        if (noNetmask.count(name))
            return false;
        mask = ip("255.255.255.0");
        return true;
    }

    std::set<std::string> noHardware;
    std::set<std::string> noNetmask;
    std::set<std::string> hardwareAsked;

private:
    std::vector<InterfaceAddress> list_;
};

TEST(NetworkInterfaces, QueryKeepsNonLoopbackRecordsInSystemOrder)
{
    FakeProbe probe({{"lo", ip("127.0.0.1")},
                     {"eth0:1", ip("10.0.0.7")},
                     {"lo:2", ip("127.1.2.3")},
                     {"eth0", ip("192.168.1.5")},
                     {"eth1", ip("172.16.0.1")}});
    probe.noNetmask.insert("eth1");
    int count = -1;
    const IfaceInfoBlock block = queryInterfaces(probe, &count);
    ASSERT_EQ(3, count);

    EXPECT_STREQ("eth0:1", block[0].name);
    EXPECT_EQ(ip("10.0.0.7"), block[0].address);
    EXPECT_STREQ("10.0.0.7", block[0].address_text);
    EXPECT_STREQ("", block[0].mac_text);
    EXPECT_STREQ("255.255.255.0", block[0].netmask_text);

    EXPECT_STREQ("eth0", block[1].name);
    EXPECT_STREQ("192.168.1.5", block[1].address_text);
    EXPECT_STREQ("00:1a:2b:3c:4d:04", block[1].mac_text);

    EXPECT_STREQ("eth1", block[2].name);
    EXPECT_STREQ("255.255.255.255", block[2].netmask_text);

    EXPECT_STREQ("", block[3].name);
    EXPECT_EQ(std::set<std::string>({"eth0", "eth1"}), probe.hardwareAsked);
}

TEST(NetworkInterfaces, MissingHardwareAddressIsSystemError)
{
    FakeProbe probe({{"eth0", ip("192.168.1.5")}});
    probe.noHardware.insert("eth0");
    int count = -1;
    error e;
    EXPECT_EQ("Can't get Mac-addr with SIOCGIFHWADDR\n", test::failureOf([&] { queryInterfaces(probe, &count); }, &e));
    EXPECT_EQ(0, count);
    EXPECT_EQ(error::e_system, e.getClass());
    EXPECT_EQ(error::r_none, e.getReportCode());
    EXPECT_EQ(error::s_stable, e.getState());
    EXPECT_EQ(error::su_need, e.getSupport());
}

TEST(NetworkInterfaces, EntriesAreCutAndCarryNetmask)
{
    FakeProbe probe({{"averyveryverylongname0", ip("10.1.2.3")}, {"eth0", ip("10.1.2.4")}});
    probe.noNetmask.insert("eth0");
    std::vector<InterfaceEntry> entries(maxInterfaceEntries);
    ASSERT_EQ(2, fillInterfaceEntries(probe, entries.data()));
    EXPECT_STREQ("averyveryverylo", entries[0].name);
    EXPECT_EQ(ip("255.255.255.0"), entries[0].netmask);
    EXPECT_EQ(ip("255.255.255.255"), entries[1].netmask);
    EXPECT_STREQ("00:1a:2b:3c:4d:04", entries[1].mac_text);
}

InterfaceEntry entry(const char* name, const char* address, const char* netmask)
{
    InterfaceEntry e = InterfaceEntry();
    std::strcpy(e.name, name);
    e.address = ip(address);
    e.netmask = ip(netmask);
    return e;
}

TEST(NetworkInterfaces, CompareByNameThenAddressThenNetmask)
{
    struct Case {
        InterfaceEntry a;
        InterfaceEntry b;
        int sign;
    };
    const Case cases[] = {
        {entry("eth0", "192.168.1.5", "255.0.0.0"), entry("eth0:1", "10.0.0.7", "255.0.0.0"), -1},
        {entry("eth1", "1.0.0.1", "255.0.0.0"), entry("eth0", "9.0.0.1", "255.0.0.0"), 1},
        // Numbers compare in host order: 1.0.0.2 is below 2.0.0.1.
        {entry("eth0", "1.0.0.2", "255.0.0.0"), entry("eth0", "2.0.0.1", "255.0.0.0"), -1},
        {entry("eth0", "10.0.0.1", "255.255.0.0"), entry("eth0", "10.0.0.1", "255.0.0.0"), 1},
        {entry("eth0", "10.0.0.1", "255.0.0.0"), entry("eth0", "10.0.0.1", "255.0.0.0"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a.name) + " vs " + c.b.name);
        const int result = compareInterfaceEntries(c.a, c.b);
        EXPECT_EQ(c.sign, (result > 0) - (result < 0));
        const int reverse = compareInterfaceEntries(c.b, c.a);
        EXPECT_EQ(-c.sign, (reverse > 0) - (reverse < 0));
    }
}

TEST(NetworkInterfaces, ListPicksLowestAddressOfFirstName)
{
    struct Case {
        const char* what;
        std::vector<InterfaceAddress> list;
        const char* expected; // null for no address
    };
    const Case cases[] = {
        {"loopback only", {{"lo", ip("127.0.0.1")}}, nullptr},
        {"nothing at all", {}, nullptr},
        {"interface before its alias", {{"eth0:1", ip("10.0.0.7")}, {"eth0", ip("192.168.1.5")}}, "192.168.1.5"},
        {"lowest address of one name", {{"eth0", ip("192.168.1.1")}, {"eth0", ip("10.0.0.1")}}, "10.0.0.1"},
        {"name before address", {{"lo", ip("127.0.0.1")}, {"wlan0", ip("10.0.0.1")}, {"eth0", ip("192.168.0.9")}},
         "192.168.0.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeProbe probe(c.list);
        const char* result = listIPv4Addresses(probe);
        if (c.expected)
            EXPECT_STREQ(c.expected, result);
        else
            EXPECT_EQ(nullptr, result);
    }
}

TEST(NetworkInterfaces, RealSystemListsLoopback)
{
    SystemInterfaceProbe probe;
    bool loopback = false;
    for (const InterfaceAddress& a : probe.addresses())
        loopback = loopback || (a.name == "lo" && a.address == ip("127.0.0.1"));
    EXPECT_TRUE(loopback);

    int count = -1;
    const IfaceInfoBlock block = queryInterfaces(&count);
    ASSERT_GE(count, 0);
    for (int i = 0; i < count; ++i)
        EXPECT_NE(127u, ntohl(block[i].address) >> 24) << block[i].name;
    EXPECT_STREQ("", block[count].name);

    const char* shown = listIPv4Addresses();
    if (shown)
        EXPECT_NE(0, std::strncmp(shown, "127.", 4)) << shown;
    else
        EXPECT_EQ(0, count);
}

} // namespace
