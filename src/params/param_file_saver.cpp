#include "params/param_file_saver.h"

#include <ostream>

#include "common/log.h"
#include "common/quoting.h"
#include "components/qm_component.h"
#include "params/param_types.h"
#include "params/setting_id.h"

void ParamManager::ParamFileSaver::visit(const param_ptr& param)
{
    if (dynamic_cast<const ParamStatic*>(param.get()) || dynamic_cast<const ParamHidden*>(param.get()))
        return;
    // Secure and detectable answers are asked again, never kept on disk.
    if (param->unset || param->behaviour != Param::regular)
        return;
    if (!isSettingId(param->id)) {
        LogRecord(0) << "ERROR: ParamManager: param " + quoteC(param->id) + " has an id that cannot be saved"
                     << std::endl;
        return;
    }
    const std::string productId = param->getComponents().front()->getProductId();
    if (productId.empty()) {
        LogRecord(0) << "ERROR: ParamManager: param " << param->id << " without product ID" << std::endl;
        return;
    }
    // The header runs to the first ']' and to the end of its line.
    for (char c : productId)
        if (c == ']' || static_cast<unsigned char>(c) < 0x20) {
            LogRecord(0) << "ERROR: ParamManager: param " << param->id << " of product " + quoteC(productId)
                         << " cannot be saved under that product id" << std::endl;
            return;
        }
    byProduct[productId].push_back(param);
}

std::map<std::string, std::string> ParamManager::ParamFileSaver::sections() const
{
    if (byProduct.empty())
        LogRecord(3) << "ParamManager::ParamFileSaver::~ParamFileSaver: nothing to dump" << std::endl;
    std::map<std::string, std::string> result;
    for (const auto& product : byProduct) {
        std::string& text = result[product.first];
        text = "[" + product.first + "]\n";
        for (const param_ptr& param : product.second)
            text += param->id + "=" + quoteC(param->value) + "\n";
        text += "\n\n\n";
    }
    return result;
}
