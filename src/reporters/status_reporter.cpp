#include "reporters/status_reporter.h"

#include "progress/progress_element.h"
#include "progress/progress_record.h"
#include "progress/status_server.h"

StatusReporter::StatusReporter(int status_, const std::string& message) : Reporter(status_, message) {}

StatusReporter::~StatusReporter() = default;

std::ostream& StatusReporter::put(std::ostream& out) const
{
    // Held until the report is written, so that it shows one state of the record.
    ProgressShm shm;
    const ProgressRecord& record = *shm.data();
    // Nobody needs the finished run's server any more.
    if (record.finished)
        StatusServer::stop();

    if (xml_output) {
        const TiXmlElement progress = progressElement(record);
        return printXml(out, &progress);
    }

    Reporter::put(out);
    out << "\n";
    if (record.finished) {
        if (record.failed)
            out << "Quillmate failed: " << fieldText(record.errorText) << "\n";
        else
            out << "Quillmate finished. \n";
        out << "\n";
    }
    if (record.stage != 0) {
        out << "Overall progress: " << record.stage << "/" << record.stageTotal << ": - "
            << fieldText(record.stageTitle) << "\n";
        out << "Current step: " << record.step << "/" << record.stepTotal << ": - " << fieldText(record.stepText)
            << "\n";
    }
    return out;
}
