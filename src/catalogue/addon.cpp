#include "catalogue/addon.h"

Addon::Addon(const std::string& id, const std::string& name, const std::string& version, bool lazy)
    : _id(id), _name(name), _version(version), _lazy(lazy)
{
}

std::ostream& operator<<(std::ostream& out, const Addon& addon)
{
    return out << addon._id;
}
