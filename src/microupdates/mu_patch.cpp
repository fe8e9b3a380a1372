#include "microupdates/mu_patch.h"

#include <sstream>

#include "common/error.h"
#include "packages/version_order.h"

MUPatch::MUPatch(const std::string& productId_, const std::string& productVersion_, const std::string& versionText,
                 const std::string& timestamp_, bool security_, bool forced_, const std::string& type_)
    : productId(productId_), productVersion(productVersion_), version(versionText), timestamp(timestamp_),
      security(security_), forced(forced_), type(type_)
{
}

void MUPatch::addEntity(const boost::shared_ptr<MUEntity>& entity)
{
    entities.push_back(entity);
}

bool MUPatchVersionLess::operator()(const boost::shared_ptr<MUPatch>& a, const boost::shared_ptr<MUPatch>& b) const
{
    return VersionLess()(a->version, b->version);
}

std::ostream& operator<<(std::ostream& out, const MUPatch& patch)
{
    return out << patch.productId << '-' << patch.productVersion << "~patch" << patch.version;
}

error& operator<<(error& e, const MUPatch& patch)
{
    std::ostringstream text;
    text << patch;
    e.appendText(text.str());
    return e;
}
