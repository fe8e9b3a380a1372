#include "textui/text_dlg_source.h"

#include <ostream>

#include "common/messages.h"
#include "common/options.h"
#include "textui/page_menu.h"

namespace {

// Both source lines name the same kind: there is one source for products and
// system packages alike.
std::string sourceKind(const SourceUrl& source)
{
    if (source == SourceUrl(Options::defaultSourceLocation))
        return Messages::getMessage("source_from_orvane");
    if (isAbsolutePath(source.text()))
        return Messages::getMessage("source_from_local");
    return Messages::getMessage("source_from_network");
}

} // namespace

void TextDlgSource::drawPage() const
{
    showHeader(Messages::getMessage("source_page_hdr"));
    std::ostream& out = *console().out;
    out << Messages::getMessage("source_page_body") << "\n\n";
    out << Messages::getMessage("wizard_current_settings") << "\n";
    const std::string kind = sourceKind(source);
    out << Messages::getMessage("source_product_source") << kind << "\n";
    out << Messages::getMessage("source_system_source") << kind << "\n";
    // Only a network source downloads anything.
    if (source.text().empty() || source.text()[0] != '/')
        out << Messages::getMessage("source_target_dir") << target << "\n";
    out << "\n" << Messages::getMessage("source_page_bottom");
}

void TextDlgSource::changeSource()
{
    *console().out << "\n" << Messages::getMessage("source_select_source");
    for (;;) {
        const Choice choice = readChoice('N');
        if (choice.isNumber && choice.number == 1) {
            source = readFile(Messages::getMessage("source_enter_path"), target, true);
            return;
        }
        if (choice.isNumber && choice.number == 2) {
            source = Options::defaultSourceLocation;
            return;
        }
        if (choice.isNumber && choice.number == 3) {
            const std::string url = readString(Messages::getMessage("source_enter_url"), "");
            source = url.empty() ? std::string(Options::defaultSourceLocation) : url;
            return;
        }
        *console().out << Messages::getMessage("wizard_listed_only") << "\n";
    }
}

void TextDlgSource::changeTarget()
{
    target = readFile(Messages::getMessage("source_enter_target"), target, false);
}

int TextDlgSource::show()
{
    return textui::runPageMenu(*this, 'P', [this] { drawPage(); }, [this](const Choice& choice) {
        if (choice.letter == 'S')
            changeSource();
        else if (choice.letter == 'T')
            changeTarget();
        else
            return textui::pageShared;
        return textui::pageAgain;
    });
}
