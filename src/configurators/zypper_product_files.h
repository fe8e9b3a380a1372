#ifndef BRIM_CONFIGURATORS_ZYPPER_PRODUCT_FILES_H
#define BRIM_CONFIGURATORS_ZYPPER_PRODUCT_FILES_H

#include <string>
#include <vector>

// How a run knows the zypper files a run of the product wrote (its own
// repository files, its credentials files), also those of a run that was
// killed before its restore: by marks written into them, never by comparing
// the URL with what this run would write. Plain functions; never fail.

// The line the run writes first into each repository and credentials file of
// its own; zypper reads it as a comment. Matched whole: never reword it.
extern const char* const zypperProductMark;

// The aliases of the sections of a repository file's `content` that are the
// product's: every one of a file holding the mark line; else those whose
// baseurl names a credentials file of the product ("credentials=brimcore-…"),
// as earlier installers wrote them without the mark too. Empty for an
// operator's file.
std::vector<std::string> productsAliases(const std::string& content);

// The aliases of every section of a repository file's `content`.
std::vector<std::string> repoFileAliases(const std::string& content);

// Whether `entry`, a name in zypper's credentials directory, is a credentials
// file of the product or the temporary of a write of one cut short.
bool productsCredentialsEntry(const std::string& entry);

// The name whose whole-file replacement leaves a temporary named `entry`, or
// "" when `entry` is no such temporary.
std::string replacedNameOf(const std::string& entry);

#endif
