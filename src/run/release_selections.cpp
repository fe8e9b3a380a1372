#include "run/release_selections.h"

#include <string>

#include "catalogue/build_manager.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/options.h"

namespace {

// The numbers support has always seen for these faults.
const char* const assemblyFile = "main";
enum { nullCatalogueLine = 886, unknownKindLine = 903 };

} // namespace

void applyReleaseSelections(BuildManager* catalogue)
{
    if (!catalogue)
        throw internalError(assemblyFile, nullCatalogueLine);
    for (const Options::ReleaseSelection& selection : Options::instance().releaseSelections) {
        const std::string& product = selection.productId;
        switch (selection.kind) {
        case Options::ReleaseSelection::latest:
            catalogue->selectRelease(product, catalogue->getLatestReleaseId(product));
            break;
        case Options::ReleaseSelection::current: {
            const std::string id = catalogue->getInstalledReleaseId(product);
            if (id.empty())
                throw error(errkind::user) << formatMessage("err_rel_nocurrent", product);
            catalogue->selectRelease(product, id);
            break;
        }
        case Options::ReleaseSelection::explicit_id:
            catalogue->selectRelease(product, selection.releaseId);
            break;
        default:
            throw internalError(assemblyFile, unknownKindLine);
        }
    }
}
