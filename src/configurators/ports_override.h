#ifndef BRIM_CONFIGURATORS_PORTS_OVERRIDE_H
#define BRIM_CONFIGURATORS_PORTS_OVERRIDE_H

#include <string>

// The ports settings the operator chose in the web interface, handed to the
// FreeBSD ports configurator. The batch run and the wizard pass a record nobody
// has set, which leaves every choice to the configurator.
//
// A plain record owned by its creator; no lock. Nothing here raises.
struct PortsOverride {
    enum Mode { defaultPorts = 0, customArchive = 1, keepSystemPorts = 2 };

    // Stores the mode; the archive location only for customArchive, so that a
    // location entered earlier survives a switch to another mode.
    void setTarball(int mode, const std::string& location);
    void setCvsupHost(const std::string& host);
    void setDistfiles(const std::string& location);
    // Takes `directory` only while the stored one does not exist: the first
    // existing ports directory of a session stays in force.
    void setPortsDir(const std::string& directory);

    int mode = defaultPorts;
    // The custom ports archive (a path or a URL); meaningful with customArchive.
    std::string tarball;
    // Sites for MASTER_SITE_OVERRIDE.
    std::string distfiles;
    // Empty: no cvsup.
    std::string cvsup_host;
    // Used when the configurator's own ports directory does not exist.
    std::string portsdir;
};

#endif
