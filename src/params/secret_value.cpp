#include "params/secret_value.h"

#include "common/secret_mask.h"
#include "params/param.h"

bool holdsSecret(const Param& param)
{
    return param.behaviour == Param::secure || param.getType() == "password";
}

std::string shownAnswer(const Param& param, const std::string& answer)
{
    if (answer.empty())
        return answer;
    if (holdsSecret(param))
        return maskedSecret;
    return maskSetting(param.id, answer);
}
