#ifndef BRIM_INSTALLERS_APT_SOURCE_STATE_H
#define BRIM_INSTALLERS_APT_SOURCE_STATE_H

// What the Debian back end asks of the APT configurator that made it; the
// configurator (a folder above) implements it.
class AptSourceState {
public:
    virtual ~AptSourceState() {}
    // Whether APT's sources name a CD/DVD, which can make apt-get wait for a disc.
    virtual bool cdromSourceSeen() const = 0;
};

#endif
