#ifndef BRIM_WEBUI_WEB_SESSION_H
#define BRIM_WEBUI_WEB_SESSION_H

#include <memory>
#include <string>
#include <vector>

#include "common/options.h"
#include "progress/progress.h"
#include "run/run_objects.h"
#include "webui/backend_protocol.h"
#include "webui/installation_job.h"
#include "webui/job_page_copies.h"
#include "webui/page_tracker.h"
#include "webui/self_upgrade_job.h"
#include "webui/web_child.h"
#include "webui/web_server_end.h"
#include "webui/web_ui_driver.h"
#include "webui/web_ui_transport.h"

class TiXmlElement;
class error;

// One web interface session: the run's objects, what the browser asked for
// and not yet done, the pages, the answer being built, the transport and the
// web server child. A command's handler records a request or raises a flag;
// the steps at the top of the next pass do the work and add to the same
// answer, which is sent just before the next wait (web_session_steps.cpp,
// web_session_commands.cpp).
//
// Ownership: owns everything it holds. Members go in reverse order: the web
// server child is stopped and the socket removed first, then the background
// jobs are joined, and only then the run's objects go (the configuration is
// restored unless --skip-cleanup).
//
// Threads: the loop's thread alone; the installation job reads and changes the
// run's objects while it exists, so every command that would touch them is
// refused until the job is gone. Failures: see driver::web_ui.
class WebSession {
public:
    // Listens on the socket and starts the web server child.
    explicit WebSession(const driver::WebUiMachine& machine);
    ~WebSession();
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    // Passes until "exit" (returns), an idle time-out without a running
    // installation (throws WebUiTransport::timeout), or the web server child's
    // end: once the installation, if one runs, is over, that throws `error`
    // (system).
    void run();

private:
    // A command that does not fit the session's page.
    struct BadPage {};

    // The pass's halves.
    void runSteps();
    void sendPendingAnswer();
    void handle(const std::string& requestText);
    void dispatch(TiXmlElement& request, const std::string& command);
    void answerSelfUpgrade(const std::string& command);
    void endSession();
    [[noreturn]] void webServerEnded();

    // The commands that need more than a line (web_session_commands.cpp).
    void getReleasesList();
    void getComponentsForUpdate();
    void setPreferences(TiXmlElement& request);
    void getProgress(bool delta);
    void getLog(TiXmlElement& request);
    void getProductIcon(TiXmlElement& request);
    void cancel();
    void exitCommand();
    void failureCheck() const;
    void requireTree() const;
    bool busy() const { return installationJob != nullptr; }

    // Resets of the session's objects.
    void treeReset();
    void sessionReset();
    void cleanUpFinishedJob();

    // The session steps, in their order (web_session_steps.cpp).
    void createRepository();
    void startSession();
    bool selectRequestedReleases();
    void loadBuilds();
    void presetInstallationTypes();
    void answerReleasesList();
    bool answerComponentsAndApplyChoice();
    void checkSomethingChosen();
    void examine();
    void askParameters();
    void applyParameterAnswers();
    void startInstallation();
    void startSelfUpgrade();
    void recordFailure(const std::string& text);
    void failStep(const error& failure);
    // failStep, but a user-class refusal of the components chosen is not recorded.
    void failChoice(const error& failure);
    void failLoading(const error& failure);
    bool noFailure() const { return failure.errorText.empty(); }
    void sendReleases();

    const driver::WebUiMachine& machine;
    const Options& options;
    Progress progress;
    RunObjects objects;

    std::string source;
    std::string target;
    std::string defaultPage;
    // The browser session of the last "get_releases_list": only a restart into
    // a newer installer puts it into the environment.
    std::string browserSession;
    // The configuration warning queued last in this process.
    std::string lastConfigurationWarning;

    WebUiPageTracker pages;
    WebUiPageTracker failure;
    std::vector<BackendProtocol::ProductSelection> requestedReleases;
    std::vector<BackendProtocol::ComponentNameLists> componentSelect;
    std::vector<BackendProtocol::ComponentNameLists> previousComponentSelect;
    std::vector<std::string> presetProducts;
    BackendProtocol::ComponentParams paramAnswers;

    bool cmdGetReleases = false;
    bool cmdGetComponents = false;
    bool componentsSelected = false;
    bool preExaminePassed = false;
    bool readyToInstall = false;
    bool exitRequested = false;
    bool answerStarted = false;

    std::unique_ptr<InstallationJob> installationJob;
    // How the last job that is gone ended: the report after the web server's
    // death names it.
    SessionJobOutcome lastJob = SessionJobOutcome::none;
    // What the pages read while the job exists (it changes the tree).
    JobPageCopies jobCopies;
    std::unique_ptr<SelfUpgradeJob> selfUpgradeJob;
    BackendProtocol protocol;
    WebUiTransport transport;
    weblaunch::WebServerOwner webServer;
};

#endif
