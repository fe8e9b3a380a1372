#ifndef BRIM_PACKAGES_DEPENDENCY_LIST_H
#define BRIM_PACKAGES_DEPENDENCY_LIST_H

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "common/pool_link.h"

class Dependency;

// The member types of a forward iterator that yields dependencies by value.
struct DependencyIteratorTypes {
    typedef std::forward_iterator_tag iterator_category;
    typedef Dependency* value_type;
    typedef std::ptrdiff_t difference_type;
    typedef Dependency* const* pointer;
    typedef Dependency* reference;
};

// A read-only look at one of a package's four dependency lists (package.h),
// whose entries are links (pool_link.h) held by the package: the package
// keeps owning the entries, and the view is good only until the next change
// to any of the package's lists, which may move them.
struct DependencyList {
    class const_iterator : public DependencyIteratorTypes {
    public:
        const_iterator(const void* holder_, const std::int32_t* at_) : holder(holder_), at(at_) {}
        Dependency* operator*() const { return static_cast<Dependency*>(PoolLink::follow(holder, *at)); }
        const_iterator& operator++()
        {
            ++at;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return at == other.at; }
        bool operator!=(const const_iterator& other) const { return at != other.at; }

    private:
        const void* holder;
        const std::int32_t* at;
    };

    const void* holder;  // the package the links start from
    const std::int32_t* links;
    std::uint32_t count;

    const_iterator begin() const { return const_iterator(holder, links); }
    const_iterator end() const { return const_iterator(holder, links + count); }
    std::uint32_t size() const { return count; }
    Dependency* operator[](std::uint32_t index) const
    {
        return static_cast<Dependency*>(PoolLink::follow(holder, links[index]));
    }
};

// Entries handed to a package in one go: `count` pointers from `entries`.
struct DependencyArray {
    Dependency* const* entries;
    std::uint32_t count;
};

#endif
