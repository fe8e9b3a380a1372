#ifndef BRIM_COMMON_CHECKED_POINTER_H
#define BRIM_COMMON_CHECKED_POINTER_H

#include "common/error.h"

// Pointers between the large run-time objects of a run. They are filled in at
// different moments, so a use through a null pointer throws the internal error
// instead of crashing. The line numbers name which check failed.
namespace checked_pointer_detail {

enum { arrowLine = 19, derefLine = 46, ownedLine = 106 };

inline error nullUse(int line)
{
    error e(error::e_internal, error::r_none, 0, error::su_need);
    e << "Try of use NULL pointer: " << "../common/checked_pointer" << ':' << line;
    return e;
}

} // namespace checked_pointer_detail

// Refers to an object it does not own.
template <class T>
class checked_pointer {
public:
    checked_pointer(T* p = nullptr) : p_(p) {}

    T* operator->() const
    {
        if (!p_)
            throw checked_pointer_detail::nullUse(checked_pointer_detail::arrowLine);
        return p_;
    }
    T& operator*() const
    {
        if (!p_)
            throw checked_pointer_detail::nullUse(checked_pointer_detail::derefLine);
        return *p_;
    }
    T* get() const { return p_; }

private:
    T* p_;
};

// Owns its object: deletes it when reset or destroyed. Not copyable.
template <class T>
class checked_auto_pointer {
public:
    explicit checked_auto_pointer(T* p = nullptr) : p_(p) {}
    ~checked_auto_pointer() { delete p_; }

    void reset(T* p = nullptr)
    {
        T* old = p_;
        p_ = p;
        delete old;
    }
    T* operator->() const { return &**this; }
    T& operator*() const
    {
        if (!p_)
            throw checked_pointer_detail::nullUse(checked_pointer_detail::ownedLine);
        return *p_;
    }
    T* get() const { return p_; }

private:
    checked_auto_pointer(const checked_auto_pointer&) = delete;
    checked_auto_pointer& operator=(const checked_auto_pointer&) = delete;

    T* p_;
};

#endif
