#include "components/qm_group.h"

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error_kinds.h"

QmGroup::QmGroup(const std::string& id, const std::string& title, const boost::shared_ptr<Build>& build)
    : id(id), title(title), build(build)
{
    if (!build)
        throw internalError("QmGroup", __LINE__);
}

QmGroup::~QmGroup() = default;

std::string QmGroup::getDescription() const
{
    return title;
}

std::string QmGroup::getProductId() const
{
    if (!build->_parent || !build->_parent->_product)
        return std::string();
    return build->_parent->_product->_id;
}
