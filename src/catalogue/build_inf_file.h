#ifndef BRIM_CATALOGUE_BUILD_INF_FILE_H
#define BRIM_CATALOGUE_BUILD_INF_FILE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "packages/package.h"

// One parsed build descriptor, only read once it is complete.
class BuildInfFile {
public:
    typedef std::map<std::string, std::string> options_t;

    // An empty descriptor: every text, list and map empty, every flag false.
    BuildInfFile() : _repodata(false), _send_feedback(false), _uninstall_support(false) {}
    // Reads the descriptor at `path`; `displayName` is how messages name it.
    // Failures raise `error` (or the XML layer's tinybind::err); no partly
    // read descriptor exists then.
    BuildInfFile(const std::string& path, const std::string& displayName);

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

    std::vector<std::string> _preferred_packages;
    std::vector<std::string> _force_remove_packages;
    std::vector<std::string> _removable_packages;
    // Directory path to kilobytes.
    std::map<std::string, std::int64_t> _diskspace;
};

#endif
