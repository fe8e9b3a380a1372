#ifndef BRIM_PARAMS_PARAM_MANAGER_H
#define BRIM_PARAMS_PARAM_MANAGER_H

#include <map>
#include <string>
#include <ctime>
#include <sys/types.h>
#include <vector>

#include "components/component_settings_loader.h"
#include "params/param.h"

// Every parameter of the run, reached only through its walk. Owns the
// top-level parameters (shared); the last manager constructed is the
// process-wide `instance` that defaults are substituted through.
//
// No locks: used by one thread at a time. Errors are `error`; the destructor
// saves the answers file and removes the export files, and lets no error out.
class ParamManager : public ComponentSettingsLoader {
public:
    // Walks the parameters. Visitors whose work can fail do it in an explicit
    // call after the walk.
    class Visitor {
    public:
        virtual ~Visitor() {}
        virtual void begin() {}
        virtual void visit(const param_ptr& param) = 0;
        virtual void enterSubParams(const param_ptr&) {}
        virtual void enterBranch(const param_ptr&, const std::string&) {}
        virtual void leaveBranch(const param_ptr&, const std::string&) {}
        virtual void leaveSubParams(const param_ptr&) {}
        virtual void end() {}
    };

    // Answers per product id, then per parameter id.
    typedef std::map<std::string, std::map<std::string, std::string> > answers_t;

    class ParamLoader;
    class ParamFileSaver;
    class ParamFileExport;

    ParamManager();
    ~ParamManager() override;
    ParamManager(const ParamManager&) = delete;
    ParamManager& operator=(const ParamManager&) = delete;

    // Creation from a component's "settings" element; a malformed element
    // throws, keeping what was created before.
    void createParams(QmComponent* component, const TiXmlElement& settings) override;
    void create(QmComponent* component, const TiXmlElement& element, const param_ptr& parent,
                const std::string& branch);
    param_ptr createSetting(QmComponent* component, const TiXmlElement& setting);
    static std::string get_localized_text_from_subnode(const TiXmlElement& element, const std::string& child);

    void prepareLoad();
    // Applies the saved and command-line answers of the options object.
    void load();
    // From `marker` on (null: from the start); with `relevantOnly`, parameters
    // this run will not ask are skipped whole.
    void accept(Visitor& visitor, const param_ptr& marker, bool relevantOnly);
    int countComponentsWithParams();
    int countComponentsWithAllParamsSet();

    // One file written by exportToFiles: where it went and which file it was
    // (an inode number may be given to a new file once ours is gone, so the
    // change time and size are kept too).
    struct ExportedFile {
        std::string path;
        dev_t device;
        ino_t inode;
        struct timespec changed;
        off_t size;
    };

    // Writes one file per product, named by its build (a relative name counts
    // from the current directory; an empty name or one with ".." is refused);
    // removed by the destructor while they are still the files written.
    void exportToFiles();
    // Writes the answers file.
    void save();
    // Expands the built-in variables, then references to top-level parameter ids.
    void substitute(std::string& text);

    static ParamManager* instance;

    params_t params;
    std::vector<std::string> exportedFiles;
    std::vector<ExportedFile> exportedIdentities;
};

#endif
