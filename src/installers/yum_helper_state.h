#ifndef BRIM_INSTALLERS_YUM_HELPER_STATE_H
#define BRIM_INSTALLERS_YUM_HELPER_STATE_H

#include <set>
#include <string>

// What the yum back end asks of the yum configurator that made it; the
// configurator (a folder above) implements it.
class YumHelperState {
public:
    virtual ~YumHelperState() {}
    // Where the configurator wrote the helper script.
    virtual std::string yumHelperPath() const = 0;
    // The ids of the product repositories the configurator wrote, disabled;
    // every helper run enables them by name.
    virtual const std::set<std::string>& yumRepoIds() const = 0;
};

#endif
