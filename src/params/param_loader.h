#ifndef BRIM_PARAMS_PARAM_LOADER_H
#define BRIM_PARAMS_PARAM_LOADER_H

#include "params/param_manager.h"

// Applies answers (per product id, then per parameter id) to the parameters it
// visits. An answer is looked up under the product of the parameter's first
// owner; display-only and hidden parameters, and read-only ones, are left as
// they are. A refused answer throws the user error `err_param_invalid`, whose
// text and the log show secret answers masked.
//
// Does not own the answer table, which must outlive the walk. One thread at a time.
class ParamManager::ParamLoader : public ParamManager::Visitor {
public:
    explicit ParamLoader(const answers_t& optionValues);
    ~ParamLoader() override;

    void visit(const param_ptr& param) override;

private:
    const answers_t* optionValues;
};

#endif
