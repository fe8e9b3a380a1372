#ifndef BRIM_PARAMS_PARAM_FILE_EXPORT_H
#define BRIM_PARAMS_PARAM_FILE_EXPORT_H

#include <sstream>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "params/param_manager.h"

// Gathers, during a walk, one export file per product: id="value" lines of
// every answer of its parameters, secure and hidden ones included. The files
// are written by write() after the walk, each whole (a temporary renamed into
// place, mode 0600). An absolute name stands as it is; a relative one counts
// from `place`, the directory the run works in.
class ParamManager::ParamFileExport : public ParamManager::Visitor {
public:
    // One product's file; its lines are kept in memory until write().
    class file_t {
    public:
        file_t(const std::string& key, const std::string& name);
        ~file_t();
        file_t(const file_t&) = delete;
        file_t& operator=(const file_t&) = delete;

        std::string key;
        std::string name;
        std::ostringstream out;
    };

    // `place` must be an absolute path (as getcwd gives it).
    explicit ParamFileExport(const std::string& place);

    // Adds the parameter's line to the file of each distinct product among its
    // owners; a null owner is the internal error of checked_pointer.
    void visit(const param_ptr& param) override;
    std::vector<std::string> getFileNames() const;
    // Writes every file. A name that is empty or holds "..", and one that ends
    // at a symbolic link or anything else but a regular file, is refused with a
    // level-0 error line (its lines are dropped); the directories on the way
    // are taken as they stand, links included. Returns the files written.
    std::vector<ParamManager::ExportedFile> write() const;

    std::vector<boost::shared_ptr<file_t> > files;
    std::string place;
};

// Where the export file `name` goes: its absolute `directory` (a relative name
// counts from `place`) and its last component `entry`; false with `why` for a
// name that is empty, holds "..", or names no file ("/", "a/").
bool exportFilePlace(const std::string& place, const std::string& name, std::string& directory, std::string& entry,
                     std::string& why);

// Removes each file that is still the one written (a regular file with the
// same device, inode, change time and size); anything else at its path, also our
// file changed since, is left alone. Never throws.
void removeExportedFiles(const std::vector<ParamManager::ExportedFile>& files);

#endif
