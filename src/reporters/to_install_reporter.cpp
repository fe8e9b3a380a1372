#include "reporters/to_install_reporter.h"

#include <iomanip>
#include <string>

#include <boost/io/ios_state.hpp>

#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "components/component_manager.h"
#include "components/qm_component.h"

namespace {

const char* const rule = "====================================";

std::string actionOf(int request, const std::string& status)
{
    switch (request) {
    case QmCompNode::REQ_INSTALL:
        return status;
    case QmCompNode::REQ_REMOVE:
        return status == "install" ? std::string() : std::string("remove");
    default:
        // Left alone: only what stays as it is has something to say.
        return status == "install" || status == "upgrade" ? std::string() : status;
    }
}

const char* requestLetter(int request)
{
    switch (request) {
    case QmCompNode::REQ_INSTALL:
        return "I";
    case QmCompNode::REQ_REMOVE:
        return "R";
    default:
        return "L";
    }
}

} // namespace

ToInstallReporter::ToInstallReporter(BuildManager* catalogue_, ComponentManager* components_)
    : Reporter(STATUS_OK, ""), catalogue(catalogue_), components(components_)
{
}

ToInstallReporter::~ToInstallReporter() = default;

std::ostream& ToInstallReporter::put(std::ostream& out) const
{
    // One line per release that is selected or installed.
    class BuildReporter : public BuildManager::Visitor {
    public:
        explicit BuildReporter(std::ostream& out_) : out(out_) {}

        void visitRelease(const boost::shared_ptr<Release>& release) override
        {
            const Release& r = *release;
            const std::string productId = r._product ? r._product->_id : std::string();
            // A failure here is not the release's line to show.
            const std::string prefix = prefixOf(r);
            try {
                const std::string suffix = r.isFit() ? "" : " (release not installable!)";
                if (prefix.empty())
                    return;
                // Had before the first character of the line.
                const std::string action = r.getReportActionName();
                head(prefix, productId, r._id);
                out << "[" << action << "]" << suffix << std::endl;
            } catch (const error& e) {
                if (prefix.empty())
                    return;
                head(prefix, productId, r._id);
                out << "< " << e.getText() << " >" << std::endl;
            }
        }
        void visitAddon(Addon*) override {}
        void visitBuild(Build*) override {}

    private:
        static std::string prefixOf(const Release& r)
        {
            if (r._selected)
                return "Selected  ";
            return r.isCurrentlyInstalled() ? "Installed " : "";
        }
        void head(const std::string& prefix, const std::string& productId, const std::string& releaseId)
        {
            boost::io::ios_flags_saver flags(out);
            out << std::left << prefix << std::setw(15) << productId << " " << std::setw(15) << releaseId << " ";
        }

        std::ostream& out;
    };

    // One line per component; groups write nothing, their members stand where they are.
    class ComponentsReporter : public ComponentManager::Visitor {
    public:
        explicit ComponentsReporter(std::ostream& out_) : out(out_) {}

        void visit(QmComponent& c) override
        {
            const char* letter = requestLetter(c.request);
            try {
                // Every value is had before the first character of the line.
                const std::string status = c.getStatusName();
                const std::string action = actionOf(c.request, status);
                const std::string hint = "'" + c.installedVersion + " => " + c.availableVersion + "'";
                const char mark = c.getMark();
                boost::io::ios_flags_saver flags(out);
                out << std::left << letter << " [" << mark << "] " << std::setw(18) << c.name << "[" << std::setw(7)
                    << action << "] " << std::setw(70) << hint << " - " << c.description << std::endl;
            } catch (const error& e) {
                const char mark = c.getMark();
                boost::io::ios_flags_saver flags(out);
                out << std::left << letter << " [" << mark << "] " << std::setw(18) << c.name << "< " << e.getText()
                    << " >" << std::endl;
            }
        }

    private:
        std::ostream& out;
    };

    out << "==== Releases ======================" << std::endl;
    {
        BuildReporter releases(out);
        catalogue->accept(releases);
    }
    out << "==== Components ====================" << std::endl;
    {
        boost::io::ios_flags_saver flags(out);
        out << std::left << std::setw(6) << "chked" << std::setw(18) << "component" << std::setw(10) << "mode"
            << std::setw(70) << "'from => to' versions (use only as a hint)"
            << "   description" << std::endl;
    }
    {
        ComponentsReporter lines(out);
        components->accept(lines);
    }
    out << rule << std::endl;
    return out;
}
