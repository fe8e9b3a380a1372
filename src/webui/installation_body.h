#ifndef BRIM_WEBUI_INSTALLATION_BODY_H
#define BRIM_WEBUI_INSTALLATION_BODY_H

#include <string>
#include <vector>

class BuildManager;
class ComponentManager;
class Installer;
class MicroUpdateManager;
class Repository;

// What the web installation works on: plain links to the loop's objects, which
// the loop owns and leaves alone while the installation job exists, and a copy
// of the options' held packages.
struct WebInstallationLinks {
    Installer& installer;
    ComponentManager& components;
    MicroUpdateManager& microUpdates;
    const BuildManager& catalogue;
    Repository& repository;
    std::vector<std::string> holdPackages;
};

// The installation job's body (webui/installation_job.h): resolves the
// packages; with none to install applies the micro-updates alone, and
// refuses (components_allready_installed, marked as shown on the console)
// when there is none to apply either; otherwise checks the held packages,
// names the components added for dependencies, and installs through the
// shared run step (installResolvedRun, run/installation_steps.h). Writes no
// export file. Runs on the job's thread; every failure passes on as thrown,
// after the products the run record then holds have become those the pages
// name (runrecord::refreshFound).
void runWebInstallation(const WebInstallationLinks& links);

#endif
