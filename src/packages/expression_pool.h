#ifndef BRIM_PACKAGES_EXPRESSION_POOL_H
#define BRIM_PACKAGES_EXPRESSION_POOL_H

#include <cstdint>

class Version;

// One id per distinct capability expression: an interned name, a relation and
// a pooled version (version_pool.h). A package universe states some 450,000
// capabilities but far fewer distinct expressions; a `DependencyLogical` holds
// only its id, and the resolver tells expressions apart, and finds what it
// already resolved, by comparing and indexing ids.
//
// Ids run from 1 to size(); 0 is never an id (a file dependency has none). The
// entries sit in one array, so an expression costs no allocation of its own.
//
// The pool is made on first use and never destroyed, like StringPool and
// VersionPool, and ids stay valid for the life of the process: packages make
// their expressions before any repository adopts them. There is no lock: two
// threads must not make expressions at the same time.
class ExpressionPool {
public:
    // The id of the expression; `relation` is a DependencyLogical::relation_t
    // and `version` is null exactly when the relation is REL_NONE.
    static std::uint32_t idOf(const char* name, int relation, const Version* version);

    // Parts of an existing id (unchecked).
    static const char* nameOf(std::uint32_t id);
    static int relationOf(std::uint32_t id);
    static const Version* versionOf(std::uint32_t id);

    // Whether the two expressions describe overlapping version ranges of one
    // name; 0 on either side never matches. Symmetric.
    static bool matches(std::uint32_t a, std::uint32_t b);

    // The highest id given so far.
    static std::uint32_t size();
};

#endif
