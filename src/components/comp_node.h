#ifndef BRIM_COMPONENTS_COMP_NODE_H
#define BRIM_COMPONENTS_COMP_NODE_H

#include <string>

// A node of the component tree: a component or a group. Nodes are held by
// shared references in the tree; used by one thread at a time.
class QmCompNode {
public:
    // What the installed-state check found.
    enum InstallMode {
        NOT_CHECKED = 0,     // the check has not run yet
        NOT_INSTALLED = 1,   // not installed, and obtainable
        OLDER_INSTALLED = 2, // installed, older than obtainable or incomplete
        INSTALLED = 3,       // installed and up to date
        NOT_AVAILABLE = 4    // neither installed nor obtainable
    };

    // The change asked for in this run.
    enum Request {
        REQ_UNSPECIFIED = 0,
        REQ_LEAVE = 1,   // keep the current state
        REQ_INSTALL = 2, // install, or upgrade what is installed
        REQ_REMOVE = 3
    };

    virtual ~QmCompNode() {}
    // The one display character.
    virtual char getMark() const = 0;
    virtual std::string getDescription() const = 0;
    // The id of the node's product; may be empty.
    virtual std::string getProductId() const = 0;
};

#endif
