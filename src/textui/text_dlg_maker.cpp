#include "textui/text_dlg_maker.h"

#include "common/missing_subsystem.h"
#include "textui/text_dlg_components.h"
#include "textui/text_dlg_disk_space.h"
#include "textui/text_dlg_message.h"
#include "textui/text_dlg_options.h"
#include "textui/text_dlg_packages.h"
#include "textui/text_dlg_prompt.h"
#include "textui/text_dlg_strong_yes_no.h"
#include "textui/text_dlg_yes_no.h"

// The pages this build does not have yet answer with the missing-subsystem error.

std::unique_ptr<Dialog> TextDlgMaker::makeHello()
{
    throwMissingSubsystem("the console welcome page", __FILE__, __LINE__);
}

std::unique_ptr<Dialog> TextDlgMaker::makeSource(const std::string&, const std::string&)
{
    throwMissingSubsystem("the console source page", __FILE__, __LINE__);
}

std::unique_ptr<Dialog> TextDlgMaker::makeProxy(const Downloader::Proxy&)
{
    throwMissingSubsystem("the console proxy page", __FILE__, __LINE__);
}

std::unique_ptr<Dialog> TextDlgMaker::makeReleases(BuildManager*, Repository*)
{
    throwMissingSubsystem("the console releases page", __FILE__, __LINE__);
}

std::unique_ptr<Dialog> TextDlgMaker::makeInstTypes(ComponentManager*)
{
    throwMissingSubsystem("the console installation-types page", __FILE__, __LINE__);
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
