#ifndef BRIM_CATALOGUE_BUILD_INF_FILE_H
#define BRIM_CATALOGUE_BUILD_INF_FILE_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "packages/package.h"

class TiXmlElement;

// One parsed build descriptor, only read once it is complete; afterwards nothing
// changes it, so it is shared freely (by the builds that loaded it and by the
// readers of the component tree) on the thread that drives the run.
//
// Ownership: the record owns its texts, lists and maps. The packages it lists
// (updates, thirdparty, and each component's packages and bootstrap packages)
// are NOT released with it: whoever takes the record hands them to a package
// source, and the repository owns them from then on. Copies of XML elements
// kept by components are shared and live as long as any holder.
class BuildInfFile {
public:
    typedef std::map<std::string, std::string> options_t;

    // A group of components; a radio group makes its components alternatives.
    struct group_t {
        group_t() : radio(false), switch_rules(false) {}

        std::string name;
        std::string description;
        bool radio;
        // The last component marked default="true"; empty when none is.
        std::string default_choice;
        std::vector<std::string> components;
        std::vector<group_t> groups;
        bool switch_rules;
        // (from, to) pairs of the permitted switches between choices.
        std::vector<std::pair<std::string, std::string> > allow;
    };

    // A predefined set of components; `components` is never empty.
    struct insttype_t {
        std::string name;
        std::string description;
        std::vector<std::string> components;
    };

    // Names that show a component is installed: all of `positive` present and
    // none of `negative`. At least one of the lists is not empty.
    struct keyset_t {
        std::vector<std::string> positive;
        std::vector<std::string> negative;
    };

    // A script the component examination runs; `location` is left empty here.
    struct examine_t {
        std::string scope;
        std::string name;
        std::string script;
        std::string launcher;
        std::string options;
        std::string location;
    };

    // One component. An "include" of another descriptor stands in the list as
    // a record named includeComponentName whose description is the included
    // descriptor's name.
    struct component_t {
        component_t() : legacy(false), component_1(false), uninstall_support(false) {}

        std::string name;
        std::string description;
        std::string environment;
        std::vector<std::string> requires;
        std::vector<std::string> hardwired_with;
        std::vector<keyset_t> keypackages;
        std::vector<std::string> expackages;
        std::vector<std::string> rmpackages;
        std::vector<std::string> jormtemplates;
        bool legacy;
        bool component_1;
        // Filled by no element; the component tree builder copies it along.
        std::map<std::string, std::string> template_map;
        std::map<std::string, options_t> ports_options;
        cpkgs_t bootstrap_packages;
        // Deep copy of the "bootstrapper" element, or null.
        boost::shared_ptr<TiXmlElement> bootstrapper;
        cpkgs_t packages;
        std::vector<examine_t> examine;
        // Deep copy of the last package's "settings" element, or null.
        boost::shared_ptr<TiXmlElement> settings;
        bool uninstall_support;
    };

    static const char* const includeComponentName;

    // An empty descriptor: every text, list and map empty, every flag false.
    BuildInfFile() : _repodata(false), _send_feedback(false), _uninstall_support(false) {}
    // Reads the descriptor at `path`; `displayName` is how messages name it.
    // Failures raise `error` (or the XML layer's tinybind::err); no partly
    // read descriptor exists then, and the packages made so far are freed.
    // May also end with the self-upgrade request of the installer check hook.
    BuildInfFile(const std::string& path, const std::string& displayName);

    std::vector<group_t> _groups;
    std::vector<insttype_t> _insttypes;
    // The name by which messages refer to the descriptor.
    std::string _display_name;

    std::string _product_id;
    std::vector<std::vector<std::string> > _keypackages;
    std::vector<std::string> _upgrade_codes;
    std::vector<std::string> _product_codes;
    std::string _release_id;
    std::string _release_name;
    std::string _release_version;
    std::string _upgrade_allowed_from;
    std::string _parameters_file;

    std::string _os_name;
    std::string _os_vendor;
    std::string _os_version;
    std::string _os_release_name;
    std::string _os_arch;
    std::string _environment;
    std::string _jorm_template_prefix;
    std::string _jorm_template_suffix;
    std::string _apt_repository;
    std::string _apt_source;
    bool _repodata;
    std::string _deprecated;
    std::string _yum_source;
    std::string _yum_minimal_version;
    bool _send_feedback;
    bool _uninstall_support;

    std::string _build_dir;
    std::string _headers_file;
    std::string _updates_dir;
    std::string _updates_headers_file;
    std::string _thirdparty_dir;
    std::string _thirdparty_headers_file;

    cpkgs_t _update_packages;
    cpkgs_t _thirdparty_packages;

    std::string _ports_date;
    std::vector<std::string> _ports_archives;
    std::map<std::string, options_t> _update_port_options;

    std::vector<boost::shared_ptr<component_t> > _components;

    std::vector<std::string> _preferred_packages;
    std::vector<std::string> _force_remove_packages;
    std::vector<std::string> _removable_packages;
    // Directory path to kilobytes.
    std::map<std::string, std::int64_t> _diskspace;
};

#endif
