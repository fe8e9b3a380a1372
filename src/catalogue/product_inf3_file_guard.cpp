#include "catalogue/product_inf3_file_guard.h"

#include <exception>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/md5.h"
#include "common/messages.h"
#include "progress/cancellation.h"

bool ProductInf3FileGuard::new_build_detected = false;

ProductInf3FileGuard::ProductInf3FileGuard(const FileFetcher& fetcher_, const std::string& name_)
    : fetcher(fetcher_), name(name_), uncaughtAtConstruction_(std::uncaught_exceptions())
{
    local_path = fetcher.getFile(name, "", FileKind::descriptor);
    md5 = md5File(local_path);
    if (md5.empty())
        throw error(errkind::system) << formatMessage("err_md5_pre", local_path);
}

ProductInf3FileGuard::~ProductInf3FileGuard()
{
    if (cancellation::isStopped())
        return;
    if (std::uncaught_exceptions() <= uncaughtAtConstruction_)
        return;
    checkServerCopy();
}

void ProductInf3FileGuard::checkServerCopy()
{
    fetcher.quiet = true;
    std::string path;
    std::string sum;
    try {
        path = fetcher.getFile(name, "", FileKind::descriptor);
        sum = md5File(path);
    } catch (...) {
        // Another failure is already on its way up: this one may only be told.
        path = name;
    }
    if (sum.empty()) {
        LogRecord(0) << Messages::getMessage("err_chk_md5") << path << std::endl;
        return;
    }
    if (sum != md5) {
        LogRecord(0) << Messages::getMessage("new_build_avail") << std::endl;
        new_build_detected = true;
    }
}
