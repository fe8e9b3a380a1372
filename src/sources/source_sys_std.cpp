#include "sources/source_sys_std.h"

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "packages/package.h"
#include "packages/version.h"
#include "resolver/repository.h"
#include "sources/component_packages.h"

namespace {

// The visit of one component: its packages that the installed version of its
// product covers become installed packages of `source`.
struct Collect {
    Repository* owner;
    SourceSysStd* source;

    void operator()(const Build& build, const cpkgs_t& packages) const
    {
        // The tree hands in builds of selected releases only; anything else
        // is a fault of the caller, not of the machine.
        if (!build._parent || !build._parent->_product)
            throw internalError("SourceSysStd", __LINE__);
        const std::string& product = build._parent->_product->_id;
        std::string text;
        if (product == "orvane")
            text = SourceSysStd::readOrvaneVersion();
        else if (product == "lumbrel")
            text = SourceSysStd::readLumbrelVersion();
        if (text.empty())
            return;

        const Version installed(text);
        for (const Package* offered : packages) {
            if (offered->getVersion() > installed)
                continue;
            const std::string version = offered->getVersion().toString();
            Package* copy = new Package(offered->getName(), version);
            // Its own capability, so that requirements on the product's
            // packages find the installed copy.
            copy->addProvide(std::string(offered->getName()) + " = " + version);
            copy->setArch(offered->getArch());
            copy->setType('s');
            if (!owner->addPackage(copy, source))
                delete copy;
        }
    }
};

} // namespace

SourceSysStd::SourceSysStd(Repository* owner, const ComponentPackages* components_)
    : Source(owner), components(components_)
{
}

void SourceSysStd::doGetBrief()
{
    LogRecord(2) << "Checking for installed standard packages" << std::endl;
    if (!components)
        throw error(errkind::internal) << Messages::getMessage("err_no_cm");
    const Collect collect = {getOwner(), this};
    components->forEachComponent(collect);
}
