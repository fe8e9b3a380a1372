#include "params/param_manager.h"

#include <ostream>

#include "common/fileops.h"
#include "common/log.h"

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
    for (const std::string& name : exportedFiles) {
        try {
            fileops::remove(name);
        } catch (...) {
        }
    }
    if (instance == this)
        instance = nullptr;
}

void ParamManager::prepareLoad() {}
