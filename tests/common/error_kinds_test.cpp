#include <cerrno>

#include <gtest/gtest.h>

#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/private_file.h"

namespace {

// The codes as the operator's report reads them: class, report, state, support.
struct Codes {
    int eclass;
    int report;
    int state;
    int support;
};

Codes codesOf(const error& e)
{
    return {e.getClass(), e.getReportCode(), e.getState(), e.getSupport()};
}

void expectCodes(const error& e, const Codes& want, const char* what)
{
    const Codes got = codesOf(e);
    EXPECT_EQ(got.eclass, want.eclass) << what;
    EXPECT_EQ(got.report, want.report) << what;
    EXPECT_EQ(got.state, want.state) << what;
    EXPECT_EQ(got.support, want.support) << what;
}

TEST(ErrorKindsTest, EachKindCarriesItsCodes)
{
    // Written as plain numbers: class 1 repository, 2 user, 3 internal, 4 system;
    // report 1 none, 2 again; state 1 stable, 2 unsure; support 1 none, 2 maybe, 3 need.
    const struct {
        const char* name;
        ErrorKind kind;
        Codes codes;
    } cases[] = {
        {"user", errkind::user, {2, 1, 1, 2}},
        {"system", errkind::system, {4, 1, 1, 2}},
        {"system_retry", errkind::system_retry, {4, 2, 1, 2}},
        {"unavailable", errkind::unavailable, {4, 2, 1, 1}},
        {"command_failed", errkind::command_failed, {4, 2, 2, 2}},
        {"spawn_failed", errkind::spawn_failed, {4, 1, 0, 2}},
        {"internal", errkind::internal, {3, 1, 1, 3}},
        {"inconsistent", errkind::inconsistent, {3, 1, 1, 2}},
        {"broken_data", errkind::broken_data, {1, 1, 1, 3}},
        {"repository", errkind::repository, {1, 1, 1, 2}},
        {"unclassified", errkind::unclassified, {0, 1, 1, 2}},
    };
    for (const auto& c : cases) {
        expectCodes(error(c.kind), c.codes, c.name);

        // A passing error takes only the codes it has not set yet.
        error bare;
        bare.nextPart(c.kind) << "outer";
        expectCodes(bare, c.codes, c.name);
        error inner(error::e_packages, error::r_again, error::s_broken, error::su_none);
        inner.nextPart(c.kind) << "outer";
        expectCodes(inner, {6, 2, 3, 1}, c.name);
        EXPECT_EQ(inner.getText(), "outer\n\n") << c.name;
    }
}

TEST(ErrorKindsTest, InternalErrorHasTheInternalKind)
{
    expectCodes(internalError(__FILE__, __LINE__), {3, 1, 1, 3}, "internalError");
}

TEST(ErrorKindsTest, FileErrorsNameTheStepThePathAndTheReason)
{
    const struct {
        bool writing;
        FileStep step;
        const char* id;
    } cases[] = {
        {false, FileStep::open, "err_fileread1"},
        {false, FileStep::use, "err_fileread2"},
        {true, FileStep::open, "err_filewrite1"},
        {true, FileStep::use, "err_filewrite2"},
    };
    for (const auto& c : cases) {
        const error plain = c.writing ? fileWriteError(c.step, "/x/y", ENOSPC) : fileReadError(c.step, "/x/y", ENOSPC);
        EXPECT_EQ(plain.getText(), formatMessage(c.id, "/x/y", systemErrorText(ENOSPC)) + "\n") << c.id;
        expectCodes(plain, {4, 1, 1, 2}, c.id);

        const error again = c.writing ? fileWriteError(c.step, "/x/y", EIO, errkind::system_retry)
                                      : fileReadError(c.step, "/x/y", EIO, errkind::system_retry);
        EXPECT_EQ(again.getText(), formatMessage(c.id, "/x/y", systemErrorText(EIO)) + "\n") << c.id;
        expectCodes(again, {4, 2, 1, 2}, c.id);
    }
}

} // namespace
