#include <list>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/log.h"
#include "common/options.h"
#include "run/self_upgrade.h"
#include "run/self_upgrade_proxy_handover.h"

namespace SelfUpgrade {

namespace {

// Never freed: the process is about to be replaced by the program they go to.
// The copies stay in a list of their own, so an array handed out earlier stays
// valid after the next call clears the argument list.
std::vector<char*>& argumentList()
{
    static std::vector<char*>* list = new std::vector<char*>;
    return *list;
}

void append(std::vector<char*>* list, const std::string& text)
{
    static std::list<std::string>* copies = new std::list<std::string>;
    copies->push_back(text);
    list->push_back(&copies->back()[0]);
}

// Names the selected releases, each product's id before its first release;
// the panel product needs no id while it comes first.
class V : public BuildManager::Visitor {
public:
    explicit V(std::vector<char*>* list) : list_(list) {}

    void visitRelease(const boost::shared_ptr<Release>& release) override
    {
        if (!release->_selected)
            return;
        const std::string& productId = release->_product->_id;
        if (!(lastProductId_.empty() && productId == "orvane") && productId != lastProductId_) {
            if (productId.empty())
                throw internalError("SelfUpgrade", 231);
            lastProductId_ = productId;
            append(list_, "--select-product-id");
            append(list_, productId);
        }
        append(list_, "--select-release-id");
        append(list_, release->_id);
    }
    void visitAddon(Addon*) override {}
    void visitBuild(Build*) override {}

private:
    std::vector<char*>* list_;
    std::string lastProductId_;
};

} // namespace

char** get_arguments_with_state(const char* mode, const SourceUrl& source, const std::string& target,
                                const Proxy& proxy, BuildManager* catalogue)
{
    LogRecord(3) << "DEBUG: SelfUpgrade::get_arguments_with_state entry.\n";
    std::vector<char*>& list = argumentList();
    list.clear();
    for (const std::string& argument : Options::arguments())
        append(&list, argument);
    append(&list, "--source");
    append(&list, source.text());
    append(&list, "--target");
    append(&list, target);
    if (!proxy.host.empty()) {
        append(&list, "--proxy-host");
        append(&list, proxy.host);
        append(&list, "--proxy-port");
        append(&list, std::to_string(proxy.port));
        // The password would show in the process list: the restart hands it
        // over in the environment.
        setRestartProxyPassword(proxy.password);
        if (!proxy.user.empty()) {
            append(&list, "--proxy-user");
            append(&list, proxy.user);
        }
    }
    if (catalogue) {
        V visitor(&list);
        catalogue->accept(visitor);
    }
    append(&list, "--disable-browser");
    append(&list, "--set-user-interaction-mode");
    append(&list, mode);
    list.push_back(nullptr);
    return list.data();
}

} // namespace SelfUpgrade
