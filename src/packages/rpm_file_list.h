#ifndef BRIM_PACKAGES_RPM_FILE_LIST_H
#define BRIM_PACKAGES_RPM_FILE_LIST_H

#include <rpm/header.h>

class Package;

// Adds one file capability to the provides for every entry of the header's file
// list, in the header's order: directories, links and devices too. A link
// carries its target, any other entry its digest text (maybe empty).
void readFileList(Header header, Package& package);

#endif
