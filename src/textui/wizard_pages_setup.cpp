// The wizard's first pages: welcome (with the host-name check), source, proxy
// and releases (with the catalogue).
#include <cstdlib>
#include <string>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/run_record.h"
#include "common/run_record_notice.h"
#include "common/secret_mask.h"
#include "run/error_report.h"
#include "run/self_upgrade.h"
#include "textui/dlg_maker.h"
#include "textui/dlg_proxy.h"
#include "textui/dlg_source.h"
#include "textui/wizard_machine.h"
#include "textui/wizard_work.h"

namespace textui {

namespace {

template <class D>
D& pageData(const std::unique_ptr<Dialog>& dialog, const char* what)
{
    D* data = dynamic_cast<D*>(dialog.get());
    if (!data)
        throw error(errkind::internal) << std::string("The wizard's ") + what + " page carries no page data.";
    return *data;
}

} // namespace

WizardMachine::Step WizardMachine::welcome()
{
    if (!state.hello) {
        // The one notice of the wizard (the console was not told); no catalogue
        // is loaded yet, so it names both ways to end the entry.
        for (const RunRecord::Product& product : runrecord::foundAtStart())
            dialogs.makeMessage(interruptedRunNotice(product, RecordedRelease::unknown))->show();
        state.hello = dialogs.makeHello();
    }
    state.result = state.hello->show();
    if (state.result != Dialog::next)
        return Step::byResult;
    if (state.mark < 1) {
        // Once per run: a restarted run never gets here with the mark below 1.
        state.mark = 1;
        try {
            work.checkHostname();
        } catch (const error& e) {
            LogRecord(1) << "Hostname check failed: " + e.getText() << std::endl;
            if (dialogs.makeStrongYesNo(Messages::getMessage("hostname_check_failed"))->show() != Dialog::yes)
                return Step::end;
            setenv("ORVANE_DISABLE_HOSTNAME_CHECKING", "1", 1);
        }
    }
    return jumpTo(2);
}

WizardMachine::Step WizardMachine::sourcePage()
{
    if (!state.sourcePage)
        state.sourcePage = dialogs.makeSource(state.source.text(), state.target);
    state.result = state.sourcePage->show();
    if (state.result != Dialog::next)
        return Step::byResult;
    const DlgSource& page = pageData<DlgSource>(state.sourcePage, "source");
    if (page.source == state.source && page.target == state.target && state.mark > 1)
        return jumpTo(3);
    state.mark = 1;
    state.source = page.source.text();
    state.target = page.target;
    ErrorReport::setSourceUrl(state.source.text());
    // The location may hold "user:password@".
    LogRecord(2) << "Sources page: source=" + maskUrlCredentials(state.source.text()) + ", target_dir=" + state.target
                 << std::endl;
    state.mark = 2;
    return jumpTo(3);
}

WizardMachine::Step WizardMachine::proxyPage()
{
    // A local source downloads nothing.
    if (isAbsolutePath(state.source.text()))
        return Step::byResult;
    if (!state.proxyPage)
        state.proxyPage = dialogs.makeProxy(settings.proxy);
    state.result = state.proxyPage->show();
    if (state.result != Dialog::next)
        return Step::byResult;
    const Downloader::Proxy& proxy = pageData<DlgProxy>(state.proxyPage, "proxy").proxy;
    if (proxy == state.proxy && state.mark > 2)
        return jumpTo(4);
    if (proxy != state.proxy && state.mark > 2)
        state.mark = 2;
    state.proxy = proxy;
    const Downloader::Proxy inEffect = work.applyProxy(proxy);
    LogRecord(2) << "Proxy page: proxy host is '" + inEffect.host + "', proxy port is " +
                        std::to_string(inEffect.port)
                 << std::endl;
    state.mark = 3;
    return jumpTo(4);
}

WizardMachine::Step WizardMachine::releases()
{
    if (state.mark < 4) {
        state.dropPagesFrom(4);
        try {
            work.buildCatalogue(state.source, state.target);
        } catch (const SelfUpgrade::NeedSelfUpgrade&) {
            restartForUpgrade();
        } catch (const error& e) {
            dialogs.makeMessage(e.getReport())->show();
            return jumpTo(2);
        }
        state.releases = dialogs.makeReleases(work.catalogue(), work.repository());
    }
    state.result = state.releases->show();
    if (state.result != Dialog::next)
        return Step::byResult;
    const std::vector<std::string> ids = work.selectedReleaseIds();
    if (ids == state.releaseIds && state.mark > 3)
        return jumpTo(5);
    state.mark = 3;
    state.releaseIds = ids;
    std::string list;
    for (const std::string& id : ids)
        list += " '" + id + "'";
    LogRecord(2) << "Product page: selected releases:" + list << std::endl;
    state.mark = 4;
    return jumpTo(5);
}

} // namespace textui
