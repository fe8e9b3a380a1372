#ifndef BRIM_PACKAGES_DEPENDENCY_H
#define BRIM_PACKAGES_DEPENDENCY_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/pool_link.h"
#include "packages/resolver_list.h"

class Package;

// A capability that a package requires, provides, conflicts with or obsoletes:
// a `DependencyLogical` (dependency_logical.h) or a `DependencyFile`
// (dependency_file.h). Names are interned, so comparing and hashing them costs
// a pointer comparison.
//
// The resolver keeps two hash tables keyed by expressions: one on `hash` with
// `equals`, one on `hash` with `sameName`.
//
// Expressions of every kind come from the `SlotPool` (slot_pool.h) rather than
// one malloc each; deleting one hands its slot back for reuse (file
// dependencies have a pool of their own). Like the pool, no lock: expressions
// are made and deleted by one thread at a time.
//
// There are hundreds of thousands of them, so the class has no virtual
// functions, and no table pointer in each object: the expression id tells the
// kinds apart (0 for a file) and the functions below pick the kind's own.
// For the same reason the destructor is not virtual, and not public: an
// expression known only as a Dependency is freed by `destroy` (or held by a
// `DependencyPtr`).
class Dependency {
public:
    std::string getName() const;
    // Whether `other` satisfies or overlaps this expression; null and the other
    // kind never match. Symmetric.
    bool matches(const Dependency* other) const;
    // Consistent with sameName.
    std::uint64_t hash() const;
    bool sameName(const Dependency* other) const;
    bool equals(const Dependency* other) const;
    // A copy with the same owner and no resolvers, owned by the caller.
    Dependency* clone() const;
    void print(std::ostream& out) const;

    // A `DependencyFile`; a `DependencyLogical` otherwise.
    bool isFile() const { return expression == 0; }
    // Frees an expression of either kind; null is ignored.
    static void destroy(const Dependency* dependency);

    // The package that states the expression; never null.
    Package* getOwner() const { return static_cast<Package*>(PoolLink::follow(this, ownerLink)); }
    // The pooled expression (expression_pool.h) of a capability; 0 for a file.
    // Hot loops tell the kinds apart, and compare capabilities, by it alone.
    std::uint32_t getExpression() const { return expression; }

    // Provides of other packages recorded as satisfying this requirement (not
    // owned), in order. A requirement that a resolution of requirements
    // resolved asks its owner's resolution (resolution_table.h); others keep
    // a list of their own, made by the first change below.
    ResolverList getResolvers() const;
    // The index-th of them, or null past the last.
    Dependency* getResolver(unsigned index) const { return getResolvers().at(index); }
    void addResolver(Dependency* resolver);
    void removeResolver(unsigned index);
    void clearResolvers();
    // For a resolution of requirements that has made itself its owner's
    // resolution: it answers for this requirement from now on.
    void useOwnersResolution()
    {
        if (listed)
            clearResolvers();
        fromResolution = 1;
    }
    // Keeps what the owner's resolution answers in a list of its own, before
    // the owner leaves that resolution.
    void keepResolversApart();

    // True when a provide of `package`, or its self-provide, matches this.
    bool isResolvedBy(const Package* package) const;

    // Capabilities of the package tool itself ("rpmlib(...)").
    static bool isRpmlibName(std::string_view text);
    // True for the printed form of an unmatched requirement that is skipped
    // rather than reported: rpmlib names and the ignored names.
    static bool isArtificial(const std::string& text);
    static void addIgnoredName(const char* text);
    // Tests only: takes a name they added out of the set again.
    static void removeIgnoredName(const char* text);

    // The owner given to expressions made without one; made on first need.
    static Package* dummyMasterPackage;

    static void* operator new(std::size_t size);
    static void operator delete(void* object, std::size_t size) noexcept;

protected:
    // A null owner becomes the placeholder package.
    explicit Dependency(Package* owner);
    ~Dependency();

private:
    Dependency(const Dependency&) = delete;
    Dependency& operator=(const Dependency&) = delete;

    // The list of its own, made on first need (dependency_resolvers.cpp).
    std::vector<Dependency*>& ownList();

    // The owner, in 32 bits (pool_link.h). Expressions never move: they are
    // neither copied nor assigned.
    std::int32_t ownerLink;
    // The pooled expression; ids stay below ExpressionPool::idLimit.
    std::uint32_t expression : 30;
    // Whether the owner's resolution gives the resolvers.
    std::uint32_t fromResolution : 1;
    // Whether the resolvers are in a list of its own.
    std::uint32_t listed : 1;

protected:
    // For DependencyLogical; an id of ExpressionPool::idOf.
    void setExpression(std::uint32_t id) { expression = id; }
};

// Frees through Dependency::destroy.
struct DependencyDeleter {
    void operator()(const Dependency* dependency) const { Dependency::destroy(dependency); }
};
typedef std::unique_ptr<Dependency, DependencyDeleter> DependencyPtr;

#endif
