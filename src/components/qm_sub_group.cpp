#include "components/qm_sub_group.h"

#include <set>

QmSubGroup::QmSubGroup(const std::string& id, const std::string& title, const boost::shared_ptr<Build>& build)
    : QmGroup(id, title, build)
{
}

char QmSubGroup::getMark() const
{
    std::set<char> marks;
    for (const boost::shared_ptr<QmCompNode>& child : children)
        marks.insert(child->getMark());
    if (marks.empty())
        return ' ';
    if (marks.size() == 1)
        return *marks.begin();
    return '.';
}

std::string QmSubGroup::getDescription() const
{
    std::size_t selected = 0;
    for (const boost::shared_ptr<QmCompNode>& child : children) {
        if (child->getMark() != ' ')
            ++selected;
    }
    return "<+> " + title + " // " + std::to_string(selected) + " of " + std::to_string(children.size()) +
           " components selected";
}

bool QmSubGroup::isEmpty() const
{
    return children.empty();
}
