#include "progress/progress_element.h"

#include <memory>

#include "common/xml_safe_text.h"

TiXmlElement progressElement(const ProgressRecord& record)
{
    TiXmlElement progress("progress");
    if (record.finished)
        progress.SetAttribute("finished", "true");
    if (record.failed) {
        progress.SetAttribute("failed", "true");
        TiXmlElement error("error");
        error.InsertEndChild(TiXmlText(fieldText(record.errorText)));
        progress.InsertEndChild(error);
    }

    TiXmlElement stage("stage");
    stage.SetAttribute("stage", static_cast<int>(record.stage));
    stage.SetAttribute("stage_n", static_cast<int>(record.stageTotal));
    stage.SetAttribute("id", fieldText(record.stageId));
    stage.SetAttribute("title", fieldText(record.stageTitle));
    progress.InsertEndChild(stage);

    TiXmlElement step("step");
    step.SetAttribute("step", static_cast<int>(record.step));
    step.SetAttribute("step_n", static_cast<int>(record.stepTotal));
    step.SetAttribute("id", fieldText(record.stepId));
    step.SetAttribute("title", fieldText(record.stepText));
    progress.InsertEndChild(step);
    return progress;
}

std::string compactXml(const TiXmlNode& node)
{
    const std::unique_ptr<TiXmlNode> safe(node.Clone());
    makeXmlSafe(*safe);
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    safe->Accept(&printer);
    return printer.Str();
}
