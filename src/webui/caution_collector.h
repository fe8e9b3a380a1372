#ifndef BRIM_WEBUI_CAUTION_COLLECTOR_H
#define BRIM_WEBUI_CAUTION_COLLECTOR_H

#include <string>
#include <vector>

#include "catalogue/build_manager.h"

namespace webui {

// Gathers the caution texts of the selected releases, in catalogue order, for
// the browser to show.
class CautionCollector : public BuildManager::Visitor {
public:
    void visitRelease(const boost::shared_ptr<Release>& release) override;
    void visitAddon(Addon*) override {}
    void visitBuild(Build*) override {}

    const std::vector<std::string>& cautions() const { return cautions_; }

private:
    std::vector<std::string> cautions_;
};

} // namespace webui

#endif
