#ifndef BRIM_CONFIGURATORS_ZYPPER_OWN_REPO_FILE_H
#define BRIM_CONFIGURATORS_ZYPPER_OWN_REPO_FILE_H

#include <string>

// The repository file of an alias written by the run itself instead of
// "zypper addrepo", for a zypper that takes a login only from the URL
// (configurators/zypper_login_path.h): the login then stands in this file
// alone, which only root may read, and on no command line.

// The product's mark line (configurators/zypper_product_files.h), then the
// keys "zypper addrepo -t rpm-md URL ALIAS" writes: the alias's section,
// its name, enabled, no autorefresh, the URL and the type (zypper 1.14 leaves
// out a name equal to the alias and the type; both are read when given). The
// alias and URL must hold no line break (the configurator refuses those).
std::string zypperRepoFileText(const std::string& alias, const std::string& url);

// Writes "<reposDir>/<alias>.repo" ('/' in the alias as '_', as zypper names
// it) whole, mode 0600 and the running user's (root's), in place of whatever
// entry stood there (a link is replaced, not followed); raises
// err_filewrite1/2 naming the path. Thread-compatible.
void writeZypperRepoFile(const std::string& reposDir, const std::string& alias, const std::string& url);

#endif
