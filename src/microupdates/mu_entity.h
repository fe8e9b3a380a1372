#ifndef BRIM_MICROUPDATES_MU_ENTITY_H
#define BRIM_MICROUPDATES_MU_ENTITY_H

// One item of a micro-update patch: a file to write or a command to run. Owned
// by its patch through a shared pointer; prepared once, applied once, never
// reset. Errors are `error`.
class MUEntity {
public:
    enum Status { ST_NEW = 0, ST_READY = 1, ST_SKIPPED = 2, ST_FAILED = 3, ST_APPLIED = 4 };

    MUEntity() : status(ST_NEW) {}
    virtual ~MUEntity() {}
    MUEntity(const MUEntity&) = delete;
    MUEntity& operator=(const MUEntity&) = delete;

    // Checks and fetches what the item needs; sets ST_READY or ST_SKIPPED.
    virtual void prepare() = 0;
    // Carries the item out; sets ST_APPLIED or ST_FAILED.
    virtual void apply() = 0;

    int status;
};

#endif
