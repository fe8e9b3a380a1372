#ifndef BRIM_SYSTEM_FOLLOWED_OUTPUT_H
#define BRIM_SYSTEM_FOLLOWED_OUTPUT_H

#include <cstddef>
#include <string>
#include <sys/types.h>

// A file that a child writes its output into and that the parent reads as it
// grows, in place of a pipe. A child's write to a pipe whose reader has gone
// ends the child with SIGPIPE; a write to this file succeeds whoever reads it,
// so a package tool finishes its transaction when the installer is killed.
//
// The file never has a name while a child can see it: it lives in memory
// (memfd), so a full /tmp cannot fail the tool; on a kernel without that it is
// made unnamed (O_TMPFILE) in `directory`, or where that file system cannot,
// by mkstemp and unlinked at once, before any child is started. So no other
// user can open, make first or swap it, and nothing of it is left once the
// installer and the child are gone, however they ended. Its mode is 0600.
// What the parent has read is given back (a hole is punched), so the file
// holds only what is still unread while the parent follows it.
//
// The child gets a copy of the one descriptor, which appends; the parent reads
// with an offset of its own (pread), so its reads never move the child's writes.
// The object owns the parent's descriptor (close-on-exec). It belongs to one
// thread. The constructor throws err_filewrite1 (errkind::spawn_failed) when no
// file can be made.
class FollowedOutput {
public:
    explicit FollowedOutput(const std::string& directory = "/tmp");
    ~FollowedOutput();
    FollowedOutput(const FollowedOutput&) = delete;
    FollowedOutput& operator=(const FollowedOutput&) = delete;

    // The descriptor to hand the child as its output.
    int descriptor() const { return fd_; }
    // Up to `size` bytes written since the last read; 0 when nothing is new,
    // -1 (errno set) when the file cannot be read.
    ssize_t readNew(char* buffer, std::size_t size);
    // Where the next read starts: everything before it has been read.
    off_t offset() const { return offset_; }
    // How much has been written so far; -1 when the file cannot be looked at.
    off_t written() const;

private:
    int fd_;
    off_t offset_;
};

#endif
