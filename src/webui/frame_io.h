#ifndef BRIM_WEBUI_FRAME_IO_H
#define BRIM_WEBUI_FRAME_IO_H

#include <cstddef>
#include <string>

// The frame that carries one request or one answer between the backend and the
// web server child: the payload's size in decimal digits (white space before
// them is skipped), one separator byte (writers send a line feed), then exactly
// that many payload bytes. Nothing follows the payload.
namespace webui {

// The largest request the backend takes; answers have no such bound.
const std::size_t maxRequestPayload = 1024 * 1024;
// A length of more digits is refused at once.
const std::size_t maxLengthDigits = 10;

enum class FrameState { incomplete, complete, refused };

// Takes a frame's bytes as they arrive and tells at once when they can never
// make a good frame: no digits where the length belongs, more than
// maxLengthDigits of them, a length above `maxPayload` (or white space before it
// longer than that), or bytes past the payload. Work per byte is constant, so a
// frame costs its size whatever the chunks. Plain value; not thread-safe.
class FrameReader {
public:
    explicit FrameReader(std::size_t maxPayload);

    // Adds the bytes and returns the new state. Once complete or refused, the
    // state only moves from complete to refused (for any further byte).
    FrameState add(const char* data, std::size_t size);
    FrameState state() const { return state_; }
    // Why the frame was refused; empty otherwise.
    const std::string& why() const { return why_; }
    // The payload once complete; before that, the bytes of it seen so far.
    const std::string& payload() const { return payload_; }
    // Whether any byte has arrived since the last clear.
    bool started() const { return started_; }
    void clear();

private:
    enum class Field { blank, digits, payload };

    FrameState refuse(const std::string& why);

    std::size_t maxPayload_;
    Field field_ = Field::blank;
    FrameState state_ = FrameState::incomplete;
    bool started_ = false;
    std::size_t blanks_ = 0;
    std::size_t digits_ = 0;
    unsigned long long length_ = 0;
    std::string payload_;
    std::string why_;
};

// The frame of `payload`: its length, a line feed and the payload.
std::string makeFrame(const std::string& payload);

// Writes all of `data` to the socket, again after a short write or a signal,
// without raising SIGPIPE when the peer has gone. False with errno set when the
// socket fails (a send time-out set on it shows as EAGAIN).
bool sendWhole(int socket, const std::string& data);

} // namespace webui

#endif
