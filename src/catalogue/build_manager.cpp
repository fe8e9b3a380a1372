#include "catalogue/build_manager.h"

#include <boost/shared_ptr.hpp>

#include "catalogue/addon.h"
#include "catalogue/addon_descriptor.h"
#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "catalogue/catalogue_hooks.h"
#include "catalogue/product.h"
#include "catalogue/product_descriptor.h"
#include "catalogue/product_list.h"
#include "catalogue/recordable_name.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/path_text.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/printable_text.h"
#include "common/tinybind.h"
#include "system/file_fetcher.h"

namespace {

// The standard products' ids name them in lower case.
std::string productNameOf(const std::string& productId)
{
    if (productId == "orvane")
        return "Orvane";
    if (productId == "lumbrel")
        return "Lumbrel";
    if (productId == "vav")
        return "VAV";
    return productId;
}

// An id the run's record keeps, as the file `where` holds it.
void requireRecordable(const char* messageId, const std::string& id, const std::string& where)
{
    if (!isRecordableName(id))
        throw error(errkind::broken_data) << formatMessage(messageId, printableText(id), where);
}

// A source that is one build descriptor: one product with one release and one
// build. A descriptor without key packages gives a product without groups.
void loadBuildDescriptor(BuildManager& manager, const std::string& path)
{
    const std::string fileName = getBaseName(path);
    const BuildInfFile inf(path, fileName);
    requireRecordable("err_catalogue_product_control", inf._product_id, path);
    requireRecordable("err_catalogue_release_control", inf._release_id, path);

    boost::shared_ptr<Product> product(new Product);
    product->_id = inf._product_id;
    product->_name = productNameOf(inf._product_id);
    product->_keypackages = inf._keypackages;
    product->_upgrade_codes = inf._upgrade_codes;
    product->_product_codes = inf._product_codes;

    boost::shared_ptr<Release> release(
        new Release(product, inf._release_id, inf._release_name, inf._release_version, inf._upgrade_allowed_from));
    // The component-tree loader reads the descriptor again through _config.
    release->addBuild(boost::shared_ptr<Build>(new Build(release, inf._os_name, inf._os_vendor, inf._os_version,
                                                         inf._os_arch, inf._os_release_name, inf._environment,
                                                         fileName, inf._deprecated)));
    manager._releases.push_back(release);
}

// The local path of a descriptor the entry file names; fetched like every
// other file of the source, so names leading outside it are refused there.
std::string fetchDescriptor(FileFetcher& fetcher, const std::string& reference)
{
    const std::string path = fetcher.getFile(reference, "", FileKind::catalogue);
    if (path.empty())
        throw error(errkind::repository) << formatMessage("err_misfile", reference);
    return path;
}

// A release and its builds hold each other; on a failed construction nobody
// else has seen them, so the links are cut for them to go with the manager.
void dropPartialCatalogue(BuildManager& manager)
{
    for (const boost::shared_ptr<Release>& release : manager._releases)
        for (const boost::shared_ptr<Build>& build : release->_builds)
            build->_parent.reset();
    manager._releases.clear();
    manager._addons.clear();
}

// Finds and reads the entry file and every descriptor it names into `manager`.
void loadCatalogue(BuildManager& manager, FileFetcher& fetcher, const std::string& sourceFileName,
                   const Opsys& system)
{
    LogRecord(3) << "BuildManager::BuildManager: source_filename=" << sourceFileName << std::endl;

    std::vector<std::string> candidates;
    if (!sourceFileName.empty())
        candidates.push_back(sourceFileName);
    else
        candidates = {"products.inf3", "versions.inf3"};

    std::string localPath;
    std::string failures;
    for (const std::string& candidate : candidates) {
        try {
            localPath = fetcher.getFile(candidate, "", FileKind::catalogue);
            break;
        } catch (const error& e) {
            failures += "Can't process " + candidate + ": " + e.getText() + "\n";
        }
    }
    if (localPath.empty())
        throw error(errkind::repository) << Messages::getMessage("err_read_prodsinfo") << ": " << failures;

    try {
        tinybind::Document document(localPath);
        TiXmlElement* root = tinybind::checkRootElement(document, "");
        std::vector<ProductListEntry> products;
        std::vector<ProductListEntry> addons;
        const std::string kind = root->ValueStr();
        if (kind == "vendors") {
            cataloguehooks::requiredInstallerCheck()(*root);
            products = readProductList(manager, document, addons, manager._cautions, system);
        } else if (kind == "product") {
            cataloguehooks::requiredInstallerCheck()(*root);
            ProductListEntry entry;
            entry.id = tinybind::getAttribute(root, "id");
            entry.name = tinybind::getAttribute(root, "name");
            entry.reference = getBaseName(localPath);
            products.push_back(entry);
        } else if (kind == "build" || kind == "build_1") {
            loadBuildDescriptor(manager, localPath);
        } else {
            throw error(errkind::broken_data) << "Unsupported config file";
        }

        for (const ProductListEntry& entry : products)
            requireRecordable("err_catalogue_product_control", entry.id, localPath);
        for (const ProductListEntry& entry : products)
            readProductDescriptor(manager, entry, fetchDescriptor(fetcher, entry.reference));
        for (const ProductListEntry& entry : addons)
            parseAddon(manager, entry, fetchDescriptor(fetcher, entry.reference));
    } catch (const tinybind::err& e) {
        throw error(errkind::repository) << "Can't parse " << localPath << ": " << e.text;
    }
}

} // namespace

BuildManager::BuildManager(FileFetcher& fetcher, const std::string& sourceFileName, const Opsys& system)
{
    try {
        loadCatalogue(*this, fetcher, sourceFileName, system);
    } catch (...) {
        dropPartialCatalogue(*this);
        throw;
    }
}

BuildManager::~BuildManager() {}
