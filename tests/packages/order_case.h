#ifndef BRIM_TESTS_PACKAGES_ORDER_CASE_H
#define BRIM_TESTS_PACKAGES_ORDER_CASE_H

namespace test {

// The sign of a comparison result: -1, 0 or 1.
inline int sign(int n) { return (n > 0) - (n < 0); }

// Two versions and the sign of comparing the first with the second.
struct OrderCase {
    const char* version;
    const char* other;
    int expected;
};

} // namespace test

#endif
