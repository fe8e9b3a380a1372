#ifndef BRIM_PACKAGES_RESOLVER_LIST_H
#define BRIM_PACKAGES_RESOLVER_LIST_H

#include <cstddef>
#include <cstring>

#include "packages/dependency_list.h"

// A read-only look at the provides recorded as satisfying one requirement
// (dependency.h): records of `stride` bytes, each starting with the provide's
// address. Where the records are the matches a resolution found for every
// requirement of one expression, each also holds its provide's owner's
// interned name `nameOffset` bytes in, and those whose name is `skippedName`
// (the requirer's own) are no answer and left out.
//
// Owns nothing; good until the requirement's resolvers change or its owner is
// resolved again.
class ResolverList {
public:
    ResolverList() {}
    ResolverList(const void* first, std::size_t count, std::size_t stride, std::size_t nameOffset = 0,
                 const char* skippedName = nullptr)
        : first_(static_cast<const char*>(first)), last_(first_ + count * stride), stride_(stride),
          nameOffset_(nameOffset), skippedName_(skippedName)
    {
    }

    // Keeps what it reads, so that it outlives the view it came from.
    class const_iterator : public DependencyIteratorTypes {
    public:
        const_iterator(const ResolverList& list, const char* at)
            : at_(at), last_(list.last_), stride_(list.stride_), nameOffset_(list.nameOffset_),
              skippedName_(list.skippedName_)
        {
            skip();
        }
        Dependency* operator*() const
        {
            Dependency* provide;
            std::memcpy(&provide, at_, sizeof provide);
            return provide;
        }
        const_iterator& operator++()
        {
            at_ += stride_;
            skip();
            return *this;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }
        bool operator!=(const const_iterator& other) const { return at_ != other.at_; }

    private:
        void skip()
        {
            if (!skippedName_)
                return;
            for (; at_ != last_; at_ += stride_) {
                const char* name;
                std::memcpy(&name, at_ + nameOffset_, sizeof name);
                if (name != skippedName_)
                    break;
            }
        }

        const char* at_;
        const char* last_;
        std::size_t stride_;
        std::size_t nameOffset_;
        const char* skippedName_;
    };

    const_iterator begin() const { return const_iterator(*this, first_); }
    const_iterator end() const { return const_iterator(*this, last_); }
    bool empty() const { return begin() == end(); }
    // The index-th resolver, or null past the last: a walk from the first
    // where some may be left out.
    Dependency* at(std::size_t index) const
    {
        if (!skippedName_) {
            if (index >= static_cast<std::size_t>(last_ - first_) / stride_)
                return nullptr;
            return *const_iterator(*this, first_ + index * stride_);
        }
        for (Dependency* resolver : *this)
            if (index-- == 0)
                return resolver;
        return nullptr;
    }

private:
    const char* first_ = nullptr;
    const char* last_ = nullptr;
    std::size_t stride_ = sizeof(Dependency*);
    std::size_t nameOffset_ = 0;
    const char* skippedName_ = nullptr;
};

#endif
