#include "webui/backend_protocol.h"

#include <memory>
#include <string>

#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/log.h"
#include "common/tinybind.h"
#include "components/component_manager.h"

namespace {

// The status word of a record's state; null outside the table.
const char* stateWord(int state)
{
    switch (state) {
    case 0: return "waiting";
    case 1: return "started";
    case 2: return "in_progress";
    case 3: return "completed";
    case ProductsProgress::NO_DATA: return "failed";
    default: return nullptr;
    }
}

std::unique_ptr<TiXmlElement> productElement(const Release& release)
{
    const Product& product = *checked_pointer<Product>(release._product.get());
    std::unique_ptr<TiXmlElement> element(new TiXmlElement("product"));
    element->SetAttribute("id", product._id);
    element->SetAttribute("name", product._name);
    element->SetAttribute("action", release.getActionName());
    element->SetAttribute("version", release._version.toString());
    return element;
}

bool hasRecord(const std::vector<ProductsProgress::ReleaseProgress>& records, const Release* release)
{
    for (const ProductsProgress::ReleaseProgress& record : records)
        if (record.release.get() == release)
            return true;
    return false;
}

} // namespace

std::vector<const Release*> BackendProtocol::releasesBeingChanged(ComponentManager* componentManager,
                                                                 BuildManager* buildManager)
{
    std::vector<const Release*> changed;
    checked_pointer<ComponentManager> tree(componentManager);
    for (const boost::shared_ptr<Release>& release : checked_pointer<BuildManager>(buildManager)->_releases)
        if (release && release->_selected && tree->isChangedFromRelease(release.get()))
            changed.push_back(release.get());
    return changed;
}

void BackendProtocol::sendProgress(const std::string& consoleText, bool finished, bool succeeded,
                                   const std::vector<const Release*>& changed,
                                   const std::vector<ProductsProgress::ReleaseProgress>* records, bool toolStarted)
{
    std::unique_ptr<TiXmlElement> products(new TiXmlElement("products"));
    if (!records)
        throw internalError(__FILE__, __LINE__);
    const char* endWord = succeeded ? "completed" : "failed";

    for (const ProductsProgress::ReleaseProgress& record : *records) {
        std::unique_ptr<TiXmlElement> product = productElement(*checked_pointer<Release>(record.release.get()));
        TiXmlElement* progress = new TiXmlElement("progress");
        const char* word = finished ? endWord : stateWord(record.state);
        if (word)
            progress->SetAttribute("status", word);
        else
            LogRecord(0) << "ERROR: Internal error: product progress state=" << record.state << "\n";
        progress->SetAttribute("percentage", record.percent);
        product->LinkEndChild(progress);
        products->LinkEndChild(product.release());
    }
    // The releases without a record: before the first package is registered
    // every one, and throughout those whose components are only removed. The
    // page follows them to the job's end as it follows the others.
    const char* runningWord = toolStarted ? "started" : "waiting";
    for (const Release* release : changed) {
        if (hasRecord(*records, release))
            continue;
        std::unique_ptr<TiXmlElement> product = productElement(*release);
        TiXmlElement* progress = new TiXmlElement("progress");
        progress->SetAttribute("percentage", "0");
        progress->SetAttribute("status", finished ? endWord : runningWord);
        product->LinkEndChild(progress);
        products->LinkEndChild(product.release());
    }
    TiXmlElement& root = *getRoot();
    root.LinkEndChild(products.release());
    TiXmlElement* console = new TiXmlElement("console");
    console->LinkEndChild(new TiXmlText(consoleText));
    root.LinkEndChild(console);
}
