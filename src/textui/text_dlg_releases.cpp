#include "textui/text_dlg_releases.h"

#include <ostream>
#include <sstream>

#include <boost/format.hpp>

#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "run/feedback.h"
#include "system/opsys.h"
#include "textui/page_menu.h"

namespace {

enum { consoleView = 1 };

bool isProductRow(const TextDlgReleases::Item& item)
{
    return !item.productId.empty();
}

Release& releaseOf(const TextDlgReleases::Item& item)
{
    if (!item.release)
        throw error(errkind::internal) << "bad item object";
    return *item.release;
}

bool isConsent(const std::string& answer)
{
    return answer == "Yes" || answer == "yes" || answer == "1" || answer == "y" || answer == "Y";
}

} // namespace

// questionMaker_ is only linked by the base here; it is built before use.
TextDlgReleases::TextDlgReleases(BuildManager* catalogue, Repository* repository, const textui::Console& console)
    : DlgReleases(catalogue, repository, questionMaker_), TextDialog(console), questionMaker_(console)
{
    const Opsys system;
    std::string previousProduct;
    for (const boost::shared_ptr<Release>& release : catalogue_->_releases) {
        if (!release->hasBuildForCurrentOs(system))
            continue;
        const Product& product = *release->_product;
        // A product whose releases are not adjacent gets a row for each run.
        if (product._id != previousProduct) {
            const bool installed = !catalogue_->getInstalledReleaseId(product._id).empty();
            items_.push_back(Item{nullptr, installed, product._id, product._name});
            if (installed)
                catalogue_->selectRelease(product._id, release->_id);
            previousProduct = product._id;
        }
        items_.push_back(Item{release.get(), false, "", ""});
        if (release->isCurrentlyInstalled())
            catalogue_->selectRelease(product._id, release->_id);
    }
}

void TextDlgReleases::drawPage() const
{
    showHeader(Messages::getMessage("releases_page_hdr"));
    std::ostream& out = *console().out;
    if (catalogue_->_releases.empty()) {
        std::ostringstream system;
        system << Opsys();
        out << boost::format(Messages::getMessage("releases_no_avail")) % system.str() << "\n\n\n"
            << Messages::getMessage("releases_page_bottom");
        return;
    }
    out << Messages::getMessage("releases_page_body") << "\n";
    int number = 1;
    bool inChosen = false;
    for (const Item& item : items_) {
        if (isProductRow(item)) {
            out << "\n" << number++ << ". [" << (item.chosen ? '*' : ' ') << "] " << item.productName << "\n";
            inChosen = item.chosen;
            continue;
        }
        const Release& release = releaseOf(item);
        if (!inChosen)
            continue;
        out << "  " << number++ << ". " << (release._selected ? "(*) " : "( ) ") << release._name;
        if (release.isVisible(consoleView))
            out << " (" << release.getBranchText() << ")";
        out << "\n";
    }
    out << "\n" << Messages::getMessage("releases_page_bottom");
}

void TextDlgReleases::toggleItem(int number)
{
    int counter = 1;
    bool inChosen = false;
    for (Item& item : items_) {
        if (isProductRow(item)) {
            if (counter++ == number) {
                if (item.chosen) {
                    catalogue_->unselectProduct(item.productId);
                    item.chosen = false;
                    return;
                }
                item.chosen = true;
                // The first catalogue release, unless the installed one comes
                // later; releases without a build here count too.
                bool first = true;
                for (const boost::shared_ptr<Release>& release : catalogue_->_releases) {
                    if (release->_product->_id != item.productId)
                        continue;
                    if (first || release->isCurrentlyInstalled())
                        catalogue_->selectRelease(item.productId, release->_id);
                    first = false;
                }
                return;
            }
            inChosen = item.chosen;
            continue;
        }
        Release& release = releaseOf(item);
        if (!inChosen)
            continue;
        if (counter++ == number) {
            catalogue_->selectRelease(release._product->_id, release._id);
            return;
        }
    }
    showMessage(Messages::getMessage("wizard_no_item_num"));
}

void TextDlgReleases::askCustomerFeedback()
{
    if (!Feedback::isUndecided())
        return;
    *console().out << "\n";
    console().out->flush();
    Feedback::setEnabled(isConsent(readString(Messages::getMessage("ask_customer_feedback"), "Yes")));
}

int TextDlgReleases::show()
{
    return textui::runPageMenu(*this, 'P', [this] { drawPage(); }, [this](const Choice& choice) -> int {
        if (choice.isNumber) {
            toggleItem(choice.number);
            return textui::pageAgain;
        }
        if (choice.letter != 'N')
            return textui::pageShared;
        if (!canContinue())
            return textui::pageAgain;
        askCustomerFeedback();
        return next;
    });
}
