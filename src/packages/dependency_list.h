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
// whose entries are links (pool_link.h) held by the package, or the entries of
// a run of equal slots: the package keeps owning the entries, and the view is
// good only until the next change to any of the package's lists, which may
// move them.
struct DependencyList {
    const void* holder;  // the package the links start from
    const std::int32_t* links;  // null for a run
    const char* run;  // the list's first entry in a run of `stride`-byte slots; null for links
    std::size_t stride;
    std::uint32_t count;

    // Keeps what it reads, so that it outlives the view it came from.
    class const_iterator : public DependencyIteratorTypes {
    public:
        const_iterator(const DependencyList& list, std::uint32_t at_)
            : holder(list.holder), links(list.links), run(list.run), stride(list.stride), at(at_)
        {
        }
        Dependency* operator*() const { return entry(holder, links, run, stride, at); }
        const_iterator& operator++()
        {
            ++at;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return at == other.at; }
        bool operator!=(const const_iterator& other) const { return at != other.at; }

    private:
        const void* holder;
        const std::int32_t* links;
        const char* run;
        std::size_t stride;
        std::uint32_t at;
    };

    const_iterator begin() const { return const_iterator(*this, 0); }
    const_iterator end() const { return const_iterator(*this, count); }
    std::uint32_t size() const { return count; }
    Dependency* operator[](std::uint32_t index) const { return entry(holder, links, run, stride, index); }

private:
    static Dependency* entry(const void* holder, const std::int32_t* links, const char* run, std::size_t stride,
                             std::uint32_t index)
    {
        if (!links)
            return reinterpret_cast<Dependency*>(const_cast<char*>(run) + index * stride);
        return static_cast<Dependency*>(PoolLink::follow(holder, links[index]));
    }
};

// Entries handed to a package in one go: `count` pointers from `entries`.
struct DependencyArray {
    Dependency* const* entries;
    std::uint32_t count;
};

#endif
