#ifndef BRIM_CONFIGURATORS_PORTS_NETRC_FILE_H
#define BRIM_CONFIGURATORS_PORTS_NETRC_FILE_H

#include <string>
#include <vector>

// The netrc file of a ports run: the logins of the run's locations, each for
// its own host only (ports_site_login.h), in a 0600 file "netrc" of a private
// 0700 directory "quillmate_ports_login_XXXXXX" made for the run, which the
// fetch library of the run's tools finds through NETRC in the installer's
// environment. NETRC is the one variable set; the file and the variable are
// there from `set` to `restore`, or to the object's end when no restore comes.
//
// Changes the process environment: use it from the thread that drives the run,
// as every other environment change of the ports configurator. `set` raises
// `error` before anything changes when a login cannot be written (see
// portsNetrcEntry), and err_tmp_portsdir or a system error when the file cannot
// be made; `restore` and the destructor never raise.
class PortsNetrcFile {
public:
    PortsNetrcFile() = default;
    PortsNetrcFile(const PortsNetrcFile&) = delete;
    PortsNetrcFile& operator=(const PortsNetrcFile&) = delete;
    ~PortsNetrcFile();

    // Puts back what an earlier call set, then, when any of `locations` holds
    // a login, writes one entry for each host in a new directory under
    // `tmpDir` and points NETRC at its file. A host gets the first login given
    // for it; another one for the same host is only named in the log (masked).
    void set(const std::string& tmpDir, const std::vector<std::string>& locations);
    // Removes the directory and puts NETRC back as it was.
    void restore();
    // The file NETRC names while set; empty otherwise.
    const std::string& file() const { return netrcFile; }

private:
    std::string directory;
    std::string netrcFile;
    bool hadNetrc = false;
    std::string netrcBefore;
};

// Removes the login directories in `tmpDir` that runs which never came to
// their restore left (a kill, a crash), the running user's own only, never
// following a link; a directory of this process's that is still set stays.
// Call it holding the installer lock. Failures are logged; never raises.
void removeLeftoverNetrcDirectories(const std::string& tmpDir);

#endif
