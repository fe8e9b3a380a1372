#ifndef BRIM_CONFIGURATORS_PORTS_LOGIN_ENVIRONMENT_H
#define BRIM_CONFIGURATORS_PORTS_LOGIN_ENVIRONMENT_H

#include <string>
#include <vector>

// The fetch library's login variables of a ports run (ports_site_login.h) in
// the installer's own environment, which the run's tools inherit, for as long
// as the run's configuration stands; then each is put back as it was.
//
// Changes the process environment: use it from the thread that drives the run,
// as every other environment change of the ports configurator. Failures of
// `set` raise `error` before anything changes; `restore` never raises.
class PortsLoginEnvironment {
public:
    // Puts back what an earlier call set, then sets the variables of the first
    // of `locations` that holds a login. The environment holds one login: a
    // location with another is only named in the log (masked), and its tools'
    // fetches go without it. err_ports_value_break as portsLoginVariables.
    void set(const std::vector<std::string>& locations);
    // Every variable set here back to its value before, or unset again.
    void restore();

private:
    struct Saved {
        std::string name;
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> saved;
};

#endif
