#ifndef BRIM_TEXTUI_TEXT_DLG_MAKER_H
#define BRIM_TEXTUI_TEXT_DLG_MAKER_H

#include "textui/console.h"
#include "textui/dlg_maker.h"

// The console's dialog factory: every dialog it makes talks over the console it
// was given (the process's own by default), so one made anywhere asks like the
// wizard's own. It keeps nothing else; the console's streams must outlive the
// dialogs. Makes on the calling thread; raises nothing while making.
class TextDlgMaker : public DlgMaker {
public:
    explicit TextDlgMaker(const textui::Console& console = textui::Console::standard()) : console_(console) {}

    std::unique_ptr<Dialog> makeHello() override;
    std::unique_ptr<Dialog> makeSource(const std::string& source, const std::string& target) override;
    std::unique_ptr<Dialog> makeProxy(const Downloader::Proxy& proxy) override;
    std::unique_ptr<Dialog> makeReleases(BuildManager* catalogue, Repository* repository) override;
    std::unique_ptr<Dialog> makeInstTypes(ComponentManager* components) override;
    std::unique_ptr<Dialog> makeComponents(ComponentManager* components, BuildManager* catalogue) override;
    std::unique_ptr<Dialog> makeOptions(ParamManager* params, Repository* repository) override;
    std::unique_ptr<Dialog> makePackages(const cpkgs_t& list, Repository* repository, bool kernel) override;
    std::unique_ptr<Dialog> makeDiskSpace(const std::map<std::string, std::int64_t>& needs) override;
    std::unique_ptr<Dialog> makeYesNo(const std::string& question) override;
    std::unique_ptr<Dialog> makeStrongYesNo(const std::string& question) override;
    std::unique_ptr<Dialog> makeMessage(const std::string& text) override;
    std::unique_ptr<Dialog> makePrompt(const std::string& question, const std::string& defaultText) override;

private:
    textui::Console console_;
};

#endif
