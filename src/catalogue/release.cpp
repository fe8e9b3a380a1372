#include "catalogue/release.h"

#include "common/log.h"

Release::Release(const boost::shared_ptr<Product>& product, const std::string& id, const std::string& name,
                 const std::string& version, const std::string& upgradeAllowedFrom)
    : _product(product), _id(id), _name(name), _version(version), _upgrade_allowed_from(upgradeAllowedFrom),
      _state(0), _update_mode(0), _selected(false), _hide_tags(0), _component_upgrades_available(false),
      _micro_updates_available(false)
{
}

LogRecord& operator<<(LogRecord& record, const Release& release)
{
    return record << (release._name.empty() ? release._id : release._name);
}
