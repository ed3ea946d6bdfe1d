/*
 * Checks the serial protocol's building blocks one at a time, each against fixed bytes. These are
 * the big-endian helpers, the index/mask code maps, the wrapping millisecond tick, request frame
 * building, reply checks, the test for bytes that can never become a reply, poll payloads per page
 * and the longest reply a request may get. Every check that reads a buffer gets a heap copy of
 * exactly the case's bytes, so a read past the data is caught. The tick test moves the clock only
 * through the test offset and puts it back to zero at the end, so later tests see the real tick.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ReplyPrefix.h"
#include "Thread.h"
#include "meter/MeterTables.h"
#include "pfc/ControllerTables.h"

using namespace shared;

namespace {
// A heap copy of just these bytes (one spare), so that the sanitizer catches a read past them.
std::unique_ptr<uint8_t[]> HeapCopy(const std::vector<uint8_t>& bytes) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() + 1]);
  std::copy(bytes.begin(), bytes.end(), copy.get());
  return copy;
}
}  // namespace

TEST(ByteOrder, ReadsAndWritesBigEndian) {
  const uint8_t a[] = {18, 52};
  // 18 * 256 + 52 = 4660: the first byte is the high one.
  EXPECT_EQ(GetU16BE(a), 4660);
  uint8_t d[4] = {};
  // 258 is 0x0102, so it lands in the last two of the four bytes.
  PutU32BE(d, 258);
  EXPECT_EQ(std::vector<uint8_t>(d, d + 4), (std::vector<uint8_t>{0, 0, 1, 2}));
  // High bits must not be lost to sign extension.
  PutU32BE(d, 0xC8000000u);
  EXPECT_EQ(GetU32BE(d), 0xC8000000u);
  PutU16BE(d, 0xFFFF);
  EXPECT_EQ(GetU16BE(d), 0xFFFF);
  // Read back through int16_t, 0xFFFF becomes -1, so signed fields can be recovered by a cast.
  EXPECT_EQ(static_cast<int16_t>(GetU16BE(d)), -1);
}

TEST(CodeMaps, MapBothWays) {
  // Index 0 is no bits and index 1 is every bit; indices 2 to 9 are single bits, with 64 and 256
  // left out.
  const uint16_t masks[10] = {0, 0xFFFF, 1, 2, 4, 8, 16, 32, 128, 512};
  for (uint8_t i = 0; i < 10; ++i) {
    EXPECT_EQ(IndexToMask(i), masks[i]) << int(i);
    EXPECT_EQ(MaskToIndex(masks[i]), i) << int(i);
  }
  // A mask with no index of its own maps to 0 if it is 64, to 1 if it is 255 (like 0xFFFF), and to
  // 255 if it is two unlisted bits such as 3.
  EXPECT_EQ(MaskToIndex(64), 0);
  EXPECT_EQ(MaskToIndex(255), 1);
  EXPECT_EQ(MaskToIndex(3), 255);
  // An index past 9 gives the all-bits mask.
  EXPECT_EQ(IndexToMask(10), 0xFFFF);
  EXPECT_EQ(IndexToMask(255), 0xFFFF);
}

TEST(Clock, TickElapsedAcrossTheWrap) {
  // Put the tick count 50 ms before its wrap.
  SetTickOffsetForTest(0);
  const uint32_t now = TickNow();
  // The offset brings the tick to about 0xFFFFFFFF - 49, so that start + 100 lies past the wrap
  // and only an unsigned difference gives the right elapsed time.
  SetTickOffsetForTest(0xFFFFFFFFu - 49u - now);
  const uint32_t start = TickNow();
  EXPECT_GT(start, 0xFFFFFF00u);
  EXPECT_FALSE(TickElapsed(start, 100));
  // Move the clock on by shifting the offset: 90 ms is not enough, 100 ms is.
  SetTickOffsetForTest(0xFFFFFFFFu - 49u - now + 90u);
  EXPECT_FALSE(TickElapsed(start, 100));
  SetTickOffsetForTest(0xFFFFFFFFu - 49u - now + 101u);
  EXPECT_TRUE(TickElapsed(start, 100));
  EXPECT_LT(TickNow(), 1000u);  // it really wrapped
  SetTickOffsetForTest(0);
}

TEST(Frames, RequestFrames) {
  // Empty payload.
  EXPECT_EQ(BuildRequestFrame(7, 2, {}), (std::vector<uint8_t>{7, 2, 0, 0, 0}));
  // [10, 2]: sum 2 + 10 + 2 = 14, low byte first.
  EXPECT_EQ(BuildRequestFrame(1, 2, {10, 2}), (std::vector<uint8_t>{1, 2, 2, 10, 2, 14, 0}));
  // 300 bytes: high nibble 1, length byte 44.
  auto f300 = BuildRequestFrame(3, 1, std::vector<uint8_t>(300, 0));
  // 300 is 0x12C: the high nibble 1 goes into bits 4 to 7 of the marker byte (0x10 | 1), and the
  // low byte 0x2C is 44.
  EXPECT_EQ(f300[1], 0x11);
  EXPECT_EQ(f300[2], 44);
  EXPECT_EQ(f300.size(), 305u);
  // 995 bytes of 0xFF: 227 + 995 * 255 = 253952 -> 0xE000 modulo 65536; header not summed.
  auto f995 = BuildRequestFrame(9, 2, std::vector<uint8_t>(995, 0xFF));
  ASSERT_EQ(f995.size(), 1000u);
  // 995 is 0x3E3, so the marker byte is 0x32 and the length byte 0xE3 (227); 995 payload bytes
  // plus 5 of framing fill 1000.
  EXPECT_EQ(f995[1], 0x32);
  EXPECT_EQ(f995[2], 227);
  EXPECT_EQ(f995[998], 0x00);
  EXPECT_EQ(f995[999], 0xE0);
  // Over the limit: refused.
  EXPECT_TRUE(BuildRequestFrame(1, 2, std::vector<uint8_t>(996, 0)).empty());
}

TEST(Frames, ReplyValidation) {
  const std::vector<uint8_t> good = BuildReplyFrame(2, {10, 2, 3, 4});
  auto with = [&](auto change) {
    std::vector<uint8_t> v = good;
    change(v);
    return v;
  };
  std::vector<uint8_t> full = BuildReplyFrame(2, std::vector<uint8_t>(995, 0x5A));
  // L = 4095 claimed in a 1000-byte reply: must be refused before any sum is taken.
  std::vector<uint8_t> huge(1000, 0);
  huge[0] = 200;
  // Marker 2 with high nibble 0xF and low byte 0xFF announces 0xFFF = 4095.
  huge[1] = 0xF2;
  huge[2] = 0xFF;

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint8_t marker;
    ReplyCheck expect;
  } cases[] = {
      {"valid", good, 2, ReplyCheck::Ok},
      {"valid 1000 bytes", full, 2, ReplyCheck::Ok},
      {"wrong start byte", with([](auto& v) { v[0] = 201; }), 2, ReplyCheck::BadStart},
      {"other program's marker", BuildReplyFrame(1, {10, 2, 3, 4}), 2, ReplyCheck::BadMarker},
      {"count L+6", with([](auto& v) { v.push_back(0); }), 2, ReplyCheck::BadCount},
      {"count L+4", with([](auto& v) { v.pop_back(); }), 2, ReplyCheck::BadCount},
      {"fewer than 5 bytes", {200, 2, 0, 0}, 2, ReplyCheck::TooShort},
      {"one byte", {200}, 2, ReplyCheck::BadMarker},
      {"nothing", {}, 2, ReplyCheck::BadStart},
      {"bad checksum", with([](auto& v) { v[v.size() - 1] ^= 1; }), 2, ReplyCheck::BadChecksum},
      {"length 4095 in 1000 bytes", huge, 2, ReplyCheck::BadCount},
  };
  // The cases fix the order of checks: an empty buffer fails on the start byte, a lone start byte
  // on the marker, then fewer than 5 bytes, then the count against L + 5, and the checksum last.
  for (const Case& c : cases)
    EXPECT_EQ(CheckReplyFrame(HeapCopy(c.bytes).get(), c.bytes.size(), c.marker), c.expect) << c.name;
}

TEST(Frames, BytesThatCanNoLongerBecomeAReply) {
  // Length 2, payload 9 and 1, and a sum of 2 + 9 + 1 = 12.
  const std::vector<uint8_t> whole = {200, 0x02, 2, 9, 1, 12, 0};
  std::vector<uint8_t> whole_and_more = whole;
  whole_and_more.push_back(0x55);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint8_t marker;
    bool hopeless;
  } cases[] = {
      {"nothing yet", {}, 2, false},
      {"the start byte", {200}, 2, false},
      {"another first byte", {0x5A}, 2, true},
      {"start and marker", {200, 0x02}, 2, false},
      {"the other program's marker", {200, 0x01}, 2, true},
      {"the controller's own marker", {200, 0x01}, 1, false},
      {"length 995, the longest reply", {200, 0x32, 0xE3}, 2, false},
      {"length 996", {200, 0x32, 0xE4}, 2, true},
      {"length 4095", {200, 0xF2, 0xFF}, 2, true},
      {"half a reply", {200, 0x02, 2, 9}, 2, false},
      {"a whole reply", whole, 2, false},
      {"a whole reply with a wrong sum", {200, 0x02, 2, 9, 1, 13, 0}, 2, false},
      {"a whole reply and one byte more", whole_and_more, 2, true},
      {"1000 bytes, length 995", BuildReplyFrame(2, std::vector<uint8_t>(995, 0x5A)), 2, false},
  };
  // Only structure makes bytes hopeless (wrong start, foreign marker, length over 995, bytes past
  // the announced end); a wrong sum on a whole reply does not.
  for (const Case& c : cases)
    EXPECT_EQ(CannotBecomeReply(HeapCopy(c.bytes).get(), c.bytes.size(), c.marker), c.hopeless) << c.name;
}

TEST(Frames, PollRequests) {
  uint8_t out[8];
  struct Case {
    const LinkProfile* link;
    uint8_t page, filtered, phase;
    std::vector<uint8_t> expect;
  } cases[] = {
      {&AMPOLUX_LINK, 0, 0, 0, {10, 2}},
      {&AMPOLUX_LINK, 1, 0, 0, {20, 2}},
      {&AMPOLUX_LINK, 2, 0, 0, {20, 2}},
      {&AMPOLUX_LINK, 3, 0, 0, {}},
      {&AMPOLUX_LINK, 4, 0, 0, {10, 2}},
      {&AMPOLUX_LINK, 5, 1, 2, {230, 2, 0, 1, 2}},
      {&AMPOLUX_LINK, 5, 2, 1, {230, 2, 0, 0, 1}},  // filtered only when exactly 1
      {&AMPOLUX_LINK, 6, 1, 1, {235, 2, 0, 0, 1}},
      {&AMPOLUX_LINK, 7, 0, 0, {200, 2}},
      {&AMPOLUX_LINK, 8, 0, 0, {10, 2}},
      {&AMPOLUX_LINK, 9, 0, 0, {20, 2}},
      {&AMPOLUX_LINK, 10, 0, 0, {}},
      {&AMPOLUX_LINK, 255, 0, 0, {}},
      {&CAPRIVEN_LINK, 8, 0, 0, {20, 2}},
      {&CAPRIVEN_LINK, 9, 0, 0, {}},
  };
  for (const Case& c : cases) {
    // The returned count is the payload's length, and 0 means the page polls nothing.
    const size_t n = BuildPollPayload(*c.link, c.page, c.filtered, c.phase, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.expect) << "page " << int(c.page);
  }
  // The meter's link marks its frames 2 and the controller's 1, which is why marker 1 is foreign
  // on the meter's link only.
  EXPECT_EQ(AMPOLUX_LINK.frame_marker, 2);
  EXPECT_EQ(CAPRIVEN_LINK.frame_marker, 1);
}

TEST(Frames, LongestReplyByRequest) {
  struct Case {
    const char* name;
    const LinkProfile* link;
    std::vector<uint8_t> request;
    size_t longest;
  } cases[] = {
      {"the meter's identify", &AMPOLUX_LINK, {5, 2}, 16},
      {"the controller's identify", &CAPRIVEN_LINK, {5, 2}, 16},
      {"command 5 with another operation", &AMPOLUX_LINK, {5, 0, 1}, 995},
      {"the waveform poll", &AMPOLUX_LINK, {230, 2, 0, 1, 0}, 995},
      {"a raw request of the command alone", &CAPRIVEN_LINK, {5}, 995},
      {"an empty raw request", &AMPOLUX_LINK, {}, 995},
  };
  // Only the two-byte identify {5, 2} is bounded at 16; every other request, even command 5 alone,
  // may be followed by the longest reply of 995.
  for (const Case& c : cases)
    EXPECT_EQ(LongestReplyPayload(*c.link, HeapCopy(c.request).get(), c.request.size()), c.longest) << c.name;
}
