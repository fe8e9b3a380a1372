#include "catalogue/addon.h"

#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/log.h"

Addon::Addon(const std::string& id, const std::string& name, const std::string& version, bool lazy)
    : _id(id), _name(name), _version(version), _lazy(lazy)
{
}

void Addon::addCompatible(const std::string& productId, const std::string& from, const std::string& to)
{
    LogRecord(3) << "DEBUG: Addon::addCompatible: prod_id=" << productId << ", from=" << from << ", to=" << to
                 << std::endl;
    try {
        _compat.push_back(CompatRange(productId, Version(from), Version(to)));
    } catch (error& e) {
        // Codes of 0 leave those of the version error as they are.
        e.nextPart(0, 0, 0, 0) << "Wrong addon's compat info: " << productId << "  from " << from << " to " << to;
        throw;
    }
}

bool Addon::applicableTo(const Release& release) const
{
    if (_compat.empty())
        throw internalError("Addon", __LINE__);
    for (const CompatRange& range : _compat) {
        if (range.productId != release._product->_id)
            continue;
        LogRecord(3) << "Addon::applicableTo: release " << release._version.toString() << ", addon applicable from "
                     << range.from.toString() << " to " << range.to.toString() << std::endl;
        if (release._version < range.from) {
            LogRecord(3) << "DEBUG: Addon::applicableTo: version too low for " << _id << std::endl;
            continue;
        }
        if (release._version > range.to) {
            LogRecord(3) << "DEBUG: Addon::applicableTo: version too high for " << _id << std::endl;
            continue;
        }
        LogRecord(3) << "DEBUG: Addon::applicableTo: merge addon " << _id << " because it fit for release " << release
                     << std::endl;
        return true;
    }
    return false;
}

std::ostream& operator<<(std::ostream& out, const Addon& addon)
{
    return out << addon._id;
}
