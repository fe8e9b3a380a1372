#include "run/interrupted_run_announcement.h"

#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/log.h"

RecordedRelease recordedReleaseIn(const BuildManager& catalogue, const RunRecord::Product& product)
{
    for (const boost::shared_ptr<Release>& release : catalogue._releases) {
        if (release && release->_id == product.releaseId && release->_product &&
            release->_product->_id == product.productId)
            return RecordedRelease::offered;
    }
    return RecordedRelease::notOffered;
}

void announceInterruptedRuns(const BuildManager* catalogue)
{
    for (const RunRecord::Product& product : runrecord::foundAtStart()) {
        const RecordedRelease release = catalogue ? recordedReleaseIn(*catalogue, product) : RecordedRelease::unknown;
        LogRecord(0) << interruptedRunNotice(product, release) << std::endl;
    }
}
