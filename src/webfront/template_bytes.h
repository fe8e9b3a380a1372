#ifndef BRIM_WEBFRONT_TEMPLATE_BYTES_H
#define BRIM_WEBFRONT_TEMPLATE_BYTES_H

#include <cstddef>

// The templates' bytes, generated at build time from templates/*.html; read
// them through webfront/page_templates.h.
extern const unsigned char loginTemplateBytes[];
extern const std::size_t loginTemplateBytesSize;
extern const unsigned char failedLoginTemplateBytes[];
extern const std::size_t failedLoginTemplateBytesSize;
extern const unsigned char summaryTemplateBytes[];
extern const std::size_t summaryTemplateBytesSize;
extern const unsigned char productSelectionTemplateBytes[];
extern const std::size_t productSelectionTemplateBytesSize;
extern const unsigned char examineTemplateBytes[];
extern const std::size_t examineTemplateBytesSize;
extern const unsigned char settingsTemplateBytes[];
extern const std::size_t settingsTemplateBytesSize;
extern const unsigned char componentsTemplateBytes[];
extern const std::size_t componentsTemplateBytesSize;
extern const unsigned char preferencesTemplateBytes[];
extern const std::size_t preferencesTemplateBytesSize;
extern const unsigned char installProgressTemplateBytes[];
extern const std::size_t installProgressTemplateBytesSize;

#endif
