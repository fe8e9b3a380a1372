#include "webui/frame_io.h"

#include <cerrno>
#include <sys/socket.h>

namespace webui {

namespace {

// White space as formatted stream input skips it.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

FrameReader::FrameReader(std::size_t maxPayload) : maxPayload_(maxPayload) {}

void FrameReader::clear()
{
    field_ = Field::blank;
    state_ = FrameState::incomplete;
    started_ = false;
    blanks_ = 0;
    digits_ = 0;
    length_ = 0;
    payload_.clear();
    why_.clear();
}

FrameState FrameReader::refuse(const std::string& why)
{
    state_ = FrameState::refused;
    why_ = why;
    return state_;
}

FrameState FrameReader::add(const char* data, std::size_t size)
{
    if (state_ == FrameState::refused)
        return state_;
    if (size > 0)
        started_ = true;
    std::size_t i = 0;
    while (i < size) {
        const char c = data[i];
        switch (field_) {
        case Field::blank:
            if (isBlank(c)) {
                if (++blanks_ > maxPayload_)
                    return refuse("too much white space before the length");
                ++i;
                break;
            }
            if (!isDigit(c))
                return refuse("no length");
            field_ = Field::digits;
            break;
        case Field::digits:
            if (isDigit(c)) {
                if (++digits_ > maxLengthDigits)
                    return refuse("a length of more than 10 digits");
                length_ = length_ * 10 + static_cast<unsigned>(c - '0');
                if (length_ > maxPayload_)
                    return refuse("a length above the limit");
                ++i;
                break;
            }
            // Any byte after the digits is the separator.
            field_ = Field::payload;
            ++i;
            if (length_ == 0)
                state_ = FrameState::complete;
            break;
        case Field::payload: {
            if (state_ == FrameState::complete)
                return refuse("bytes past the frame");
            const std::size_t wanted = static_cast<std::size_t>(length_) - payload_.size();
            const std::size_t taken = size - i < wanted ? size - i : wanted;
            payload_.append(data + i, taken);
            i += taken;
            if (payload_.size() == length_)
                state_ = FrameState::complete;
            break;
        }
        }
    }
    return state_;
}

std::string makeFrame(const std::string& payload)
{
    return std::to_string(payload.size()) + "\n" + payload;
}

bool sendWhole(int socket, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(socket, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace webui
