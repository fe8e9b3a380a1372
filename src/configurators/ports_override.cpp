#include "configurators/ports_override.h"

#include "common/fileops.h"

void PortsOverride::setTarball(int mode_, const std::string& location)
{
    mode = mode_;
    if (mode == customArchive)
        tarball = location;
}

void PortsOverride::setCvsupHost(const std::string& host)
{
    cvsup_host = host;
}

void PortsOverride::setDistfiles(const std::string& location)
{
    distfiles = location;
}

void PortsOverride::setPortsDir(const std::string& directory)
{
    if (!fileops::exists(portsdir))
        portsdir = directory;
}
