#ifndef BRIM_PARAMS_PARAM_LOADER_H
#define BRIM_PARAMS_PARAM_LOADER_H

#include "params/param_manager.h"

// Applies answers (per product id, then per parameter id) to the parameters it
// visits. An answer is looked up under the product of the parameter's first
// owner; display-only and hidden parameters, and read-only ones, are left as
// they are. A refused answer throws the user error `err_param_invalid`, whose
// text and the log show secret answers masked.
//
// With `countRefused` (the web settings form, which sends every value of the
// page at once) a refused answer is counted instead and the walk goes on, so
// the page can mark every refused value; since the form's answers never carry
// a secret, an empty answer to a secret setting keeps its value, or takes its
// default when it has none (with neither, the empty answer is judged as usual).
//
// Does not own the answer table, which must outlive the walk. One thread at a time.
class ParamManager::ParamLoader : public ParamManager::Visitor {
public:
    enum Mode { throwAtFirst, countRefused };

    explicit ParamLoader(const answers_t& optionValues, Mode mode = throwAtFirst);
    ~ParamLoader() override;

    void visit(const param_ptr& param) override;

    // Answers refused so far (counting mode only).
    int refusedCount() const { return refused; }

private:
    const answers_t* optionValues;
    Mode mode;
    int refused;
};

#endif
