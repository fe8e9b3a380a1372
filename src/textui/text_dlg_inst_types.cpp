#include "textui/text_dlg_inst_types.h"

#include <iomanip>
#include <ostream>

#include <boost/format.hpp>

#include "catalogue/inst_types.h"
#include "common/messages.h"
#include "components/component_manager.h"
#include "textui/page_menu.h"

namespace {

// The chosen type of `productId` without appending: drawing changes nothing.
// A product never chosen gives an empty name, which no type carries.
std::string chosenName(const DlgInstTypes::chosen_t& chosenTypes, const std::string& productId)
{
    for (const auto& chosen : chosenTypes)
        if (chosen.first == productId)
            return chosen.second;
    return std::string();
}

} // namespace

void TextDlgInstTypes::drawPage() const
{
    const InstTypes& types = components_->instTypes;
    const InstTypes::ProductEntry& current = types.getProductTypes(currentProduct_);
    const std::string currentTitle =
        (boost::format(Messages::getMessage("insttypes_page_hdr1")) % current.product_name).str();
    std::ostream& out = *console().out;

    int number = 1;
    if (multiProduct()) {
        showHeader(Messages::getMessage("insttypes_page_hdr"));
        out << Messages::getMessage("insttypes_page_body") << "\n\n";
        for (const InstTypes::ProductEntry& entry : types.entries()) {
            const InstallationType& chosen = types.getTypeComponents(entry, chosenName(chosenTypes, entry.product_id));
            out << std::setw(2) << number++ << ". (" << (entry.product_id == currentProduct_ ? '*' : ' ') << ") "
                << entry.product_name << " (" << chosen.name << " installation)\n";
        }
        out << "\n" << currentTitle << ":\n\n";
    } else {
        showHeader(currentTitle);
        out << Messages::getMessage("insttypes_page_body") << "\n\n";
    }
    const std::string currentChoice = chosenName(chosenTypes, currentProduct_);
    for (const InstallationType& type : current.types)
        out << std::setw(2) << number++ << ". (" << (type.name == currentChoice ? '*' : ' ') << ") " << type.name
            << "\n       " << type.description << "\n\n";
    out << "\n" << Messages::getMessage("insttypes_page_bottom");
}

void TextDlgInstTypes::chooseItem(int number)
{
    const InstTypes& types = components_->instTypes;
    if (multiProduct()) {
        const int products = static_cast<int>(types.entries().size());
        if (number < 1)
            return;
        if (number <= products) {
            currentProduct_ = types.entries()[number - 1].product_id;
            return;
        }
        number -= products;
    }
    const std::vector<InstallationType>& current = types.getProductTypes(currentProduct_).types;
    // A number of no row changes nothing, without a word.
    if (number >= 1 && number <= static_cast<int>(current.size()))
        chosenType(currentProduct_) = current[number - 1].name;
}

int TextDlgInstTypes::show()
{
    customise = false;
    if (chosenTypes.empty())
        return next;
    currentProduct_ = chosenTypes.front().first;
    return textui::runPageMenu(*this, 'P', [this] { drawPage(); }, [this](const Choice& choice) -> int {
        if (choice.isNumber) {
            chooseItem(choice.number);
            return textui::pageAgain;
        }
        if (choice.letter != 'N' && choice.letter != 'L')
            return textui::pageShared;
        customise = choice.letter == 'L';
        return next;
    });
}
