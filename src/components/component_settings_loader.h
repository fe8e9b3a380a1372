#ifndef BRIM_COMPONENTS_COMPONENT_SETTINGS_LOADER_H
#define BRIM_COMPONENTS_COMPONENT_SETTINGS_LOADER_H

class QmComponent;
class TiXmlElement;

// The face of the parameter manager that the build loader uses: it creates the
// parameters of a component's "settings" element. The parameters (a folder
// above) implement it. Not owned by the loader.
class ComponentSettingsLoader {
public:
    virtual ~ComponentSettingsLoader() {}
    virtual void createParams(QmComponent* component, const TiXmlElement& settings) = 0;
};

#endif
