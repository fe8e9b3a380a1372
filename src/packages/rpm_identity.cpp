#include "packages/rpm_identity.h"

#include "packages/rpm_header_file.h"
#include "packages/rpm_tag_data.h"

namespace {

std::string numberOrEmpty(Header header, rpmTagVal tag)
{
    const RpmTagData data(header, tag);
    return data.present() ? std::to_string(data.uint32()) : std::string();
}

} // namespace

std::map<char, std::string> readRpmIdentity(const std::string& path)
{
    const RpmHeaderFile file(path);
    const Header header = file.get();
    std::map<char, std::string> tags;
    tags['N'] = RpmTagData(header, RPMTAG_NAME).text();
    tags['E'] = numberOrEmpty(header, RPMTAG_EPOCH);
    tags['V'] = RpmTagData(header, RPMTAG_VERSION).text();
    tags['L'] = RpmTagData(header, RPMTAG_RELEASE).text();
    const RpmTagData arch(header, RPMTAG_ARCH);
    tags['A'] = arch.present() ? arch.text() : std::string();
    tags['f'] = numberOrEmpty(header, RPMTAG_INSTALLTIME);
    tags['B'] = numberOrEmpty(header, RPMTAG_BUILDTIME);
    return tags;
}
