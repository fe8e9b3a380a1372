#ifndef BRIM_MAIN_OPTION_VALIDATION_H
#define BRIM_MAIN_OPTION_VALIDATION_H

class Options;

// The web interface started by a service launch (WEB_SECRET set) offers only the
// "stable" and "release" tiers unless some source chose the tiers.
void applyTierDefault(Options& options);

// Refuses option combinations that cannot work together and gives the web
// interface its certificate (the default one, created when missing) unless it
// runs without TLS. Throws on the first refusal.
void validate(Options& options);

#endif
