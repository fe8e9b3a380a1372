#include "webfront/page_templates.h"

#include "webfront/template_bytes.h"

namespace {

webfront::Template of(const unsigned char* bytes, std::size_t size)
{
    return webfront::Template{reinterpret_cast<const char*>(bytes), size};
}

} // namespace

webfront::Template webfront::loginTemplate()
{
    return of(loginTemplateBytes, loginTemplateBytesSize);
}

webfront::Template webfront::failedLoginTemplate()
{
    return of(failedLoginTemplateBytes, failedLoginTemplateBytesSize);
}

webfront::Template webfront::summaryTemplate()
{
    return of(summaryTemplateBytes, summaryTemplateBytesSize);
}

webfront::Template webfront::productSelectionTemplate()
{
    return of(productSelectionTemplateBytes, productSelectionTemplateBytesSize);
}

webfront::Template webfront::examineTemplate()
{
    return of(examineTemplateBytes, examineTemplateBytesSize);
}

webfront::Template webfront::settingsTemplate()
{
    return of(settingsTemplateBytes, settingsTemplateBytesSize);
}

webfront::Template webfront::componentsTemplate()
{
    return of(componentsTemplateBytes, componentsTemplateBytesSize);
}

webfront::Template webfront::preferencesTemplate()
{
    return of(preferencesTemplateBytes, preferencesTemplateBytesSize);
}

webfront::Template webfront::installProgressTemplate()
{
    return of(installProgressTemplateBytes, installProgressTemplateBytesSize);
}
