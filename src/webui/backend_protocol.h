#ifndef BRIM_WEBUI_BACKEND_PROTOCOL_H
#define BRIM_WEBUI_BACKEND_PROTOCOL_H

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "progress/products_progress.h"
#include "system/opsys.h"

class BuildManager;
class ComponentManager;
class ParamManager;
class Release;
class TiXmlDocument;
class TiXmlElement;

class ComponentsChangeset;
class FileFetcher;
struct BestWithInfo;
struct ExamineResult;
struct WebPreferences;
namespace tinybind {
struct ChildElement;
}

// The web backend's answer to one command, built while the command runs, and
// the readers of the commands' request documents. Every answer is one XML
// document: a declaration and the root "quillmate" whose first attribute is
// "status". The loop resets it before it waits for each command, the
// command's handler adds to it, a failure turns it into an error answer, and
// the loop hands the finished document to the transport.
//
// One object per web session, owned by the loop; only the loop's thread uses
// it. Owns the answer document; queued warnings outlive one answer and go
// into the next one that may carry them. Failures are `error`.
class BackendProtocol {
public:
    BackendProtocol();
    ~BackendProtocol();
    BackendProtocol(const BackendProtocol&) = delete;
    BackendProtocol& operator=(const BackendProtocol&) = delete;

    // The answer envelope
    // A fresh document: the declaration and the root with status "ok".
    void reset();
    // The current answer's root; the internal error before the first reset or
    // when the document has lost its root.
    TiXmlElement* getRoot();
    // Status "error" with the message and the error's class name; what the
    // handler appended stays.
    void sendError(const std::string& message, const std::string& errorClass);
    // Status "bad_page" and a "page" element naming the session's page.
    void sendBadPage(const std::string& pageId);
    // A "page" element naming the session's page; the status stays.
    void sendCurrentPage(const std::string& pageId);
    void sendPrepareSelfUpgrade();
    void sendStartSelfUpgrade();
    // Queues a warning for the next answer that may carry it.
    void addWarning(const std::string& text);

    // The warnings not yet written, oldest first.
    const std::deque<std::string>& queuedWarnings() const { return warnings; }

    // Locale, log, icon, installation types, compatibility, examination,
    // preferences and the hand-over of the answer
    // The "name" of the request's first "locale" child; without that child
    // the internal error "Invalid 'set_locale' request: ...".
    std::string parseSetLocale(TiXmlElement* request);
    // The command's "size": the internal error when missing or empty,
    // err_non_digit when not a number; no "command" is tinybind::notfound.
    std::int64_t parseLogSize(TiXmlElement* request);
    struct IconRequest {
        std::string productId;
        bool enabled = false;
    };
    // The command's "prod_id" and boolean "enabled" (tinybind::err when that
    // is missing or no boolean).
    IconRequest parseProductIcon(TiXmlElement* request);
    // The request's "examine" "ignore" flag (missing "examine": the internal
    // error). When false, answers the examination again with status
    // "warning"; when true the answer stays as it is.
    bool parsePreExamine(TiXmlElement* request, const std::vector<ExamineResult>& preResults);
    // A "log" element holding the text.
    void sendLog(const std::string& text);
    // A "data" element with the bytes in Base64; no bytes is the internal error.
    void sendProductIcon(const std::string& bytes);
    // Appends "installation_types" to `parent`: the types of the release's
    // build for `system` (none: the internal error), whose descriptor comes
    // through a copy of `fetcher`, "Full" unless declared, then "Custom".
    // Failures of the fetch and of the descriptor pass unchanged.
    void sendInstallationTypes(TiXmlElement* parent, const Release& release, const FileFetcher& fetcher,
                               const Opsys& system);
    // Status "warning" and the advice of the compatibility check.
    void sendBestWithInfo(const std::vector<BestWithInfo>& records);
    // Status "warning" and the changes that resolving added, one per name.
    void sendDependenciesInfo(const ComponentsChangeset& changeset);
    // Status "ok" and the results of the examination's first phase.
    void sendPreExamine(const std::vector<ExamineResult>& preResults);
    // The current settings; a proxy password never leaves (it is sent empty),
    // nor a mirror URL's (the URL shows its user only).
    void sendPreferences(const std::string& sourceUrl, const std::string& targetDirectory,
                         const std::string& proxyHost, int proxyPort, const std::string& proxyUser);
    // Overwrites `preferences` from the "source", "proxy" and "ports"
    // sections that `request` (the request's "preferences") holds. False when
    // a section was refused: each refusal is an "error" child of its section,
    // a proxy port that is no number (err_non_digit) or outside 1-65535
    // (err_port_range) among them, and the answer
    // is "bad_values" with a copy of `request` (passwords emptied, mirror URLs
    // without theirs). A proxy "use" other than "true" clears host, user and
    // password; an "auth" "use" other than "true" (or no "auth") clears user
    // and password; an empty password for the stored user keeps the stored one,
    // and so does a mirror URL equal to the stored one without its password.
    bool parsePreferences(WebPreferences& preferences, TiXmlElement* request);

    // The finished answer, after the queued warnings went in where allowed
    // and every text was made fit for XML; the internal error without one.
    TiXmlDocument& getAnswer();
    // Writes the queue into an "ok" or "warning" answer that can carry it.
    void flushWarnings();
    // Whether the root's first child element exists and is none of "page",
    // "data" and "log".
    bool canCarryWarnings();

    // Appends, when destroyed, an "error" child holding what was streamed
    // into it to the target element. Short-lived; the target must outlive it.
    class ErrorMarker {
    public:
        explicit ErrorMarker(const tinybind::ChildElement& target);
        ~ErrorMarker();
        ErrorMarker(const ErrorMarker&) = delete;
        ErrorMarker& operator=(const ErrorMarker&) = delete;

        template <class T>
        ErrorMarker& operator<<(const T& value)
        {
            text << value;
            return *this;
        }

    private:
        TiXmlElement* target;
        std::ostringstream text;
    };

    // Releases, components, settings and installation progress
    // One "product" element of a "product_selection" request.
    struct ProductSelection {
        std::string productId;
        std::string releaseId;
        std::string installationType;
        bool customize = false;
    };
    // One "product" element of a "component_selection" request.
    struct ComponentNameLists {
        std::string productId;
        std::vector<std::string> installNames;
        std::vector<std::string> removeNames;
    };
    // Entered settings per product id, then per setting id.
    typedef std::map<std::string, std::map<std::string, std::string> > ComponentParams;
    // Writes a release's installation types into its "release" element; an
    // `error` drops that release from the list.
    typedef std::function<void(TiXmlElement& releaseElement, const Release& release)> InstallationTypesWriter;
    class ComponentSender;
    class ParamSender;

    // Appends "products": every release of the catalogue that has a build for
    // `system`, grouped by runs of one product. Other failures propagate and
    // leave the answer as it was.
    void sendReleasesList(BuildManager& buildManager, const InstallationTypesWriter& installationTypes,
                          const Opsys& system = Opsys());
    // Reads a "product_selection" request; applies "customer_feedback_enabled"
    // at once. tinybind errors for a missing "products" or a bad flag word.
    std::vector<ProductSelection> parseProductSelection(TiXmlElement& requestRoot);
    // Appends "products": the tree's nodes, without the components of
    // `hiddenProductIds`. Null tree: the internal error.
    void sendComponents(ComponentManager* componentManager, const std::vector<std::string>& hiddenProductIds);
    // Reads a "component_selection" request; tinybind::notfound for a missing
    // "products" or "components".
    std::vector<ComponentNameLists> parseComponentSelection(TiXmlElement& requestRoot);
    // Appends "products": the settings still to be asked, refused ones marked
    // (status "bad_values"). A secret's value never leaves: it is written empty.
    void sendComponentParams(ParamManager* paramManager);
    // Reads a "set_component_params" request; the internal error for a
    // missing "products" or "settings".
    ComponentParams parseComponentParams(TiXmlElement& requestRoot);
    // The selected releases with a component to install or to remove: what
    // the progress answer names besides the job's records. Read before the
    // job starts, since the job changes the tree. Null: the internal error.
    static std::vector<const Release*> releasesBeingChanged(ComponentManager* componentManager,
                                                            BuildManager* buildManager);
    // Appends "products" and "console" holding `consoleText`. "products" has
    // one entry per progress record, then one per release of `changed` that
    // has no record (a removal registers none): "waiting", or "started" once
    // `toolStarted`, until the job ends as "completed" or "failed". `records`
    // null (no installer back end): the internal error.
    void sendProgress(const std::string& consoleText, bool finished, bool succeeded,
                      const std::vector<const Release*>& changed,
                      const std::vector<ProductsProgress::ReleaseProgress>* records, bool toolStarted);

    // Copies of answers
    // The current answer's root, to be answered again later.
    std::unique_ptr<TiXmlElement> copyOfRoot();
    // The current answer becomes a copy of `root` (status and children).
    void sendCopy(const TiXmlElement& root);

private:
    // Sets the root's status, keeping its place as the first attribute.
    void setStatus(const char* status);

    std::unique_ptr<TiXmlDocument> answer;
    std::deque<std::string> warnings;
};

#endif
