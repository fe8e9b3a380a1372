#ifndef BRIM_PARAMS_PARAM_FILE_SAVER_H
#define BRIM_PARAMS_PARAM_FILE_SAVER_H

#include <map>
#include <string>

#include "params/param_manager.h"

// Collects, during a walk, the answers that go into the answers file, by
// product id. Writing is left to the caller (the file may be refused), so
// the visitor itself never fails after the walk.
class ParamManager::ParamFileSaver : public ParamManager::Visitor {
public:
    // Takes an answer of its own that is neither display-only nor hidden nor
    // secure nor detectable; one whose owner has no product id, or whose id
    // cannot be written unquoted, is logged and left out.
    void visit(const param_ptr& param) override;

    // Product id to its section: "[id]", one id="value" line per answer in
    // walk order, three empty lines. Values are quoteC-written, which the
    // reader of the saved settings undoes byte for byte.
    std::map<std::string, std::string> sections() const;

    std::map<std::string, params_t> byProduct;
};

#endif
