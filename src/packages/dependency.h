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

    // Provides of other packages recorded as satisfying this requirement (not owned).
    Dependency* getResolver(unsigned index) const;
    void addResolver(Dependency* resolver)
    {
        if (resolvers == 0)
            resolvers = reinterpret_cast<std::uintptr_t>(resolver);
        else
            addAnotherResolver(resolver);
    }
    void removeResolver(unsigned index);
    // The resolver starts each resolution of requirements from an empty list.
    void clearResolvers()
    {
        if (resolvers & manyTag)
            delete many();
        resolvers = 0;
    }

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

    void addAnotherResolver(Dependency* resolver);
    std::vector<Dependency*>* many() const
    {
        return reinterpret_cast<std::vector<Dependency*>*>(resolvers & ~manyTag);
    }

    // The owner, in 32 bits (pool_link.h). Expressions never move: they are
    // neither copied nor assigned.
    std::int32_t ownerLink;

protected:
    // Set by DependencyLogical.
    std::uint32_t expression;

private:
    // Most requirements have no resolver or one: a single resolver is held
    // here itself, two or more in an owned list whose address has the
    // lowest bit set. 0 when there is none.
    static const std::uintptr_t manyTag = 1;
    std::uintptr_t resolvers;
};

// Frees through Dependency::destroy.
struct DependencyDeleter {
    void operator()(const Dependency* dependency) const { Dependency::destroy(dependency); }
};
typedef std::unique_ptr<Dependency, DependencyDeleter> DependencyPtr;

#endif
