#include "webui/backend_protocol.h"

#include <memory>
#include <set>
#include <string>

#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/log.h"
#include "common/printable_text.h"
#include "common/run_record.h"
#include "common/run_record_changes_xml.h"
#include "common/tinybind.h"
#include "run/feedback.h"

namespace {

// The web page's mask of Release::isVisible.
const int webContext = 2;

std::unique_ptr<TiXmlElement> releaseElement(const Release& release)
{
    std::unique_ptr<TiXmlElement> element(new TiXmlElement("release"));
    element->SetAttribute("id", release._id);
    element->SetAttribute("version", release._version.toString());
    element->SetAttribute("name", release._name);
    if (release.isVisible(webContext))
        element->SetAttribute("display_tag", release.getBranchText());
    if (release._selected)
        element->SetAttribute("selected", "true");
    element->SetAttribute("action", release.getActionName());
    if (release.isCurrentlyInstalled()) {
        element->SetAttribute("num_of_not_installed_components",
                              std::to_string(release._not_installed_components.size()));
        for (const boost::shared_ptr<Build>& build : release._builds)
            if (build && build->_uninstall_support) {
                element->SetAttribute("uninstall_support", "true");
                break;
            }
    }
    const std::string detailsUrl = release.getDetailsUrl();
    if (!detailsUrl.empty())
        element->SetAttribute("details_url", detailsUrl);
    return element;
}

// The open "product" element and its "releases", appended together when the
// product's run of releases ends.
struct OpenProduct {
    std::unique_ptr<TiXmlElement> product;
    std::unique_ptr<TiXmlElement> releases;

    void closeInto(TiXmlElement& products)
    {
        if (!product)
            return;
        product->LinkEndChild(releases.release());
        products.LinkEndChild(product.release());
    }
};

} // namespace

void BackendProtocol::sendReleasesList(BuildManager& buildManager, const InstallationTypesWriter& installationTypes,
                                       const Opsys& system)
{
    std::unique_ptr<TiXmlElement> products(new TiXmlElement("products"));
    const std::vector<std::string> unfinishedIds = runrecord::unfinishedHere();
    const std::set<std::string> unfinishedHere(unfinishedIds.begin(), unfinishedIds.end());
    OpenProduct open;
    std::string currentProductId;
    for (const boost::shared_ptr<Release>& releaseLink : buildManager._releases) {
        const Release& release = *checked_pointer<Release>(releaseLink.get());
        const Product& product = *checked_pointer<Product>(release._product.get());
        if (!open.product || product._id != currentProductId) {
            open.closeInto(*products);
            currentProductId = product._id;
            open.product.reset(new TiXmlElement("product"));
            open.product->SetAttribute("name", product._name);
            open.product->SetAttribute("id", product._id);
            const std::string installed = buildManager.getInstalledProductVersion(product._id);
            if (!installed.empty())
                open.product->SetAttribute("current_version", installed);
            if (buildManager.isProductSelected(product._id))
                open.product->SetAttribute("selected", "true");
            // A run of the product that was cut short, or one of this session
            // that failed: the page says so.
            for (const RunRecord::Product& interrupted : runrecord::foundAtStart()) {
                if (interrupted.productId != product._id)
                    continue;
                TiXmlElement* element = new TiXmlElement("interrupted_run");
                element->SetAttribute("release_id", printableText(interrupted.releaseId));
                element->SetAttribute("last_step", runrecord::lastStepToken(interrupted));
                if (unfinishedHere.count(product._id))
                    element->SetAttribute("did_not_finish", "true");
                appendRecordedChanges(*element, interrupted);
                open.product->LinkEndChild(element);
            }
            if (!product._product_site.empty()) {
                TiXmlElement* site = new TiXmlElement("product_site");
                site->SetAttribute("src", product._product_site);
                open.product->LinkEndChild(site);
            }
            open.releases.reset(new TiXmlElement("releases"));
        }
        if (!release.hasBuildForCurrentOs(system))
            continue;
        std::unique_ptr<TiXmlElement> element = releaseElement(release);
        try {
            installationTypes(*element, release);
        } catch (const error& e) {
            LogRecord(0) << "Can't get installation types for " << release._id << "\n: " << e.getText() << "\n";
            continue;
        }
        open.releases->LinkEndChild(element.release());
    }
    open.closeInto(*products);
    if (Feedback::isUndecided())
        products->SetAttribute("customer_feedback_required", "true");
    getRoot()->LinkEndChild(products.release());
}

std::vector<BackendProtocol::ProductSelection> BackendProtocol::parseProductSelection(TiXmlElement& requestRoot)
{
    const tinybind::ChildElement products = tinybind::childElement(tinybind::ChildElement(&requestRoot), "products");
    if (products.element->Attribute("customer_feedback_enabled"))
        Feedback::setEnabled(tinybind::getBoolAttribute(products, "customer_feedback_enabled"));

    std::vector<ProductSelection> selections;
    for (tinybind::ChildIterator it(products, "product"); !it.atEnd(); ++it) {
        ProductSelection selection;
        selection.productId = tinybind::getAttribute(*it, "id");
        selection.releaseId = tinybind::getAttribute(*it, "release_id");
        selection.installationType = tinybind::getAttribute(*it, "installation_type");
        if ((*it).element->Attribute("customize"))
            selection.customize = tinybind::getBoolAttribute(*it, "customize");
        selections.push_back(selection);
    }
    return selections;
}
