#ifndef BRIM_CONFIGURATORS_CONFIGURATION_WARNING_H
#define BRIM_CONFIGURATORS_CONFIGURATION_WARNING_H

#include <string>

class SystemSpecificConfigurator;

// The package manager's warning that the text wizard and the web backend show,
// asked once per process: the first call takes `configurator`'s
// checkConfiguration and keeps it, every later call answers that text,
// whatever configurator it is given, until the configurator choice sees other
// inputs and discards it. The configurator must be configured when the check
// runs (else the lifecycle's internal error passes on, and nothing is kept).
// One thread at a time.
std::string getSystemConfigurationWarning(SystemSpecificConfigurator& configurator);
// Forgets the kept text, so the next call asks its configurator.
void discardSystemConfigurationWarning();

#endif
