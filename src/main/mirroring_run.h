#ifndef BRIM_MAIN_MIRRORING_RUN_H
#define BRIM_MAIN_MIRRORING_RUN_H

// Working mode 3: copies the catalogue and the chosen builds with their package
// trees from the update source (--source) into the target directory
// (--target), as named by the options' mirror list. A local source is refused
// (err_mirr_src) before anything is fetched; download, descriptor and selection
// errors pass on unchanged. Reads Options::instance; runs on the main thread.
void runMirroring();

#endif
