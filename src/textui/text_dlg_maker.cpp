#include "textui/text_dlg_maker.h"

#include "textui/text_dlg_components.h"
#include "textui/text_dlg_disk_space.h"
#include "textui/text_dlg_hello.h"
#include "textui/text_dlg_inst_types.h"
#include "textui/text_dlg_message.h"
#include "textui/text_dlg_options.h"
#include "textui/text_dlg_packages.h"
#include "textui/text_dlg_prompt.h"
#include "textui/text_dlg_proxy.h"
#include "textui/text_dlg_releases.h"
#include "textui/text_dlg_source.h"
#include "textui/text_dlg_strong_yes_no.h"
#include "textui/text_dlg_yes_no.h"

std::unique_ptr<Dialog> TextDlgMaker::makeHello()
{
    return std::unique_ptr<Dialog>(new TextDlgHello(console_));
}

std::unique_ptr<Dialog> TextDlgMaker::makeSource(const std::string& source, const std::string& target)
{
    return std::unique_ptr<Dialog>(new TextDlgSource(source, target, console_));
}

std::unique_ptr<Dialog> TextDlgMaker::makeProxy(const Downloader::Proxy& proxy)
{
    return std::unique_ptr<Dialog>(new TextDlgProxy(proxy, console_));
}

std::unique_ptr<Dialog> TextDlgMaker::makeReleases(BuildManager* catalogue, Repository* repository)
{
    return std::unique_ptr<Dialog>(new TextDlgReleases(catalogue, repository, console_));
}

std::unique_ptr<Dialog> TextDlgMaker::makeInstTypes(ComponentManager* components)
{
    return std::unique_ptr<Dialog>(new TextDlgInstTypes(components, console_));
}

std::unique_ptr<Dialog> TextDlgMaker::makeComponents(ComponentManager* components, BuildManager* catalogue)
{
    // The change-state machine asks its questions through this factory.
    return std::unique_ptr<Dialog>(new TextDlgComponents(components, catalogue, *this, console_));
}

std::unique_ptr<Dialog> TextDlgMaker::makeOptions(ParamManager* params, Repository*)
{
    return std::unique_ptr<Dialog>(new TextDlgOptions(params, console_));
}

std::unique_ptr<Dialog> TextDlgMaker::makePackages(const cpkgs_t& list, Repository* repository, bool kernel)
{
    return std::unique_ptr<Dialog>(new TextDlgPackages(list, repository, kernel, *this, console_));
}

std::unique_ptr<Dialog> TextDlgMaker::makeDiskSpace(const std::map<std::string, std::int64_t>& needs)
{
    return std::unique_ptr<Dialog>(new TextDlgDiskSpace(needs, console_));
}

std::unique_ptr<Dialog> TextDlgMaker::makeYesNo(const std::string& question)
{
    return std::unique_ptr<Dialog>(new TextDlgYesNo(question, console_));
}

std::unique_ptr<Dialog> TextDlgMaker::makeStrongYesNo(const std::string& question)
{
    return std::unique_ptr<Dialog>(new TextDlgStrongYesNo(question, console_));
}

std::unique_ptr<Dialog> TextDlgMaker::makeMessage(const std::string& text)
{
    return std::unique_ptr<Dialog>(new TextDlgMessage(text, console_));
}

std::unique_ptr<Dialog> TextDlgMaker::makePrompt(const std::string& question, const std::string& defaultText)
{
    return std::unique_ptr<Dialog>(new TextDlgPrompt(question, defaultText, console_));
}
