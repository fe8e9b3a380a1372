#include "textui/text_dlg_components.h"

#include <iomanip>
#include <ostream>

#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/messages.h"
#include "components/check_installed.h"
#include "components/qm_component.h"
#include "components/qm_radio_group.h"
#include "components/qm_sub_group.h"
#include "components/selection_visitors.h"
#include "textui/page_menu.h"

namespace {

bool isLegacy(const QmCompNode& node)
{
    const QmComponent* component = dynamic_cast<const QmComponent*>(&node);
    return component && component->legacy;
}

} // namespace

TextDlgComponents::TextDlgComponents(ComponentManager* components, BuildManager* catalogue, DlgMaker& questions,
                                     const textui::Console& console)
    : DlgComponents(components, questions), TextDialog(console), catalogue_(catalogue), uninstallSupported_(false)
{
    if (!catalogue_)
        throw internalError("TextDlgComponents", __LINE__);
    for (const boost::shared_ptr<Release>& release : catalogue_->_releases) {
        if (!release->_selected)
            continue;
        for (const boost::shared_ptr<Build>& build : release->_builds)
            if (build->_uninstall_support)
                uninstallSupported_ = true;
        products_.emplace_back(release->_product->_id, release->_product->_name);
    }
    if (products_.empty())
        throw internalError("TextDlgComponents", __LINE__);
    currentProduct_ = products_.front().first;
    ComponentManager::MarkComponentsForUpgrade upgrades;
    components_->accept(upgrades);
}

bool TextDlgComponents::isShown(const QmCompNode& node) const
{
    return node.getProductId() == currentProduct_ && !isLegacy(node);
}

std::vector<QmCompNode*> TextDlgComponents::rowsOf(const nodes_t& nodes) const
{
    std::vector<QmCompNode*> rows;
    for (const ComponentManager::node_ptr& node : nodes) {
        if (!node || !isShown(*node))
            continue;
        if (QmRadioGroup* radio = dynamic_cast<QmRadioGroup*>(node.get())) {
            // Legacy choices can never be chosen: they are not offered either.
            for (QmComponent* choice : radio->choices)
                if (!choice->legacy)
                    rows.push_back(choice);
        } else {
            rows.push_back(node.get());
        }
    }
    return rows;
}

void TextDlgComponents::listNodes(const nodes_t& nodes, int& n) const
{
    std::ostream& out = *console().out;
    for (const ComponentManager::node_ptr& node : nodes) {
        if (!node || !isShown(*node))
            continue;
        if (QmRadioGroup* radio = dynamic_cast<QmRadioGroup*>(node.get())) {
            out << "\n  " << radio->getTitle() << "\n";
            for (QmComponent* choice : radio->choices)
                if (!choice->legacy)
                    out << std::setw(2) << n++ << ". (" << choice->getMark() << ") " << choice->getDescription() << "\n";
            out << "\n";
            continue;
        }
        const QmComponent* component = dynamic_cast<const QmComponent*>(node.get());
        // Required and staying as it must (asked for, or in place and up to
        // date): shown as such. A keystroke that changed that shows its mark
        // like any other row.
        const bool asRequired = component && component->required &&
                                (component->request == QmCompNode::REQ_INSTALL ||
                                 (component->request == QmCompNode::REQ_LEAVE &&
                                  component->getInstallMode() == QmCompNode::INSTALLED));
        if (asRequired)
            out << std::setw(2) << n++ << ".  *  " << node->getDescription() << "\n";
        else
            out << std::setw(2) << n++ << ". [" << node->getMark() << "] " << node->getDescription() << "\n";
    }
}

bool TextDlgComponents::containsSubGroup(const nodes_t& nodes)
{
    for (const ComponentManager::node_ptr& node : nodes)
        if (dynamic_cast<QmSubGroup*>(node.get()))
            return true;
    return false;
}

std::vector<std::pair<std::string, std::string> > TextDlgComponents::listedProducts() const
{
    std::vector<std::pair<std::string, std::string> > listed;
    for (const std::pair<std::string, std::string>& product : products_)
        if (productsToShow.count(product.first))
            listed.push_back(product);
    return listed;
}

std::string TextDlgComponents::selectedText(const std::string& productId) const
{
    ComponentManager::SelectedCounter counter(productId);
    components_->accept(counter);
    return formatMessage("components_page_num_selected", counter.selected, counter.count);
}

const TextDlgComponents::nodes_t& TextDlgComponents::shownNodes() const
{
    return openGroups_.empty() ? components_->nodes : openGroups_.back()->children;
}

void TextDlgComponents::drawProducts() const
{
    std::ostream& out = *console().out;
    const std::vector<std::pair<std::string, std::string> > listed = listedProducts();
    if (productsToShow.size() > 1) {
        showHeader(Messages::getMessage("components_page_hdr"));
        out << Messages::getMessage("components_page_body1") << "\n\n";
        int row = 1;
        for (const std::pair<std::string, std::string>& product : listed)
            out << row++ << ". (" << (product.first == currentProduct_ ? '*' : ' ') << ") " << product.second
                << "  ........ " << selectedText(product.first) << "\n";
        return;
    }
    if (listed.empty())
        throw internalError("TextDlgComponents", __LINE__);
    showHeader(Messages::getMessage("components_page_hdr1") + listed.front().second);
    out << " " << selectedText(listed.front().first) << "\n";
}

void TextDlgComponents::drawPage() const
{
    std::ostream& out = *console().out;
    if (!openGroups_.empty()) {
        const QmSubGroup& group = *openGroups_.back();
        showHeader(Messages::getMessage("components_page_hdr") + " / " + group.getId());
        out << Messages::getMessage("components_page_body3") << "\n\n";
        int n = 1;
        listNodes(group.children, n);
        out << "\n" << Messages::getMessage("components_page_bottom_head_group")
            << Messages::getMessage(containsSubGroup(group.children) ? "components_page_bottom_toggle_groups"
                                                                     : "components_page_bottom_toggle_components")
            << Messages::getMessage("components_page_bottom_bottom_group");
        return;
    }
    drawProducts();
    std::string currentName;
    for (const std::pair<std::string, std::string>& product : listedProducts())
        if (product.first == currentProduct_)
            currentName = product.second;
    out << "\n" << formatMessage("components_page_body2", currentName) << "\n\n";
    int n = productsToShow.size() > 1 ? static_cast<int>(listedProducts().size()) + 1 : 1;
    listNodes(components_->nodes, n);
    out << "\n" << Messages::getMessage("components_page_bottom_head_main")
        << Messages::getMessage(containsSubGroup(components_->nodes) ? "components_page_bottom_toggle_groups"
                                                                     : "components_page_bottom_toggle_components")
        << Messages::getMessage("components_page_bottom_bottom_main");
}

void TextDlgComponents::selectItem(int number)
{
    int first = 1;
    if (openGroups_.empty() && productsToShow.size() > 1) {
        const std::vector<std::pair<std::string, std::string> > listed = listedProducts();
        if (number >= 1 && number <= static_cast<int>(listed.size())) {
            currentProduct_ = listed[number - 1].first;
            return;
        }
        first += static_cast<int>(listed.size());
    }
    const std::vector<QmCompNode*> rows = rowsOf(shownNodes());
    if (number < first || number - first >= static_cast<int>(rows.size())) {
        showMessage(Messages::getMessage("wizard_no_item_num"));
        return;
    }
    QmCompNode* node = rows[number - first];
    if (QmSubGroup* group = dynamic_cast<QmSubGroup*>(node))
        openGroups_.push_back(group);
    else if (QmComponent* component = dynamic_cast<QmComponent*>(node))
        toggleComponent(*component);
    else
        throw internalError("TextDlgComponents", __LINE__);
}

bool TextDlgComponents::checkAnySelected() const
{
    if (components_->isAnySelected())
        return true;
    showMessage(Messages::getMessage("components_atleast_one"));
    return false;
}

int TextDlgComponents::show()
{
    if (productsToShow.empty())
        throw internalError("TextDlgComponents", __LINE__);
    currentProduct_ = *productsToShow.begin();
    openGroups_.clear();
    if (components_->isAllInstalled() && !uninstallSupported_) {
        *console().out << "\n" << Messages::getMessage("components_allready_installed") << "\n";
        return quit;
    }
    return textui::runPageMenu(*this, 'P', [this] { drawPage(); },
                               [this](const Choice& choice) { return answer(choice); });
}

int TextDlgComponents::answer(const Choice& choice)
{
    if (choice.isNumber) {
        try {
            selectItem(choice.number);
        } catch (const error& e) {
            showMessage(e.getText());
        }
        return textui::pageAgain;
    }
    if (!openGroups_.empty()) {
        const nodes_t& children = openGroups_.back()->children;
        switch (choice.letter) {
        case 'A':
            ComponentManager::setRequestForProduct(children.begin(), children.end(), QmCompNode::REQ_INSTALL,
                                                   currentProduct_);
            return textui::pageAgain;
        case 'D':
            ComponentManager::setRequestForProduct(children.begin(), children.end(), QmCompNode::REQ_LEAVE,
                                                   currentProduct_);
            return textui::pageAgain;
        case 'L':
        case 'N':
            openGroups_.pop_back();
            return textui::pageAgain;
        case 'P':
            // Inside a group L is the way out, not P.
            return textui::pageUnlisted;
        default:
            return textui::pageShared;
        }
    }
    const nodes_t& nodes = components_->nodes;
    switch (choice.letter) {
    case 'A':
        ComponentManager::setRequestForProduct(nodes.begin(), nodes.end(), QmCompNode::REQ_INSTALL, currentProduct_);
        return textui::pageAgain;
    case 'D': {
        ComponentManager::setRequestForProduct(nodes.begin(), nodes.end(), QmCompNode::REQ_LEAVE, currentProduct_);
        ComponentManager::MarkNeedForRequired needs(components_.get());
        components_->accept(needs);
        return textui::pageAgain;
    }
    case 'N':
        return checkAnySelected() ? next : textui::pageAgain;
    default:
        return textui::pageShared;
    }
}
