#include "textui/text_dlg_disk_space.h"

#include <ostream>

#include "common/disk_space.h"
#include "common/messages.h"
#include "textui/page_menu.h"

void TextDlgDiskSpace::drawPage() const
{
    std::ostream& out = *console().out;
    showHeader(Messages::getMessage("diskspace_page_hdr"));
    DiskRequirements requirements;
    // As hasEnoughSpace counts them: a negative need is none.
    for (const auto& need : needs)
        requirements[need.first] = need.second > 0 ? static_cast<std::uint64_t>(need.second) : 0;
    diskSpaceReport(requirements, out);
    out << "\n" << Messages::getMessage("diskspace_page_bottom");
}

int TextDlgDiskSpace::show()
{
    return textui::runPageMenu(*this, 'P', [this] { drawPage(); }, [this](const Choice& choice) -> int {
        if (choice.letter == 'N' && !hasEnoughSpace())
            return textui::pageAgain;
        return textui::pageShared;
    });
}
