#ifndef BRIM_SOURCES_SOURCE_CONFIG_H
#define BRIM_SOURCES_SOURCE_CONFIG_H

#include "resolver/source.h"

class Package;

// The packages that build descriptors list, handed in one by one by the
// component loader as it reads the descriptors. They carry only the
// descriptor's attributes, so full loading withdraws them: from then on the
// update server's own records of those packages stand. Reads nothing itself.
// Used from one thread at a time.
class SourceConfig : public Source {
public:
    explicit SourceConfig(Repository* owner);

    // Hands `package` to the owner under this source. True when the owner took
    // it (and owns it now); false when the owner declined it (an ignored file
    // name, or the same object listed already): the caller keeps it then.
    bool addPackage(Package* package);

    void doGetBrief() override {}
    // Withdraws every package of this source from the owner.
    void loadFull() override;
};

#endif
