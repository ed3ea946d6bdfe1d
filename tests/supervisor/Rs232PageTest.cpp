#include <gtest/gtest.h>

#include "Frames.h"
#include "Rs232Test.h"

using namespace shared;

TEST(Rs232Page, DigitRunsBecomeBytes) {
  struct Case {
    QString text;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"10 2", {10, 2}},
      {"300", {44}},
      {"a-5,b", {5}},
      {"1,,2", {1, 2}},
      {"", {}},
      {"no digits", {}},
      {"255\r\n0\t256", {255, 0, 0}},
      {"0007", {7}},
      // A run far beyond any integer type is reduced as it goes: 10^24 mod 256 = 0, +1.
      {"1000000000000000000000001", {1}},
      // Digits of other scripts end runs like any other character.
      {QString::fromUtf8("4\u0663" "5"), {4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(ParseRs232Payload(c.text), c.bytes);
  }
}

TEST(Rs232Page, OnlyTheFirst999CharactersAreRead) {
  // 1000 times "1 ": the 999 characters read hold 500 runs.
  QString text;
  for (int i = 0; i < 1000; ++i) text += "1 ";
  const auto bytes = ParseRs232Payload(text);
  EXPECT_EQ(bytes.size(), 500u);
  EXPECT_LE(bytes.size(), MAX_PAYLOAD);
  // A run cut by the limit still counts: 998 blanks, then "12" -> only "1" is read.
  EXPECT_EQ(ParseRs232Payload(QString(998, ' ') + "12"), std::vector<uint8_t>{1});
}

TEST(Rs232Page, ListingOfTheReplyPayload) {
  const auto frame = BuildReplyFrame(2, {10, 3});
  EXPECT_EQ(Rs232Listing(frame.data(), frame.size()), QString("  3)  10\t 0x0A\r\n  4)   3\t 0x03\r\n"));
  EXPECT_EQ(Rs232ByteCount(frame.size()), "Numbytes: 2");

  const auto empty = BuildReplyFrame(2, {});
  EXPECT_EQ(Rs232Listing(empty.data(), empty.size()), "");
  EXPECT_EQ(Rs232ByteCount(empty.size()), "Numbytes: 0");

  // A full-size reply lists positions 3 .. 997 and never reads beyond the buffer.
  std::vector<uint8_t> payload(MAX_PAYLOAD, 0xAB);
  const auto big = BuildReplyFrame(2, payload);
  const QString listing = Rs232Listing(big.data(), big.size());
  EXPECT_EQ(listing.count("\r\n"), 995);
  EXPECT_TRUE(listing.endsWith("997) 171\t 0xAB\r\n"));
  EXPECT_EQ(Rs232ByteCount(big.size()), "Numbytes: 995");
  // Counts too small for a frame list nothing.
  EXPECT_EQ(Rs232Listing(big.data(), 2), "");
  EXPECT_EQ(Rs232ByteCount(3), "Numbytes: 0");
}
