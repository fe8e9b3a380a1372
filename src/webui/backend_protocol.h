#ifndef BRIM_WEBUI_BACKEND_PROTOCOL_H
#define BRIM_WEBUI_BACKEND_PROTOCOL_H

#include <deque>
#include <functional>
#include <map>
#include <memory>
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
    // Appends "products" (one per progress record; before the first, one per
    // selected release with a selected component) and "console" holding
    // `consoleText`. `records` null (no installer back end): the internal error.
    void sendProgress(const std::string& consoleText, bool finished, bool succeeded,
                      ComponentManager* componentManager, BuildManager* buildManager,
                      const std::vector<ProductsProgress::ReleaseProgress>* records);

private:
    // Sets the root's status, keeping its place as the first attribute.
    void setStatus(const char* status);

    std::unique_ptr<TiXmlDocument> answer;
    std::deque<std::string> warnings;
};

#endif
