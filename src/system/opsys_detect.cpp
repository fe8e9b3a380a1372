#include "system/opsys.h"

#include <fstream>

#include <boost/filesystem.hpp>
#include <boost/regex.hpp>

namespace fs = boost::filesystem;

namespace {

struct ReleaseFile {
    const char* path;
    const char* vendor;
};

// Checked in this order: the first one present names the distribution.
const ReleaseFile releaseFiles[] = {
    {"/etc/debian_version", "Debian"},   {"/etc/SuSE-release", "SuSE"},
    {"/etc/mandrake-release", "Mandrake"}, {"/etc/fedora-release", "FedoraCore"},
    {"/etc/CloudLinux-release", "CloudLinux"}, {"/etc/redhat-release", "RedHat"},
};

std::string under(const std::string& root, const char* absolute)
{
    std::string base = root;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + absolute;
}

// Absence is "no"; any other failure of the status query (permissions, a link
// loop) throws the file-system library's error out of the detection.
fs::file_status statusOf(const std::string& path)
{
    return fs::status(fs::path(path));
}

bool exists(const std::string& path)
{
    return fs::exists(statusOf(path));
}

// A file that cannot be opened or read gives an empty line.
std::string firstLine(const std::string& path)
{
    std::ifstream in(path.c_str());
    std::string line;
    if (!std::getline(in, line))
        line.clear();
    return line;
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

void readLsbRelease(const std::string& path, Opsys::opsys_rep& os)
{
    static const boost::regex keyValue("^(.+)=(.+)$");
    std::ifstream in(path.c_str());
    std::string line;
    boost::smatch m;
    while (std::getline(in, line)) {
        if (!boost::regex_match(line, m, keyValue))
            continue;
        if (m[1] == "DISTRIB_ID")
            os.vendor = m[2];
        else if (m[1] == "DISTRIB_RELEASE")
            os.version = m[2];
    }
}

void readReleaseLine(const std::string& path, Opsys::opsys_rep& os)
{
    static const boost::regex versionRun("[^0-9.]* ?([0-9.]+) ?.*");
    if (!Opsys::override_vendor.empty())
        os.vendor = Opsys::override_vendor;

    const std::string line = firstLine(path);
    boost::smatch m;
    if (!boost::regex_match(line, m, versionRun)) {
        if (Opsys::override_version.empty())
            os.version.clear();
        return;
    }
    os.version = m[1];
    if (contains(line, "Enterprise Server"))
        os.version = "es" + os.version;
    else if (contains(line, "Enterprise Linux"))
        os.version = "el" + os.version;
    if (os.vendor == "RedHat" && contains(line, "CentOS"))
        os.vendor = "CentOS";
    if (os.vendor == "RedHat" && contains(line, "CloudLinux"))
        os.vendor = "CloudLinux";
}

// Inside a container the status file names a container id above 0; the host
// itself has 0.
bool envIdAboveZero(const std::string& path)
{
    static const boost::regex envId("^envID:[[:space:]]*([[:digit:]]+)$");
    std::ifstream in(path.c_str());
    std::string line;
    boost::smatch m;
    while (std::getline(in, line)) {
        if (boost::regex_match(line, m, envId))
            return m.str(1).find_first_not_of('0') != std::string::npos;
    }
    return false;
}

bool inContainer(const std::string& root, const Opsys::opsys_rep& os)
{
    return fs::is_directory(statusOf(under(root, "/proc/qv"))) && envIdAboveZero(under(root, "/proc/self/status")) &&
           os.vendor != "CloudLinux";
}

bool onPartnerPlatform(const std::string& root)
{
    const std::string marker = under(root, "/dev/hdv1");
    return fs::is_regular_file(statusOf(marker)) && fs::file_size(fs::path(marker)) == 0;
}

void applyOverride(std::string& field, const std::string& value)
{
    if (!value.empty())
        field = value;
}

} // namespace

Opsys::opsys_detect::opsys_detect() : opsys_detect(OpsysSources()) {}

Opsys::opsys_detect::opsys_detect(const OpsysSources& sources)
{
    const std::string lsb = under(sources.root, "/etc/lsb-release");
    if (exists(lsb))
        readLsbRelease(lsb, *this);

    if (vendor.empty() || version.empty()) {
        for (const ReleaseFile& file : releaseFiles) {
            const std::string path = under(sources.root, file.path);
            if (exists(path)) {
                vendor = file.vendor;
                readReleaseLine(path, *this);
                break;
            }
        }
    }

    if (inContainer(sources.root, *this))
        environment = "qv";
    else if (onPartnerPlatform(sources.root))
        environment = "velda";

    const KernelRecord kernel = sources.kernel();
    arch = kernel.machine;
    name = kernel.sysname;

    applyOverride(name, override_name);
    applyOverride(vendor, override_vendor);
    applyOverride(version, override_version);
    applyOverride(arch, override_arch);
    applyOverride(environment, override_environment);
}
