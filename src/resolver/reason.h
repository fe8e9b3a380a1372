#ifndef BRIM_RESOLVER_REASON_H
#define BRIM_RESOLVER_REASON_H

#include <memory>
#include <ostream>

class Dependency;
class Package;

// Why a package is black-listed. Held only through shared pointers: one reason
// may stand behind a package, its twins and the packages that followed them
// onto the black list. Refers to packages and requirements it does not own;
// they belong to the repository and live as long as it.
class Reason {
public:
    virtual ~Reason();
    // One line of text, for the resolver's log lines.
    virtual void print(std::ostream& out) const = 0;
};

typedef std::shared_ptr<Reason> reason_ptr;

// A requirement without a usable resolver.
class ReasonUnresolved : public Reason {
public:
    explicit ReasonUnresolved(Dependency* requirement) : requirement(requirement) {}
    // "dependency '<requirement>' is unresolved"
    void print(std::ostream& out) const override;

    Dependency* const requirement;
};

// Two packages that cannot both be installed; `second` is the newly installed
// one, which the black-listing looks at.
class ReasonClash : public Reason {
public:
    ReasonClash(Package* first, Package* second) : first(first), second(second) {}
    // "<first> is conflicting with newly installed <second>"
    void print(std::ostream& out) const override;

    Package* const first;
    Package* const second;
};

std::ostream& operator<<(std::ostream& out, const Reason& reason);

#endif
