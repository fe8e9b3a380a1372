#ifndef BRIM_SYSTEM_GONE_READER_H
#define BRIM_SYSTEM_GONE_READER_H

// For a program whose output a parent reads through a pipe and which must go
// on when that parent is gone (killed while it followed the output).

// When `fd` is the write end of a pipe that nobody reads any more, points it at
// /dev/null and returns true: what is written there later, by this program or
// by the programs it starts with that descriptor, neither fails nor raises
// SIGPIPE. Anything else is left as it is. Never throws.
bool silenceIfReaderGone(int fd);

#endif
