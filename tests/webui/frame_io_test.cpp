#include <gtest/gtest.h>

#include <string>

#include "webui/frame_io.h"

using webui::FrameReader;
using webui::FrameState;

namespace {

const char* stateName(FrameState state)
{
    switch (state) {
    case FrameState::incomplete:
        return "incomplete";
    case FrameState::complete:
        return "complete";
    case FrameState::refused:
        return "refused";
    }
    return "?";
}

} // namespace

// Each case is fed whole and again one byte at a time: the state must not depend
// on how the bytes arrive, and a frame completes exactly with its last byte.
TEST(WebUiFrameReader, FramesAsTheyArrive)
{
    const std::size_t limit = webui::maxRequestPayload;
    const struct {
        const char* what;
        std::string bytes;
        std::size_t maxPayload;
        FrameState state;
        std::string payload;
    } cases[] = {
        {"line feed separator", "5\nhello", limit, FrameState::complete, "hello"},
        {"length 0", "0\n", limit, FrameState::complete, ""},
        {"any byte separates", "3 abc", limit, FrameState::complete, "abc"},
        {"a digit after the separator is payload", "3x123", limit, FrameState::complete, "123"},
        {"white space before the length", " \t\r\n\v\f3\nabc", limit, FrameState::complete, "abc"},
        {"payload bytes of any value", std::string("4\n\0\n\xff<", 6), limit, FrameState::complete,
         std::string("\0\n\xff<", 4)},
        {"ten digits with leading zeros", "0000000003\nabc", limit, FrameState::complete, "abc"},
        {"digits alone", "123", limit, FrameState::incomplete, ""},
        {"payload short", "5\nhell", limit, FrameState::incomplete, "hell"},
        {"length at the limit", "1048576\n", limit, FrameState::incomplete, ""},
        {"empty length", "\nabc", limit, FrameState::refused, ""},
        {"no digits", "abc", limit, FrameState::refused, ""},
        {"signed length", "+3\nabc", limit, FrameState::refused, ""},
        {"negative length", "-3\nabc", limit, FrameState::refused, ""},
        {"eleven digits", "00000000003", limit, FrameState::refused, ""},
        {"length above the limit", "1048577", limit, FrameState::refused, ""},
        {"bytes past the payload", "3\nabcd", limit, FrameState::refused, ""},
        {"bytes past an empty payload", "0\n\n", limit, FrameState::refused, ""},
        {"white space beyond the limit", "     5", 4, FrameState::refused, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FrameReader whole(c.maxPayload);
        EXPECT_STREQ(stateName(c.state), stateName(whole.add(c.bytes.data(), c.bytes.size())));
        if (c.state != FrameState::refused) {
            EXPECT_EQ(c.payload, whole.payload());
        } else {
            EXPECT_FALSE(whole.why().empty());
        }

        FrameReader bytewise(c.maxPayload);
        for (std::size_t i = 0; i < c.bytes.size(); ++i) {
            const FrameState state = bytewise.add(&c.bytes[i], 1);
            const bool last = i + 1 == c.bytes.size();
            if (!last && c.state == FrameState::complete) {
                ASSERT_STREQ("incomplete", stateName(state)) << "after byte " << i;
            }
        }
        EXPECT_STREQ(stateName(c.state), stateName(bytewise.state()));
        if (c.state == FrameState::complete) {
            EXPECT_EQ(c.payload, bytewise.payload());
        }
    }
}

TEST(WebUiFrameReader, RefusedAtOnceWithoutWaitingForThePayload)
{
    FrameReader reader(webui::maxRequestPayload);
    // A complete frame refuses any byte that follows it, in a later chunk too.
    EXPECT_EQ(FrameState::complete, reader.add("2\nok", 4));
    EXPECT_EQ(FrameState::refused, reader.add("!", 1));
    EXPECT_EQ(FrameState::refused, reader.add("2\nok", 4));

    reader.clear();
    EXPECT_FALSE(reader.started());
    EXPECT_EQ(FrameState::complete, reader.add("2\nok", 4));
    EXPECT_TRUE(reader.started());
}

TEST(WebUiFrameReader, ReadsWhatMakeFrameWrites)
{
    for (const std::string& payload : {std::string(), std::string("<?xml version=\"1.0\" ?><request />\n"),
                                       std::string(100000, 'x')}) {
        const std::string frame = webui::makeFrame(payload);
        EXPECT_EQ(std::to_string(payload.size()) + "\n", frame.substr(0, frame.size() - payload.size()));
        FrameReader reader(webui::maxRequestPayload);
        EXPECT_EQ(FrameState::complete, reader.add(frame.data(), frame.size()));
        EXPECT_EQ(payload, reader.payload());
    }
}
