#include "sources/repodata_epoch.h"

#include <algorithm>
#include <iterator>

namespace {

const char* const centos3[] = {"samba", "samba-client", "samba-common", "samba-swat"};
const char* const centos4[] = {"firefox", "samba", "samba-client", "samba-common", "samba-swat", "thunderbird"};
const char* const centos5[] = {"samba",
                               "samba-client",
                               "samba-common",
                               "samba-swat",
                               "thunderbird",
                               "tomcat5",
                               "tomcat5-admin-webapps",
                               "tomcat5-common-lib",
                               "tomcat5-jasper",
                               "tomcat5-jasper-javadoc",
                               "tomcat5-jsp-2.0-api",
                               "tomcat5-jsp-2.0-api-javadoc",
                               "tomcat5-server-lib",
                               "tomcat5-servlet-2.4-api",
                               "tomcat5-servlet-2.4-api-javadoc",
                               "tomcat5-webapps"};

template <std::size_t N>
bool listed(const char* const (&list)[N], const std::string& name)
{
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

bool forcedZero(const std::string& name, const Opsys& system)
{
    if (system.vendor() != "CentOS" || system.version().empty())
        return false;
    switch (system.version()[0]) {
    case '3':
        return listed(centos3, name);
    case '4':
        return listed(centos4, name);
    case '5':
        return listed(centos5, name);
    default:
        return false;
    }
}

} // namespace

std::string repodataEpoch(const std::string& name, const std::string& epoch, const Opsys& system)
{
    if (forcedZero(name, system))
        return "0";
    return epoch == "0" ? std::string() : epoch;
}
