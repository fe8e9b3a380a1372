#include "textui/dlg_releases.h"

#include <map>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "catalogue/releases_compatibility_checker.h"
#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "textui/dlg_maker.h"

namespace {

enum { majorUpgrade = 3 };

void tell(DlgMaker& questions, const std::string& text)
{
    questions.makeMessage(text)->show();
}

bool ask(DlgMaker& questions, const std::string& text)
{
    return questions.makeYesNo(text)->show() == Dialog::yes;
}

} // namespace

DlgReleases::DlgReleases(BuildManager* catalogue, Repository* repository, DlgMaker& questions)
    : catalogue_(catalogue), repository_(repository), questions_(&questions)
{
}

bool DlgReleases::canContinue()
{
    // Keyed by product id so that the upgrade questions come in that order.
    std::map<std::string, boost::shared_ptr<Release> > chosen;
    for (const boost::shared_ptr<Release>& release : catalogue_->_releases) {
        if (release->_selected && !chosen.emplace(release->_product->_id, release).second)
            throw internalError("DlgReleases", __LINE__);
    }
    if (chosen.empty()) {
        tell(*questions_, Messages::getMessage("releases_no_selected"));
        return false;
    }

    for (const auto& entry : chosen) {
        const Release& release = *entry.second;
        if (release.getUpdateMode() != majorUpgrade)
            continue;
        const std::string question = Messages::getMessage("releases_upgrade_request1") + release._product->_name +
                                     " " + catalogue_->getInstalledReleaseVersion(entry.first) +
                                     Messages::getMessage("releases_upgrade_request2");
        if (!ask(*questions_, question))
            return false;
    }

    LogRecord(3) << "DlgReleases::canContinue: ReleasesCompatibilityChecker \n";
    // The check itself reads only the catalogue; a run without a repository is
    // still a misuse here.
    (void)*repository_;
    ReleasesCompatibilityChecker checker(*catalogue_);
    catalogue_->accept(checker);
    if (checker.isError()) {
        LogRecord(3) << "DlgReleases::canContinue: bwc.isError() \n";
        tell(*questions_, checker.getErrorText() + "\n");
        return false;
    }
    if (checker.isWarning()) {
        LogRecord(3) << "DlgReleases::canContinue: bwc.isWarning() \n";
        return ask(*questions_, checker.getWarningText() + "\n\n" + Messages::getMessage("question_continue"));
    }
    return true;
}
