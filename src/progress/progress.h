#ifndef BRIM_PROGRESS_PROGRESS_H
#define BRIM_PROGRESS_PROGRESS_H

#include <cstdint>
#include <string>

// How far a run has got, written straight into the shared progress record for the
// status server and status queries. Stateless: make one wherever it is needed.
// Reporting progress must never break the run, so nothing here throws: a failure
// is logged and the report is lost.
class Progress {
public:
    Progress() {}

    // Opens stage `number` (0 init, 1 prep, 2 resolv, 3 download, 4 inst) of `steps`
    // steps; clears the step and the finished and failed flags.
    void stage(uint32_t number, uint32_t steps) noexcept;
    void step(const std::string& id, const std::string& text) noexcept;
    void finish() noexcept;
    void fail(const std::string& text) noexcept;

    // The cookie status clients must present; empty lets any request in. Throws
    // when the record cannot be reached.
    static void setCookie(const std::string& cookie);
};

#endif
