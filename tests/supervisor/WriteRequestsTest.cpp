/*
 * Checks the exact bytes each write-request builder produces, when a reply's echo is accepted and
 * which status it yields, and which message SendVerdict picks from the statuses of a batch of
 * writes and a store.
 */
#include <gtest/gtest.h>

#include "Frames.h"
#include "WriteRequests.h"

using namespace shared;

namespace {

TEST(WriteRequests, ExactBytesOfEachBuilder) {
  EXPECT_EQ(ByteRequest(20, 0, 7, 2), (Payload{20, 0, 7, 2}));
  EXPECT_EQ(IndexedByteRequest(20, 0, 6, 1, 2), (Payload{20, 0, 6, 1, 2}));
  // Multi-byte values go high byte first: 400 is 0x0190, so it becomes 0x01, 0x90.
  EXPECT_EQ(WordRequest(20, 0, 20, 400), (Payload{20, 0, 20, 0x01, 0x90}));
  EXPECT_EQ(WordRequest(20, 0, 34, static_cast<uint16_t>(-1)), (Payload{20, 0, 34, 0xFF, 0xFF}));
  EXPECT_EQ(IndexedWordRequest(20, 0, 10, 5, 95), (Payload{20, 0, 10, 5, 0x00, 0x5F}));
  EXPECT_EQ(LongRequest(20, 0, 30, 0x01020304), (Payload{20, 0, 30, 1, 2, 3, 4}));
  // -100 cast to uint32_t is 0xFFFFFF9C, sent as four bytes high first.
  EXPECT_EQ(LongRequest(20, 0, 30, static_cast<uint32_t>(-100)), (Payload{20, 0, 30, 0xFF, 0xFF, 0xFF, 0x9C}));
  EXPECT_EQ(IndexedLongRequest(50, 0, 1, 3, 1000), (Payload{50, 0, 1, 3, 0, 0, 0x03, 0xE8}));
  // The last argument fills four bytes: 5000 is 0x1388, giving 0, 0, 0x13, 0x88.
  EXPECT_EQ(StepRequest(20, 0, 4, 5, 5, 5000), (Payload{20, 0, 4, 5, 5, 0, 0, 0x13, 0x88}));
  EXPECT_EQ(StoreRequest(), (Payload{20, 0, 200, 0}));
}

TEST(WriteRequests, EchoMustMatchCommandOperationAndIndex) {
  const Payload request = IndexedWordRequest(20, 0, 10, 3, 70);
  // Wraps a reply payload in a frame from address 2 and runs the echo check against the indexed
  // word request above (command 20, index 10).
  auto check = [&](const std::vector<uint8_t>& reply_payload, bool reply_ok = true) {
    const std::vector<uint8_t> frame = BuildReplyFrame(2, reply_payload);
    return EchoStatus(frame.data(), frame.size(), reply_ok, request);
  };
  // The fourth reply byte is the status handed back when command, operation 1 and index all match;
  // a status of 0 still counts as a match.
  EXPECT_EQ(check({20, 1, 10, 0}), 0);
  EXPECT_EQ(check({20, 1, 10, 2}), 2);
  EXPECT_FALSE(check({20, 1, 10, 0}, false));
  EXPECT_FALSE(check({20, 1, 9, 0}));   // another index
  EXPECT_FALSE(check({20, 3, 10, 0}));  // a read reply
  EXPECT_FALSE(check({30, 1, 10, 0}));
  EXPECT_FALSE(check({20, 1, 10}));     // no status byte
}

TEST(WriteRequests, VerdictTakesTheMostSevereOutcome) {
  struct Case {
    std::vector<int> writes;  // statuses; -1 a value that could not be sent
    int store;                // -1: no store request
    std::optional<int> entry;
  };
  // A case lists the write statuses, the store status and the expected message, or none.
  const Case cases[] = {
      {{0, 0}, 0, std::nullopt},
      {{0, 3}, 0, std::nullopt},
      {{3}, 3, std::nullopt},
      {{1, 2}, 0, TEXT_DEVICE_STATE},  // OR-ed these would give 3: "no message"
      {{2, 4}, 0, TEXT_DEVICE_STATE},
      {{0, 1}, 0, TEXT_DATA_NOT_ACCEPTABLE},
      {{0, 2}, 0, TEXT_DEVICE_STATE},
      {{2, 255}, 0, TEXT_COMMUNICATION_PROBLEM},
      {{255, 255}, -1, TEXT_COMMUNICATION_PROBLEM},
      {{0}, 255, TEXT_COMMUNICATION_PROBLEM},  // the store went unanswered
      {{0}, 1, TEXT_COMMUNICATION_PROBLEM},    // the store was refused
      {{-1, 0}, 0, TEXT_DATA_NOT_ACCEPTABLE},
      {{-1, 2}, 0, TEXT_DEVICE_STATE},
      {{}, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    SendVerdict v;
    // A -1 stands for a value that could not be sent, which goes through AddUnacceptable instead
    // of AddWrite.
    for (int s : c.writes) s < 0 ? v.AddUnacceptable() : v.AddWrite(static_cast<uint8_t>(s));
    if (c.store >= 0) v.AddStore(static_cast<uint8_t>(c.store));
    // Printing the statuses and the store identifies the failing case.
    EXPECT_EQ(v.MessageEntry(), c.entry) << ::testing::PrintToString(c.writes) << " store " << c.store;
  }
}

}  // namespace
