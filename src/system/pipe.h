#ifndef BRIM_SYSTEM_PIPE_H
#define BRIM_SYSTEM_PIPE_H

// One pipe as two descriptors, both close-on-exec. An end once closed or handed
// over is never reopened; destruction closes the ends still held.
class Pipe {
public:
    Pipe();
    ~Pipe();

    // The read end; the internal error when it is closed.
    int out() const;
    // The write end; the internal error when it is closed.
    int in() const;

    // Close an end if it is still held; throw when the close fails.
    void closeOut();
    void closeIn();

    // Give up an end without closing it: its new owner (a stdio stream) closes it.
    int releaseOut();
    int releaseIn();

private:
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    void closeEnd(int& end, const char* which);

    // -1 marks a closed end: descriptor 0 is a real descriptor when the program
    // runs without standard input.
    int readEnd_;
    int writeEnd_;
};

#endif
