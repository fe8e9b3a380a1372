#ifndef BRIM_TESTS_COMMON_FILEOPS_CHECKS_H
#define BRIM_TESTS_COMMON_FILEOPS_CHECKS_H

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "common/error.h"

namespace test {

inline mode_t currentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The codes every file-operation failure carries, but for the report code.
inline void expectFileErrorCodes(const error& e, int report)
{
    EXPECT_EQ(e.getClass(), error::e_system);
    EXPECT_EQ(e.getReportCode(), report);
    EXPECT_EQ(e.getState(), error::s_stable);
    EXPECT_EQ(e.getSupport(), error::su_maybe);
}

} // namespace test

#endif
