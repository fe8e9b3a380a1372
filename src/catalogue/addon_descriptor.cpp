#include "catalogue/addon_descriptor.h"

#include <boost/shared_ptr.hpp>

#include "catalogue/addon.h"
#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/descriptor_scope.h"
#include "catalogue/product_descriptor.h"
#include "catalogue/product_list.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/tinybind.h"

namespace {

void readAddonRelease(BuildManager& manager, const ProductListEntry& entry, const tinybind::ChildElement& element)
{
    boost::shared_ptr<Addon> addon(new Addon(tinybind::getAttribute(element, "id"),
                                             tinybind::getAttribute(element, "name"),
                                             tinybind::getAttribute(element, "version"), entry.lazy));
    const TiXmlElement* info = element.element->FirstChildElement("compatibility_info");
    if (!info)
        throw error(errkind::broken_data) << "Absent compatibility_info in addon";
    for (tinybind::ChildIterator it(const_cast<TiXmlElement*>(info), "compatible"); !it.atEnd(); ++it)
        addon->addCompatible(tinybind::getAttribute(*it, "product_id"), tinybind::getAttribute(*it, "from_version"),
                             tinybind::getAttribute(*it, "to_version"));
    if (!addon->hasCompatInfo())
        throw error(errkind::broken_data) << "Absent compatibility info in addon " << addon->_id;
    manager._addons.push_back(addon);

    const std::string productDir = referenceDir(entry.reference);
    for (tinybind::ChildIterator it(element, "build"); !it.atEnd(); ++it) {
        const boost::shared_ptr<Build> build =
            readBuild(manager, boost::shared_ptr<Release>(), (*it).element, productDir);
        addon->_builds.add(build);
        LogRecord(3) << "Addon add " << *build << std::endl;
    }
    if (addon->_builds.empty())
        LogRecord(1) << "In Addon " << addon->_id << " no builds\n";
}

} // namespace

void parseAddon(BuildManager& manager, const ProductListEntry& entry, const std::string& path)
{
    LogRecord(3) << "DEBUG: BuildManager::parseAddon: " << path << std::endl;
    const DescriptorScope scope(manager, path);
    try {
        tinybind::Document document(path);
        TiXmlElement* root = tinybind::checkRootElement(document, "addon");
        for (tinybind::ChildIterator it(root, "release"); !it.atEnd(); ++it)
            readAddonRelease(manager, entry, *it);
    } catch (const error& e) {
        LogRecord(2) << "Error in parse " << path << ": " << e.getText();
    } catch (const tinybind::err& e) {
        LogRecord(2) << "Error in parse " << path << ": " << e.text << std::endl;
    }
}
