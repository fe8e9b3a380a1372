#include "params/param_manager.h"

#include <ostream>

#include "common/log.h"
#include "params/param_file_export.h"

ParamManager* ParamManager::instance = nullptr;

ParamManager::ParamManager()
{
    instance = this;
}

ParamManager::~ParamManager()
{
    try {
        save();
    } catch (const std::exception& e) {
        // Another error may be on its way to the top level: report, never throw.
        try {
            LogRecord(0) << "ERROR: " << e.what() << std::endl;
        } catch (...) {
        }
    } catch (...) {
    }
    // Only the very files written: whatever replaced one since stays.
    removeExportedFiles(exportedIdentities);
    if (instance == this)
        instance = nullptr;
}

void ParamManager::prepareLoad() {}
