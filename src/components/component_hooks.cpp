#include "components/component_actions.h"

namespace componenthooks {

UpwardHook<std::unique_ptr<ComponentActions>()>& makeComponentActions()
{
    static UpwardHook<std::unique_ptr<ComponentActions>()> hook(
        [] { return std::unique_ptr<ComponentActions>(); });
    return hook;
}

UpwardHook<void(bool allowed)>& allowFeedback()
{
    static UpwardHook<void(bool)> hook([](bool) {});
    return hook;
}

} // namespace componenthooks
