#ifndef BRIM_CATALOGUE_DESCRIPTOR_SCOPE_H
#define BRIM_CATALOGUE_DESCRIPTOR_SCOPE_H

#include <string>

#include "catalogue/build_manager.h"

// Holds a descriptor's local path in the manager's _descriptor while it is
// read, so that release and build errors name it; empties it again on every
// way out.
class DescriptorScope {
public:
    DescriptorScope(BuildManager& manager, const std::string& path) : manager_(manager)
    {
        manager_._descriptor = path;
    }
    ~DescriptorScope() { manager_._descriptor.clear(); }

private:
    DescriptorScope(const DescriptorScope&) = delete;
    DescriptorScope& operator=(const DescriptorScope&) = delete;
    BuildManager& manager_;
};

#endif
