#include "catalogue/build_inf_reader.h"

#include <memory>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"

namespace buildinf {

std::string required(const tinybind::ChildElement& element, const char* name)
{
    const char* value = tinybind::detail::requireElement(element)->Attribute(name);
    if (!value)
        throw error(errkind::broken_data) << formatMessage("err_missing_attr", name);
    return value;
}

bool has(const tinybind::ChildElement& element, const char* name)
{
    return tinybind::detail::requireElement(element)->Attribute(name) != nullptr;
}

tinybind::ChildElement first(const tinybind::ChildElement& parent, const char* name)
{
    return tinybind::ChildElement(tinybind::detail::requireElement(parent)->FirstChildElement(name));
}

void addPackage(const tinybind::ChildElement& element, char type, cpkgs_t& list)
{
    std::unique_ptr<Package> package(Package::createFromXml(tinybind::detail::requireElement(element)));
    package->setType(type);
    list.push_back(package.get());
    package.release();
}

void freePackages(cpkgs_t& list)
{
    for (Package* package : list)
        delete package;
    list.clear();
}

} // namespace buildinf
