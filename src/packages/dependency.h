#ifndef BRIM_PACKAGES_DEPENDENCY_H
#define BRIM_PACKAGES_DEPENDENCY_H

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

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
class Dependency {
public:
    virtual ~Dependency();

    virtual std::string getName() const = 0;
    // Whether `other` satisfies or overlaps this expression; null and the other
    // kind never match. Symmetric.
    virtual bool matches(const Dependency* other) const = 0;
    // Consistent with sameName.
    virtual std::uint64_t hash() const = 0;
    virtual bool sameName(const Dependency* other) const = 0;
    virtual bool equals(const Dependency* other) const = 0;
    // A copy with the same owner and no resolvers, owned by the caller.
    virtual Dependency* clone() const = 0;
    virtual void print(std::ostream& out) const = 0;

    // The package that states the expression; never null.
    Package* getOwner() const { return owner; }
    // The pooled expression (expression_pool.h) of a capability; 0 for a file.
    // Lets hot loops tell the kinds apart, and compare capabilities, without
    // a virtual call.
    std::uint32_t getExpression() const { return expression; }

    // Provides of other packages recorded as satisfying this requirement (not owned).
    Dependency* getResolver(unsigned index) const;
    void addResolver(Dependency* resolver)
    {
        if (resolverCount == 0) {
            resolvers.one = resolver;
            resolverCount = 1;
        } else {
            addAnotherResolver(resolver);
        }
    }
    void removeResolver(unsigned index);
    // The resolver starts each resolution of requirements from an empty list.
    void clearResolvers()
    {
        if (resolverCount > 1)
            delete resolvers.many;
        resolvers.one = nullptr;
        resolverCount = 0;
    }

    // True when a provide of `package`, or its self-provide, matches this.
    bool isResolvedBy(const Package* package) const;

    // Capabilities of the package tool itself ("rpmlib(...)").
    static bool isRpmlibName(const char* text);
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

private:
    Dependency(const Dependency&) = delete;
    Dependency& operator=(const Dependency&) = delete;

    void addAnotherResolver(Dependency* resolver);

    Package* owner;
    // Most requirements have no resolver or one: a single resolver is held
    // here itself, two or more in an owned list.
    union {
        Dependency* one;
        std::vector<Dependency*>* many;
    } resolvers;
    unsigned resolverCount;  // `resolvers.many` is in use from 2 on

protected:
    // Set by DependencyLogical; it fills the padding after resolverCount.
    std::uint32_t expression;
};

#endif
