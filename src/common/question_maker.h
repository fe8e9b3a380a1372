#ifndef BRIM_COMMON_QUESTION_MAKER_H
#define BRIM_COMMON_QUESTION_MAKER_H

#include <memory>
#include <string>

#include "common/dialog.h"

// The part of the wizard's dialog factory that folders below the front ends may
// use (a configurator asking for a yes or no). The console's dialog factory
// derives from it; batch and web runs hand none, and the asker must then decide
// without asking. The maker is not owned by its users; each dialog it makes is
// owned by the caller.
class QuestionMaker {
public:
    virtual ~QuestionMaker() {}
    // A message the operator acknowledges.
    virtual std::unique_ptr<Dialog> makeMessage(const std::string& text) = 0;
    // A yes/no question that takes only the full word for yes.
    virtual std::unique_ptr<Dialog> makeStrongYesNo(const std::string& question) = 0;
};

#endif
