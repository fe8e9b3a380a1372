#ifndef BRIM_RUN_RELEASE_SELECTIONS_H
#define BRIM_RUN_RELEASE_SELECTIONS_H

class BuildManager;

// Selects in `catalogue` the releases the options ask for, in their order:
// the latest release of a product, its installed release, or a named one.
// The catalogue's releases must have been checked for fitness.
//
// Errors: err_rel_nocurrent (user) when the installed release of a product
// that is not installed is asked for; the catalogue's own errors for an
// unknown product or release, unchanged; internal errors for a null catalogue
// and an unknown kind of selection. Selections made before an error stay.
void applyReleaseSelections(BuildManager* catalogue);

#endif
