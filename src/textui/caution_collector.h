#ifndef BRIM_TEXTUI_CAUTION_COLLECTOR_H
#define BRIM_TEXTUI_CAUTION_COLLECTOR_H

#include "catalogue/build_manager.h"

class QuestionMaker;

namespace textui {

// Shows the caution text of every selected release, one message at a time,
// before the wizard installs; the operator acknowledges each. The dialog maker
// is not owned and must outlive the walk.
class CautionCollector : public BuildManager::Visitor {
public:
    explicit CautionCollector(QuestionMaker* dialogs) : dialogs_(dialogs) {}

    void visitRelease(const boost::shared_ptr<Release>& release) override;
    void visitAddon(Addon*) override {}
    void visitBuild(Build*) override {}

private:
    QuestionMaker* dialogs_;
};

} // namespace textui

#endif
