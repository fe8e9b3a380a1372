#ifndef BRIM_RESOLVER_COPY_ON_WRITE_H
#define BRIM_RESOLVER_COPY_ON_WRITE_H

#include <memory>
#include <utility>

// A value that copies of its holder share until one of them changes it: a
// copy costs a reference count, and the first change made through a shared
// holder gives that holder a private value. What others read stays as it was.
//
// References taken from a holder stay valid while any holder still shares
// that value. Not thread-safe: the holders must live in one thread.
template <class T>
class CopyOnWrite {
public:
    template <class... Args>
    explicit CopyOnWrite(Args&&... args) : value(std::make_shared<T>(std::forward<Args>(args)...))
    {
    }

    const T& get() const { return *value; }
    // The value as it is now, for a reader that outlives this holder's
    // changes: they give the holder a value of its own.
    std::shared_ptr<const T> share() const { return value; }

    // The value, made private first when shared.
    T& edit()
    {
        if (value.use_count() > 1)
            value = std::make_shared<T>(*value);
        return *value;
    }

    // For a rebuild that drops the contents anyway: when shared, a new value
    // made from `args` instead of a copy; otherwise the present one.
    template <class... Args>
    T& renew(Args&&... args)
    {
        if (value.use_count() > 1)
            value = std::make_shared<T>(std::forward<Args>(args)...);
        return *value;
    }

private:
    std::shared_ptr<T> value;
};

#endif
