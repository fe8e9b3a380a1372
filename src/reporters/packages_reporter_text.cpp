#include "reporters/packages_reporter.h"

#include <iomanip>

#include <boost/io/ios_state.hpp>

#include "common/messages.h"

std::ostream& PackagesReporter::putText(std::ostream& out, const entries_t& entries) const
{
    const char* const nothing = "packages_no_reqpackages";
    if (entries.empty()) {
        out << Messages::getMessage(nothing) << "\n";
        return out;
    }

    boost::io::ios_flags_saver flags(out);
    int number = 0;
    bool kernel = false;
    for (const PkgEntry& entry : entries) {
        const Package& package = *entry.package;
        const char* mark = entry.action == PkgEntry::REMOVE    ? "[R]"
                           : entry.action == PkgEntry::UPGRADE ? "[U]"
                                                               : "[I]";
        // Install placeholders stay hidden, but may still bring a kernel.
        if (entry.action != PkgEntry::INSTALL || package.getType() != 'd') {
            ++number;
            out << std::right << std::setw(3) << number << ". " << mark << " " << package << "\n";
        }
        // A removed kernel needs no new one.
        if (entry.action != PkgEntry::REMOVE && package.isKernel())
            kernel = true;
    }
    if (kernel)
        out << "Note: new kernel installation required" << std::endl;
    if (number == 0)
        out << Messages::getMessage(nothing) << "\n";
    return out;
}
