#include "textui/text_dlg_disk_space.h"

#include <ostream>

#include "common/disk_space.h"
#include "common/messages.h"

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
    for (;;) {
        drawPage();
        const Choice choice = readChoice('N');
        switch (choice.letter) {
        case 'N':
            if (hasEnoughSpace())
                return next;
            break;
        case 'P':
            return back;
        case 'Q':
            return quit;
        default:
            showMessage(Messages::getMessage("wizard_listed_only"));
            break;
        }
    }
}
