#ifndef BRIM_PACKAGES_DEPENDENCY_H
#define BRIM_PACKAGES_DEPENDENCY_H

#include <cstddef>
#include <cstdint>
#include <memory>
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
    Package* getOwner() const
    {
        if (ownerLink & 1)
            return farOwner(ownerLink);
        // The distance in 8-byte steps, shifted left by one.
        const std::intptr_t bytes = static_cast<std::intptr_t>(ownerLink / 2) * 8;
        return reinterpret_cast<Package*>(reinterpret_cast<std::intptr_t>(this) + bytes);
    }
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
    ~Dependency();

private:
    Dependency(const Dependency&) = delete;
    Dependency& operator=(const Dependency&) = delete;

    void addAnotherResolver(Dependency* resolver);
    std::int32_t linkTo(Package* owner) const;
    static Package* farOwner(std::int32_t link);
    std::vector<Dependency*>* many() const
    {
        return reinterpret_cast<std::vector<Dependency*>*>(resolvers & ~manyTag);
    }

    // The owner, in 32 bits: packages and their expressions come from the same
    // pool, so an owner lies at most a few gigabytes from its expression, and
    // the distance (in 8-byte steps, both being 8-aligned) is kept, shifted
    // left by one. An owner farther away (a package on the stack, say) is
    // listed in a table that only grows; the link keeps its place there,
    // shifted left by one, with the lowest bit set. Expressions never move:
    // they are neither copied nor assigned.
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
