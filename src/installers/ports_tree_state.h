#ifndef BRIM_INSTALLERS_PORTS_TREE_STATE_H
#define BRIM_INSTALLERS_PORTS_TREE_STATE_H

#include <map>
#include <string>

// What the FreeBSD back end asks of the ports configurator that made it; the
// configurator (a folder above) implements it. Used from the thread that
// installs; errors are `error`.
class PortsTreeState {
public:
    typedef std::map<std::string, std::string> PortOptions;

    virtual ~PortsTreeState() {}
    // The ports tree every origin is relative to, without trailing '/'.
    virtual const std::string& portsDirectory() const = 0;
    // Writes the options of each listed port ("category/name" -> option ->
    // "on"/"off"); a port's failure is a warning, only a stop raises.
    virtual void setPortsOptions(const std::map<std::string, PortOptions>& requested) = 0;
    // The ports INDEX file to read; never raises.
    virtual const std::string& findIndexFile() = 0;
    // Adds the product's ports to the index and rebuilds the binary index.
    virtual void updateIndexes() = 0;
    // make clean in the product's ports; only a stop raises.
    virtual void cleanWorkDirs() = 0;
    // The configurator's pre-install step, run at most once.
    virtual void preInstall() = 0;
};

#endif
