#include "run/run_record_keeper.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "catalogue/build.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/printable_text.h"
#include "common/run_record.h"
#include "components/comp_node.h"
#include "components/component_manager.h"
#include "components/qm_component.h"

namespace {

std::mutex guard;
// The record as this run last wrote it, and the products this run changes.
RunRecord record;
std::vector<std::string> ownProducts;
// Those of them an interrupted run had left in the record.
std::vector<std::string> resumed;
// The products this run was asked to take up.
std::vector<std::string> takenUp;
// Products whose recorded entry this run does not take up: its own replaces it.
std::vector<std::string> setAside;
bool keeping = false;

void addOnce(std::vector<std::string>& names, const std::string& name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

std::string releaseOf(const QmComponent& component)
{
    return component.build && component.build->_parent ? component.build->_parent->_id : std::string();
}

// This run's entries: a product for each component that changes.
class Changes : public ComponentManager::Visitor {
public:
    void visit(QmComponent& component) override
    {
        const bool install = component.request == QmCompNode::REQ_INSTALL;
        const bool remove = component.request == QmCompNode::REQ_REMOVE;
        const std::string productId = component.getProductId();
        if ((!install && !remove) || productId.empty())
            return;
        RunRecord::Product* product = products.find(productId);
        if (!product) {
            products.products.push_back(RunRecord::Product{productId, releaseOf(component), {}, {}, {}, {}});
            product = &products.products.back();
        }
        if (remove)
            addOnce(product->remove, component.name);
        else if (component.isInstalled())
            addOnce(product->upgrade, component.name);
        else
            addOnce(product->install, component.name);
    }

    RunRecord products;
};

// A file this run cannot trust or read is not written over: what it says
// would be lost, and the operator has been told to look at it.
error unusableRecord(const std::string& why)
{
    return error(errkind::user) << formatMessage("err_run_record_unusable", runrecord::path(), why);
}

// A step's line that cannot be written costs only the step's skip on a later
// run: the run goes on, warned in the log.
void save()
{
    std::string why;
    if (!runrecord::write(record, why))
        LogRecord(1) << "WARNING: Unable to write the record of this run to " << runrecord::path() << ": " << why
                     << std::endl;
}

} // namespace

namespace RunRecordKeeper {

void begin(ComponentManager& components)
{
    Changes changes;
    components.accept(changes);
    std::lock_guard<std::mutex> lock(guard);
    ownProducts.clear();
    resumed.clear();
    keeping = false;
    std::string why;
    if (!runrecord::read(record, why) && !why.empty())
        throw unusableRecord(why);
    for (RunRecord::Product& product : changes.products.products) {
        ownProducts.push_back(product.productId);
        RunRecord::Product* earlier = record.find(product.productId);
        const bool setAsideEntry =
            std::find(setAside.begin(), setAside.end(), product.productId) != setAside.end();
        if (earlier && earlier->releaseId == product.releaseId && !setAsideEntry) {
            // This run took the earlier one up and may have overridden parts of
            // it: what it asks now is the whole request; the steps done stay.
            resumed.push_back(product.productId);
            earlier->install = product.install;
            earlier->upgrade = product.upgrade;
            earlier->remove = product.remove;
            continue;
        }
        if (earlier) {
            LogRecord(1) << formatMessage("interrupted_run_closed", printableText(earlier->productId),
                                          printableText(earlier->releaseId))
                         << std::endl;
            *earlier = product;
        } else {
            record.products.push_back(product);
        }
    }
    // A taken-up product whose every leftover the request now undoes (what was
    // to be installed is asked to go and never came) changes nothing, yet this
    // run finishes its entry.
    for (RunRecord::Product& earlier : record.products) {
        if (std::find(takenUp.begin(), takenUp.end(), earlier.productId) == takenUp.end() ||
            std::find(ownProducts.begin(), ownProducts.end(), earlier.productId) != ownProducts.end())
            continue;
        ownProducts.push_back(earlier.productId);
        resumed.push_back(earlier.productId);
        earlier.install.clear();
        earlier.upgrade.clear();
        earlier.remove.clear();
    }
    if (ownProducts.empty())
        return;
    // Without its record a run cut short would leave nothing to take up: no
    // change before it stands.
    std::string writeWhy;
    if (!runrecord::write(record, writeWhy)) {
        ownProducts.clear();
        resumed.clear();
        throw error(errkind::system) << formatMessage("err_run_record_unwritable", runrecord::path(), writeWhy);
    }
    keeping = true;
}

void refuseUnusableRecord()
{
    RunRecord found;
    std::string why;
    if (!runrecord::read(found, why) && !why.empty())
        throw unusableRecord(why);
}

void stepDone(const std::string& step)
{
    std::lock_guard<std::mutex> lock(guard);
    if (!keeping)
        return;
    for (const std::string& productId : ownProducts) {
        if (RunRecord::Product* product = record.find(productId))
            product->done.push_back(step);
    }
    save();
}

void actionDone(const std::string& productId, const std::string& step)
{
    std::lock_guard<std::mutex> lock(guard);
    if (!keeping)
        return;
    if (RunRecord::Product* product = record.find(productId)) {
        product->done.push_back(step);
        save();
    }
}

bool isDone(const std::string& productId, const std::string& step)
{
    std::lock_guard<std::mutex> lock(guard);
    const RunRecord::Product* product = keeping ? record.find(productId) : nullptr;
    return product && std::find(product->done.begin(), product->done.end(), step) != product->done.end();
}

RunRecordNote doneNote(const std::string& productId, const std::string& step)
{
    std::lock_guard<std::mutex> lock(guard);
    if (!keeping || !record.find(productId))
        return RunRecordNote();
    return runrecord::doneNote(productId, step);
}

void finish()
{
    std::lock_guard<std::mutex> lock(guard);
    takenUp.clear();
    setAside.clear();
    if (!keeping)
        return;
    keeping = false;
    for (const std::string& productId : resumed) {
        if (const RunRecord::Product* product = record.find(productId))
            LogRecord(1) << formatMessage("interrupted_run_closed", printableText(product->productId),
                                          printableText(product->releaseId))
                         << std::endl;
    }
    record.products.erase(std::remove_if(record.products.begin(), record.products.end(),
                                         [](const RunRecord::Product& product) {
                                             return std::find(ownProducts.begin(), ownProducts.end(),
                                                              product.productId) != ownProducts.end();
                                         }),
                          record.products.end());
    // What the run found at its start is finished now: the reports stop naming it.
    runrecord::forgetFound(ownProducts);
    ownProducts.clear();
    std::string why;
    if (record.products.empty() ? !runrecord::remove(why) : !runrecord::write(record, why))
        LogRecord(1) << "WARNING: Unable to update " << runrecord::path() << ": " << why << std::endl;
}

void leave()
{
    std::lock_guard<std::mutex> lock(guard);
    if (keeping)
        runrecord::noteUnfinishedHere(ownProducts);
    keeping = false;
    takenUp.clear();
    setAside.clear();
    ownProducts.clear();
    resumed.clear();
}

void markResumed(const std::string& productId)
{
    std::lock_guard<std::mutex> lock(guard);
    addOnce(takenUp, productId);
}

void clearResumed()
{
    std::lock_guard<std::mutex> lock(guard);
    takenUp.clear();
    setAside.clear();
}

void markNotTakenUp(const std::string& productId)
{
    std::lock_guard<std::mutex> lock(guard);
    addOnce(setAside, productId);
}

bool resumes(const std::string& productId)
{
    std::lock_guard<std::mutex> lock(guard);
    return std::find(takenUp.begin(), takenUp.end(), productId) != takenUp.end();
}

bool resumesAny()
{
    std::lock_guard<std::mutex> lock(guard);
    return !takenUp.empty();
}

} // namespace RunRecordKeeper
