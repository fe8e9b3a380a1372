#include "system/opsys.h"

#include <algorithm>

std::string Opsys::override_name;
std::string Opsys::override_vendor;
std::string Opsys::override_version;
std::string Opsys::override_arch;
std::string Opsys::override_environment;

namespace {

// Empty until the first default construction; lives until program exit.
boost::shared_ptr<const Opsys::opsys_rep> detected;

bool fieldFits(const std::string& mine, const std::string& theirs, bool wildcard)
{
    return mine == theirs || (wildcard && (mine.empty() || theirs.empty()));
}

std::string before(const std::string& text, char separator)
{
    return text.substr(0, text.find(separator));
}

} // namespace

Opsys::Opsys()
{
    if (!detected)
        detected.reset(new opsys_detect());
    rep_ = detected;
}

Opsys::Opsys(const std::string& name, const std::string& vendor, const std::string& version,
             const std::string& arch, const std::string& environment)
{
    boost::shared_ptr<opsys_rep> rep(new opsys_rep());
    rep->name = name;
    rep->vendor = vendor;
    rep->version = version;
    rep->arch = arch;
    rep->environment = environment;
    rep_ = rep;
}

bool Opsys::matches(const Opsys& other, bool wildcard) const
{
    return fieldFits(vendor(), other.vendor(), wildcard) && fieldFits(name(), other.name(), wildcard) &&
           versionMatches(other.version(), wildcard) && archMatches(other.arch(), wildcard);
}

bool Opsys::versionMatches(std::string other, bool wildcard) const
{
    const std::string& mine = version();
    if (fieldFits(mine, other, wildcard))
        return true;
    const std::string& v = vendor();
    if (v == "Debian") {
        const std::size_t n = std::min(mine.size(), other.size());
        return mine.compare(0, n, other, 0, n) == 0;
    }
    if (v == "CentOS" || v == "FreeBSD" || v == "RedHat" || v == "CloudLinux")
        return before(mine, '.') == before(other, '.');
    if (v == "Microsoft")
        return before(mine, '-') == before(other, '-');
    return false;
}

bool Opsys::archMatches(std::string given, bool wildcard) const
{
    const std::string& mine = arch();
    if (fieldFits(mine, given, wildcard))
        return true;
    // Older 32-bit x86 packages run on newer processors, not the other way round.
    if (given == "i686")
        return mine == "i586" || mine == "i486" || mine == "i386";
    if (given == "i586")
        return mine == "i486" || mine == "i386";
    return false;
}

std::ostream& operator<<(std::ostream& out, const Opsys::opsys_rep& os)
{
    out << "'" << os.vendor << "' '" << os.name << "' '" << os.version << "' '" << os.arch << "'";
    if (!os.environment.empty())
        out << " under " << os.environment;
    return out;
}

std::ostream& operator<<(std::ostream& out, const Opsys& os)
{
    return out << os.rep();
}
