#include "common/error.h"

#include "common/build_info.h"
#include "common/error_kinds.h"
#include "common/messages.h"

error::error() : lines_(1), eclass_(0), report_(0), state_(0), support_(0) {}

error::error(int eclass, int state, int support)
    : lines_(1), eclass_(eclass), report_(r_none), state_(state), support_(support)
{
}

error::error(int eclass, int report, int state, int support)
    : lines_(1), eclass_(eclass), report_(report), state_(state), support_(support)
{
}

error::error(const ErrorKind& kind) : error(kind.eclass, kind.report, kind.state, kind.support) {}

error::~error() {}

void error::fillUnset(int eclass, int report, int state, int support)
{
    if (eclass_ == 0)
        eclass_ = eclass;
    if (report_ == 0)
        report_ = report;
    if (state_ == 0)
        state_ = state;
    if (support_ == 0)
        support_ = support;
}

error& error::nextPart(int eclass, int report, int state, int support)
{
    lines_.push_back(std::string());
    fillUnset(eclass, report, state, support);
    return *this;
}

error& error::nextPart(const ErrorKind& kind)
{
    return nextPart(kind.eclass, kind.report, kind.state, kind.support);
}

error& error::prependPart(int eclass, int report, int state, int support)
{
    lines_.push_front(std::string());
    fillUnset(eclass, report, state, support);
    return *this;
}

error& error::mark(int sink)
{
    marks_.insert(sink);
    return *this;
}

bool error::isMarked(int sink) const
{
    return marks_.count(sink) != 0;
}

const char* error::getClassName() const
{
    switch (eclass_) {
    case e_repository: return "repository";
    case e_user: return "user";
    case e_internal: return "internal";
    case e_system: return "system";
    case e_dependencies: return "dependencies";
    case e_packages: return "packages";
    default: return "e_class broken";
    }
}

std::string error::getText() const
{
    std::string text;
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        text += *it;
        text += "\n";
    }
    return text;
}

std::string error::getReport() const
{
    std::string report = getText();
    if (eclass_ == e_user)
        return report;

    switch (state_) {
    case s_stable: report += Messages::getMessage("error_sys_stable"); break;
    case s_unsure: report += Messages::getMessage("error_sys_unsure"); break;
    case s_broken: report += Messages::getMessage("error_sys_broken"); break;
    default: break;
    }
    if (report_ == r_again)
        report += "\n" + Messages::getMessage("error_rep_again");
    switch (support_) {
    case su_none: report += "\n" + Messages::getMessage("error_supp_none"); break;
    case su_maybe: report += "\n" + Messages::getMessage("error_supp_maybe"); break;
    case su_need: report += "\n" + Messages::getMessage("error_supp_need"); break;
    default: break;
    }
    return report;
}

error internalError(const char* file, int line)
{
    std::string name = file ? file : "";
    std::string::size_type slash = name.rfind('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);

    error e(errkind::internal);
    e << "An internal error occured in quillmate, rev." << build::revision << " " << name << ", line " << line
      << ".";
    return e;
}
