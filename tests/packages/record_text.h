#ifndef BRIM_TESTS_PACKAGES_RECORD_TEXT_H
#define BRIM_TESTS_PACKAGES_RECORD_TEXT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "packages/package.h"
#include "support/failure.h"

namespace test {

// The package's record as the writer writes it.
inline std::string dumped(const Package& p, const char* fileName = nullptr)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    p.dump(stream, fileName);
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// The package of a record text, which must read without failure.
inline std::unique_ptr<Package> readBack(const std::string& text)
{
    std::string copy = text;
    FILE* stream = fmemopen(&copy[0], copy.size(), "r");
    int lines = 0;
    std::unique_ptr<Package> p;
    const std::string failure = test::failureOf([&] { p.reset(Package::createFromCache(stream, lines)); });
    std::fclose(stream);
    EXPECT_EQ(failure, "no failure");
    return p;
}

} // namespace test

#endif
