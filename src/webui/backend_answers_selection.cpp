#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "catalogue/build_inf_reader.h"
#include "catalogue/build_selection.h"
#include "catalogue/release.h"
#include "catalogue/releases_compatibility_checker.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "components/components_changeset.h"
#include "components/qm_component.h"
#include "system/file_fetcher.h"
#include "webui/backend_protocol.h"

namespace {

// The descriptor's packages belong to no source here: only its types are read.
struct PackagesFreed {
    ~PackagesFreed()
    {
        buildinf::freePackages(inf._update_packages);
        buildinf::freePackages(inf._thirdparty_packages);
        for (const boost::shared_ptr<BuildInfFile::component_t>& component : inf._components) {
            buildinf::freePackages(component->packages);
            buildinf::freePackages(component->bootstrap_packages);
        }
    }

    BuildInfFile& inf;
};

void appendType(TiXmlElement& types, const std::string& name, const std::string& description)
{
    TiXmlElement* type = new TiXmlElement("type");
    type->SetAttribute("name", name);
    type->SetAttribute("description", description);
    types.LinkEndChild(type);
}

} // namespace

void BackendProtocol::sendInstallationTypes(TiXmlElement* parent, const Release& release, const FileFetcher& fetcher,
                                            const Opsys& system)
{
    std::unique_ptr<TiXmlElement> types(new TiXmlElement("installation_types"));
    const boost::shared_ptr<Build> build = SelectBestBuild(release, system);
    if (!build)
        throw internalError(__FILE__, __LINE__);
    FileFetcher files(fetcher);
    const std::string local = files.getFile(build->_config, std::string(), FileKind::descriptor);
    BuildInfFile inf(local, build->_config);
    const PackagesFreed freed{inf};

    bool full = false;
    for (const BuildInfFile::insttype_t& type : inf._insttypes) {
        appendType(*types, type.name, type.description);
        full = full || type.name == "Full";
    }
    if (!full)
        appendType(*types, "Full", "Install all components.");
    appendType(*types, "Custom", "Custom components selection. Recommended only for experienced users.");
    parent->LinkEndChild(types.release());
}

void BackendProtocol::sendBestWithInfo(const std::vector<BestWithInfo>& records)
{
    setStatus("warning");
    TiXmlElement* info = new TiXmlElement("bestwith_info");
    getRoot()->LinkEndChild(info);
    for (const BestWithInfo& record : records) {
        TiXmlElement* product = new TiXmlElement("product");
        product->SetAttribute("id", record.productId);
        product->SetAttribute("description", record.productName);
        product->SetAttribute("version", record.version);
        for (const BestWithRecord& advice : record.advice) {
            TiXmlElement* better = new TiXmlElement("bestwith");
            better->SetAttribute("id", advice.productId);
            better->SetAttribute("description", advice.productName);
            better->SetAttribute("version", advice.version);
            better->SetAttribute("instead_of", advice.insteadOf);
            product->LinkEndChild(better);
        }
        info->LinkEndChild(product);
    }
}

void BackendProtocol::sendDependenciesInfo(const ComponentsChangeset& changeset)
{
    setStatus("warning");
    TiXmlElement* info = new TiXmlElement("dependencies_info");
    getRoot()->LinkEndChild(info);
    for (const auto& entry : changeset.requests) {
        const QmComponent* component = entry.first;
        if (changeset.isDirectChange(component))
            continue;
        const char* type = entry.second == QmCompNode::REQ_INSTALL  ? "install"
                           : entry.second == QmCompNode::REQ_REMOVE ? "remove"
                                                                    : nullptr;
        if (!type)
            continue;
        bool listed = false;
        for (const TiXmlElement* other = info->FirstChildElement("component"); other && !listed;
             other = other->NextSiblingElement("component"))
            listed = other->Attribute("id") && component->name == other->Attribute("id");
        if (listed)
            continue;
        TiXmlElement* added = new TiXmlElement("component");
        added->SetAttribute("id", component->name);
        added->SetAttribute("description", component->getDescription());
        added->SetAttribute("type", type);
        info->LinkEndChild(added);
    }
}
