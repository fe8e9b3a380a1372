#ifndef BRIM_TESTS_SUPPORT_FAILURE_H
#define BRIM_TESTS_SUPPORT_FAILURE_H

#include <functional>
#include <string>

#include "common/error.h"

namespace test {

// The text of the `error` that `action` throws ("no failure" when none), and
// optionally the error itself.
inline std::string failureOf(const std::function<void()>& action, error* out = nullptr)
{
    try {
        action();
    } catch (const error& e) {
        if (out)
            *out = e;
        return e.getText();
    }
    return "no failure";
}

} // namespace test

#endif
