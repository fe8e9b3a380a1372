#ifndef BRIM_COMPONENTS_QM_GROUP_H
#define BRIM_COMPONENTS_QM_GROUP_H

#include <string>

#include <boost/shared_ptr.hpp>

#include "components/comp_node.h"

class Build;

// An inner node of the component tree: a group declared by a build descriptor.
// Shares ownership of `build`; `id` and `title` never change. No locks: used by
// one thread at a time.
class QmGroup : public QmCompNode {
public:
    // An empty `build` is an internal error.
    QmGroup(const std::string& id, const std::string& title, const boost::shared_ptr<Build>& build);
    ~QmGroup() override;

    char getMark() const override = 0;
    // The title.
    std::string getDescription() const override;
    // The product of `build`'s release; empty when any link is missing.
    std::string getProductId() const override;
    // Whether the group has no member.
    virtual bool isEmpty() const = 0;

    boost::shared_ptr<Build> getBuild() const { return build; }
    const std::string& getId() const { return id; }
    const std::string& getTitle() const { return title; }

protected:
    // The descriptor's name of the group; a component may need it by this name.
    const std::string id;
    const std::string title;

private:
    const boost::shared_ptr<Build> build;
};

#endif
