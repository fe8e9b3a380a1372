#ifndef BRIM_COMPONENTS_PATCH_LIST_LOADER_H
#define BRIM_COMPONENTS_PATCH_LIST_LOADER_H

class Build;

// The face of the micro-update manager that the build loader uses while it loads
// a build; the micro-updates (a folder above) implement it. Not owned by the loader.
class PatchListLoader {
public:
    virtual ~PatchListLoader() {}
    // Reads the patch lists that the build names.
    virtual void loadPatchLists(const Build& build) = 0;
};

#endif
