#include "main/failure_handlers.h"

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/tinybind.h"
#include "main/final_report.h"
#include "main/program_exit.h"
#include "progress/cancellation.h"
#include "system/http_error.h"

namespace {

void logUnlessLogged(const error& e)
{
    if (!e.isMarked(error::mark_log))
        LogRecord(1) << "Error: " << e.getReport() << "\n";
}

// The run-time type name as the platform knows it, readable where it can be.
std::string typeName(const std::exception& e)
{
    const char* name = typeid(e).name();
    if (*name == '*')
        ++name;
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? readable.get() : name;
}

// The update server itself lacks a file it should have: only support can fix
// that, whatever the downloader thought.
bool isMissingFromUpdateServer(const error& e)
{
    const http_error* http = dynamic_cast<const http_error*>(&e);
    return http && http->code == 404 && http->url.rfind(Options::defaultSourceLocation, 0) == 0;
}

} // namespace

void handleOptionsFailure(const error& e)
{
    logUnlessLogged(e);
    printFinalReport(1, e.getReport(), e.getClassName());
    exitWithError();
}

void handleLockTestFailure(error e)
{
    e.nextPart(errkind::system)
        << Messages::getMessage("err_chk_exclusive");
    logUnlessLogged(e);
    printFinalReport(1, e.getReport());
    exitWithError();
}

void handleRunFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const error& caught) {
        if (!cancellation::isStopped())
            logSelinuxState();
        error e = caught;
        if (isMissingFromUpdateServer(caught))
            e.setSupport(error::su_need);
        logUnlessLogged(e);
        printFinalReport(1, e.getReport(), e.getClassName());
    } catch (const tinybind::err& e) {
        LogRecord(1) << "An error occurred while parsing XML data: " << e.text << "\n";
        printFinalReport(1, e.text);
    } catch (const std::exception& e) {
        logSelinuxState();
        const std::string text = "Unexpected '" + typeName(e) + "' caught: " + e.what();
        LogRecord(1) << text << "\n";
        printFinalReport(1, text);
    } catch (...) {
        logSelinuxState();
        LogRecord(1) << "Unexpected exception caught" << "\n";
        printFinalReport(1, "Unexpected exception caught");
    }
    exitWithError();
}
