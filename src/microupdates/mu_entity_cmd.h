#ifndef BRIM_MICROUPDATES_MU_ENTITY_CMD_H
#define BRIM_MICROUPDATES_MU_ENTITY_CMD_H

#include <string>

#include "microupdates/mu_entity.h"

// A patch item that runs one shell command line ("/bin/sh -c", C locale, empty
// input; its output echoed to our standard error). It is applied only when the
// command exits with status 0 within the time limit; a command still running
// then is killed and the item fails. A stop request of the operator does not
// end it. One the run record holds as done (it ended with 0 in a run cut
// short) counts as applied and is not run again. Throws `error` only when the
// command cannot be started. One thread.
class MUEntityCmd : public MUEntity {
public:
    static const int defaultTimeLimitMs = 10 * 60 * 1000;

    explicit MUEntityCmd(const std::string& command, int timeLimitMs = defaultTimeLimitMs);

    void prepare() override;
    void apply() override;

    const std::string& command() const { return command_; }
    // The product and the run record's step that name this command
    // (microupdates/mu_command_record.h); unset, the record is not asked.
    void recordAs(const std::string& productId, const std::string& step);

private:
    std::string command_;
    int timeLimitMs_;
    std::string productId_;
    std::string recordStep_;
};

#endif
