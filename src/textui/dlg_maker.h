#ifndef BRIM_TEXTUI_DLG_MAKER_H
#define BRIM_TEXTUI_DLG_MAKER_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "common/dialog.h"
#include "common/question_maker.h"
#include "packages/package.h"
#include "system/downloader.h"

class BuildManager;
class ComponentManager;
class ParamManager;
class Repository;

// Makes every page and question of an interactive run. The console's factory
// implements it; code that must ask a question of its own may make one where
// it needs it (a factory has no state).
//
// Each dialog made is owned by the caller; texts and records are copied into
// it, links are kept as pointers and must outlive the dialog. Making a dialog
// raises nothing; showing one raises `error` (end of input, a stop).
class DlgMaker : public QuestionMaker {
public:
    ~DlgMaker() override {}

    virtual std::unique_ptr<Dialog> makeHello() = 0;
    virtual std::unique_ptr<Dialog> makeSource(const std::string& source, const std::string& target) = 0;
    virtual std::unique_ptr<Dialog> makeProxy(const Downloader::Proxy& proxy) = 0;
    virtual std::unique_ptr<Dialog> makeReleases(BuildManager* catalogue, Repository* repository) = 0;
    virtual std::unique_ptr<Dialog> makeInstTypes(ComponentManager* components) = 0;
    virtual std::unique_ptr<Dialog> makeComponents(ComponentManager* components, BuildManager* catalogue) = 0;
    virtual std::unique_ptr<Dialog> makeOptions(ParamManager* params, Repository* repository) = 0;
    // `kernel`: whether the list installs kernel packages.
    virtual std::unique_ptr<Dialog> makePackages(const cpkgs_t& list, Repository* repository, bool kernel) = 0;
    // Directory to the kilobytes it must hold.
    virtual std::unique_ptr<Dialog> makeDiskSpace(const std::map<std::string, std::int64_t>& needs) = 0;
    virtual std::unique_ptr<Dialog> makeYesNo(const std::string& question) = 0;
    std::unique_ptr<Dialog> makeStrongYesNo(const std::string& question) override = 0;
    std::unique_ptr<Dialog> makeMessage(const std::string& text) override = 0;
    // The answer is read back from the DlgPrompt made.
    virtual std::unique_ptr<Dialog> makePrompt(const std::string& question, const std::string& defaultText) = 0;
};

#endif
