#ifndef BRIM_COMPONENTS_QM_SUB_GROUP_H
#define BRIM_COMPONENTS_QM_SUB_GROUP_H

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "components/qm_group.h"

// A titled folder of nodes that the operator selects freely. Shares ownership
// of its children, which the build loader fills (components, then nested
// groups) and the tree edits replace or remove. Used by one thread at a time.
class QmSubGroup : public QmGroup {
public:
    QmSubGroup(const std::string& id, const std::string& title, const boost::shared_ptr<Build>& build);

    // The children's common mark; '.' when they differ, blank without children.
    // Passes on what a child's mark throws (a component not yet checked).
    char getMark() const override;
    // "<+> title // S of N components selected": S counts the direct children
    // with a non-blank mark.
    std::string getDescription() const override;
    bool isEmpty() const override;

    std::vector<boost::shared_ptr<QmCompNode> > children;
};

#endif
