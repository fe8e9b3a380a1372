#include "textui/dlg_packages.h"

#include <sstream>

#include "common/messages.h"
#include "resolver/repository.h"
#include "textui/dlg_maker.h"

namespace {

enum : Package::type_t { placeholder = 'd' };

} // namespace

DlgPackages::DlgPackages(const cpkgs_t& list, Repository* repository, bool kernel, DlgMaker& questions)
    : missingCount(0), upgradeCount(0), removalCount(0), list_(&list), repository_(repository), kernel_(kernel),
      questions_(&questions)
{
    for (const Package* package : list) {
        if (package->getType() == placeholder && package->getObsolete(0))
            ++removalCount;
        else if (repository_->findInstalled(package->getName()))
            ++upgradeCount;
        else if (package->getType() != placeholder)
            ++missingCount;
    }
}

bool DlgPackages::confirmKernelUpdate()
{
    if (!kernel_)
        return true;
    std::ostringstream question;
    question << Messages::getMessage("kernel_in_install_list");
    for (const Package* package : *list_)
        if (package->isKernel())
            question << *package << '\n';
    question << Messages::getMessage("kernel_update_question");
    return questions_->makeStrongYesNo(question.str())->show() == Dialog::yes;
}
