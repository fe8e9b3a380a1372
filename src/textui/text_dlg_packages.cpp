#include "textui/text_dlg_packages.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <sstream>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "progress/child_reaper.h"
#include "reporters/packages_reporter.h"
#include "reporters/reporter.h"
#include "system/child_launch.h"
#include "system/pipe.h"
#include "system/pipe_write.h"
#include "system/run_command.h"
#include "textui/page_menu.h"
#include "textui/text_dlg_maker.h"

namespace {

// The list is for the operator's eyes: the text form whatever the reports use.
std::string packageListText(const cpkgs_t& list, Repository* repository)
{
    const bool xml = Reporter::xml_output;
    Reporter::xml_output = false;
    std::ostringstream text;
    try {
        PackagesReporter(list, repository).put(text);
    } catch (...) {
        Reporter::xml_output = xml;
        throw;
    }
    Reporter::xml_output = xml;
    return text.str();
}

// Runs the pager on our terminal with `text` as its input and waits for it to
// end. Stop requests are left to the page's menu reader.
void page(const std::vector<std::string>& argv, const std::string& text)
{
    Pipe pipe;
    ChildLaunch launch(argv);
    launch.input = pipe.out();
    ChildReaper pager(startChild(launch));
    pipe.closeOut();
    // The operator may quit before reading it all: that costs an EPIPE only.
    const bool written = writeAllToPipe(pipe.in(), text.data(), text.size());
    const int writeErrno = errno;
    pipe.closeIn();
    pager.wait();
    if (!written && writeErrno != EPIPE) {
        error e(errkind::system);
        e << "Cannot write the package list to " << argv[0] << ": " << std::strerror(writeErrno);
        throw e;
    }
}

bool lessRuns()
{
    return runCommand("less --version", false, false, nullptr) == 0;
}

} // namespace

TextDlgPackages::TextDlgPackages(const cpkgs_t& list, Repository* repository, bool kernel, DlgMaker& questions,
                                 const textui::Console& console, const std::string& morePath)
    : DlgPackages(list, repository, kernel, questions), TextDialog(console), morePath_(morePath)
{
}

void TextDlgPackages::drawPage() const
{
    std::ostream& out = *console().out;
    showHeader(Messages::getMessage("packages_page_hdr"));
    out << Messages::getMessage("packages_page_body1") << missingCount << Messages::getMessage("packages_page_body2")
        << "\n";
    out << Messages::getMessage("packages_page_body3") << upgradeCount << Messages::getMessage("packages_page_body4")
        << "\n";
    if (removalCount > 0)
        out << Messages::getMessage("packages_page_body5") << removalCount
            << Messages::getMessage("packages_page_body6") << "\n";
    if (kernel_)
        out << Messages::getMessage("packages_install_kernel") << "\n";
    out << "\n\n" << Messages::getMessage("packages_page_bottom");
}

int TextDlgPackages::show()
{
    return textui::runPageMenu(*this, 'L', [this] { drawPage(); }, [this](const Choice& choice) -> int {
        switch (choice.letter) {
        case 'N':
            return confirmKernelUpdate() ? next : textui::pageAgain;
        case 'S':
            showPackages();
            return textui::pageAgain;
        default:
            return textui::pageShared;
        }
    });
}

void TextDlgPackages::showPackages() const
{
    try {
        const std::string text = packageListText(*list_, &*repository_);
        // The pager draws on our terminal: what we wrote goes first.
        console().out->flush();
        if (lessRuns()) {
            page({"less", "-m", "-C", "-PmUse arrow keys for navigation and 'q' to return to installer"}, text);
            return;
        }
        if (fileops::is_file(morePath_)) {
            page({morePath_, "-d"}, text);
        } else {
            LogRecord(0) << Messages::getMessage("err_no_pagers") << "\n";
            *console().out << text << "\n";
        }
        // The box that holds the screen until the operator has read it.
        TextDlgMaker(console()).makeMessage("")->show();
    } catch (error& e) {
        e.nextPart(errkind::system) << Messages::getMessage("err_show_pkglist");
        throw;
    }
}
