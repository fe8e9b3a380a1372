#ifndef BRIM_PARAMS_ANSWERS_FILE_H
#define BRIM_PARAMS_ANSWERS_FILE_H

#include <map>
#include <set>
#include <string>

class ParamManager;

// The answers file: home + "/.quillmate/options.ini", in a folder of mode 0700,
// the file of mode 0600.

// The sections of `oldContent` whose product is not in `touched`, kept byte
// for byte (a product's several sections in file order, joined), by product
// id. Lines before the first header are dropped, and so is everything from a
// header line without its closing ']' on. A kept text always ends with a line
// feed.
std::map<std::string, std::string> keptSections(const std::string& oldContent, const std::set<std::string>& touched);

// The new file: the kept sections and the `fresh` ones, in byte order of the
// product id; a touched product's old sections are gone even when it has no
// fresh one.
std::string mergeAnswers(const std::string& oldContent, const std::set<std::string>& touched,
                         const std::map<std::string, std::string>& fresh);

// Writes the answers of `manager`'s relevant parameters into the answers file
// under `home`, keeping the sections of products none of its parameters
// belongs to. Writes nothing unless `loaded` (the file was read whole at
// start, or was absent) and nothing when the folder or file is not the
// user's own. Through a temporary file and a rename. A folder that cannot be
// created throws `error` (err_mkdir); every other failure is logged at level
// 0 and leaves the old file. Sets and restores the umask: not for threads.
void saveAnswers(ParamManager& manager, const std::string& home, bool loaded);

#endif
