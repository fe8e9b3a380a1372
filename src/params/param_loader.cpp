#include "params/param_loader.h"

#include <ostream>

#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "components/qm_component.h"
#include "params/param_types.h"
#include "params/secret_value.h"

ParamManager::ParamLoader::ParamLoader(const answers_t& optionValues_, Mode mode_)
    : optionValues(&optionValues_), mode(mode_), refused(0)
{
}

ParamManager::ParamLoader::~ParamLoader() {}

void ParamManager::ParamLoader::visit(const param_ptr& param)
{
    LogRecord(3) << "ParamManager::ParamLoader::visit: entry" << std::endl;
    if (dynamic_cast<const ParamStatic*>(param.get()) || dynamic_cast<const ParamHidden*>(param.get()))
        return;

    const checked_pointer<const QmComponent> owner(param->getComponents().front());
    const std::string productId = owner->getProductId();
    if (productId.empty())
        throw internalError("ParamManager", 450);

    const auto product = optionValues->find(productId);
    if (product == optionValues->end())
        return;
    const auto found = product->second.find(param->id);
    if (found == product->second.end())
        return;
    std::string answer = found->second;
    if (mode == countRefused && answer.empty() && holdsSecret(*param)) {
        if (param->Param::hasValue())
            return;
        if (param->hasDefault)
            answer = param->getDefault();
    }
    const std::string shown = shownAnswer(*param, answer);

    if (param->is_readonly()) {
        LogRecord(2) << "DEBUG: ParamLoader: skip of set read-only option: [" + productId + "][" + param->id + "]=" + shown
                     << std::endl;
        return;
    }
    LogRecord(2) << "DEBUG: ParamLoader: set component from option: [" + productId + "][" + param->id + "]=" + shown
                 << std::endl;
    if (param->setValue(answer))
        return;

    const std::string reason = param->getErrorText();
    LogRecord(3) << "DEBUG: ParamLoader: Set param error: " + reason << std::endl;
    if (mode == countRefused) {
        ++refused;
        return;
    }
    error e(error::e_user, error::r_none, error::s_stable, error::su_none);
    e << formatMessage("err_param_invalid", param->id, shown) << " : " << reason;
    throw e;
}
