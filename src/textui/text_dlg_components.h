#ifndef BRIM_TEXTUI_TEXT_DLG_COMPONENTS_H
#define BRIM_TEXTUI_TEXT_DLG_COMPONENTS_H

#include <string>
#include <utility>
#include <vector>

#include "components/component_manager.h"
#include "textui/dlg_components.h"
#include "textui/text_dialog.h"

class BuildManager;
class QmCompNode;
class QmRadioGroup;
class QmSubGroup;

// The console components page: one product and one level of its tree at a
// time. A typed number picks a product (top view with several products), opens
// a sub-group or steps a component through DlgComponents::toggleComponent;
// A and D select or deselect what is shown, L closes a group.
//
// The requests live in the tree; the page keeps only its view, reset by every
// show(). The tree, the catalogue and the question maker are linked, not owned,
// and must outlive the page. show() gives 200, 201 or 202 (also when there is
// nothing to change); a refused toggle is shown in a box and the page goes on.
// End of input raises err_user_lost, a stop request user_canceled; errors of A
// and D pass out. Main thread of the wizard only.
class TextDlgComponents : public DlgComponents, public TextDialog {
public:
    // Lists the products of the selected releases, in catalogue order, and
    // requests the upgrade of what is installed older. No selected release is
    // an internal error.
    TextDlgComponents(ComponentManager* components, BuildManager* catalogue, DlgMaker& questions,
                      const textui::Console& console = textui::Console::standard());

    // Needs at least one id in productsToShow (an internal error otherwise).
    int show() override;

private:
    typedef ComponentManager::nodes_t nodes_t;

    void drawPage() const;
    // One menu answer: a result of show() or a step of textui::runPageMenu.
    int answer(const Choice& choice);
    // The top views' product rows (several products) or title (one product).
    void drawProducts() const;
    // Writes the rows of `nodes`, numbering from `n` on.
    void listNodes(const nodes_t& nodes, int& n) const;
    void selectItem(int number);
    bool checkAnySelected() const;
    static bool containsSubGroup(const nodes_t& nodes);

    // Whether `node` has rows on the page: a node of the current product that
    // is not a legacy component.
    bool isShown(const QmCompNode& node) const;
    // The nodes behind the numbered rows of `nodes`, in numbering order.
    std::vector<QmCompNode*> rowsOf(const nodes_t& nodes) const;
    // The products of productsToShow, in catalogue order.
    std::vector<std::pair<std::string, std::string> > listedProducts() const;
    // "S of T components selected" for `productId`.
    std::string selectedText(const std::string& productId) const;
    const nodes_t& shownNodes() const;

    BuildManager* catalogue_;
    // (product id, display name) of each selected release.
    std::vector<std::pair<std::string, std::string> > products_;
    std::string currentProduct_;
    // Innermost last; the tree owns the groups.
    std::vector<QmSubGroup*> openGroups_;
    bool uninstallSupported_;
};

#endif
