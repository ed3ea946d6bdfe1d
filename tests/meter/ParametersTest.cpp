/*
 * Checks that DecodeMeterParameters turns a parameters reply frame into editor values, the
 * temperature flag, the version and the checksum, and that SimMeterParams answers settings writes
 * as its options ask. TypicalReply builds a known frame. Single tests change bytes of it with U8
 * or U32 before Frame() serializes it. Each decode case then compares the editors by index. The
 * simulator test sends command-20 payloads through Answer and reads the stored values back through
 * ReadReply.
 */
#include <gtest/gtest.h>

#include "Frames.h"
#include "SimMeterParams.h"
#include "meter/ParameterReply.h"
#include "meter/Parameters.h"

using namespace shared;

namespace {

// Expected editor values come in two kinds: a text for edit fields, an item index for choice
// lists.
EditorValue T(const char* text) { return EditorValue::WithText(text); }
EditorValue I(int item) { return EditorValue::WithItem(item); }

TEST(MeterParameters, DecodesEverySettingAndAlarmRow) {
  const auto frame = TypicalReply().Frame();
  const auto p = DecodeMeterParameters(frame.data(), frame.size());
  ASSERT_TRUE(p);
  const auto& e = p->editors;
  EXPECT_EQ(e[ED_P01], T("250"));
  EXPECT_EQ(e[ED_P02], T("-1.25"));
  EXPECT_EQ(e[ED_P03], T("15"));
  EXPECT_EQ(e[ED_P04], T("65535"));
  EXPECT_EQ(e[ED_A01], I(1));
  EXPECT_EQ(e[ED_A02], T("400"));
  EXPECT_EQ(e[ED_A03A], I(0));
  EXPECT_EQ(e[ED_A03B], I(1));
  EXPECT_EQ(e[ED_A03C], EditorValue::KeepAsIs());  // 3 is neither direct nor inverse
  EXPECT_EQ(e[ED_A04], I(1));
  EXPECT_EQ(e[ED_A05], I(16));
  EXPECT_EQ(e[ED_A06], I(1));
  EXPECT_FALSE(p->temperature_celsius);
  EXPECT_EQ(p->version, "01.5");
  EXPECT_EQ(p->checksum, "0A3F");
  const char* thresholds[7] = {"0", "360", "1000", "400", "20", "0.95", "5"};
  for (size_t r = 0; r < 7; ++r) {
    EXPECT_EQ(e[ED_THRESHOLD0 + r], T(thresholds[r])) << r;
    EXPECT_EQ(e[ED_DELAY0 + r], T(std::to_string(10 * r + 1).c_str())) << r;
    // Unit byte 0x05 has bits 0 and 2 set, so rows 0 and 2 expect item 1 and the others item 0.
    EXPECT_EQ(e[ED_UNIT0 + r], I(r == 0 || r == 2 ? 1 : 0)) << r;  // unit byte 0x05
    // The expected relay item cycles with r % 5: rows 0 to 3 expect items 0 to 3, row 4 expects
    // -1, and rows 5 and 6 wrap to items 0 and 1.
    EXPECT_EQ(e[ED_RELAY0 + r], I(r % 5 <= 3 ? static_cast<int>(r % 5) : -1)) << r;
  }
}

TEST(MeterParameters, AddressAndFormatsAtTheirLimits) {
  struct Case {
    uint8_t address;
    int item;
  };
  // Address 1 gives item 0 and 99 gives item 98, so the item is the address minus one; 0 and 100
  // lie outside and give -1.
  for (const Case c : {Case{0, -1}, Case{1, 0}, Case{99, 98}, Case{100, -1}}) {
    const auto frame = TypicalReply().U8(16, c.address).Frame();
    EXPECT_EQ(DecodeMeterParameters(frame.data(), frame.size())->editors[ED_A05], I(c.item)) << int(c.address);
  }
  // 0x80000000 is read as signed, giving -2147483648 for P01; 0x7FFFFFFF shown with two decimals
  // gives 21474836.47 for P02. Byte 18 set to 0xFE turns A06 to item 0 and sets the Celsius flag.
  const auto frame = TypicalReply().U32(5, 0x80000000u).U32(76, 0x7FFFFFFF).U8(18, 0xFE).Frame();
  const auto p = DecodeMeterParameters(frame.data(), frame.size());
  EXPECT_EQ(p->editors[ED_P01], T("-2147483648"));
  EXPECT_EQ(p->editors[ED_P02], T("21474836.47"));
  EXPECT_EQ(p->editors[ED_A06], I(0));
  EXPECT_TRUE(p->temperature_celsius);
}

TEST(MeterParameters, ShortReplyIsNotDecoded) {
  auto frame = TypicalReply().Frame();
  EXPECT_TRUE(DecodeMeterParameters(frame.data(), METER_PARAMETERS_MIN_COUNT));
  EXPECT_FALSE(DecodeMeterParameters(frame.data(), METER_PARAMETERS_MIN_COUNT - 1));
  // A write echo of command 20 is no parameters reply.
  const auto echo = BuildReplyFrame(2, {20, 1, 30, 0});
  EXPECT_FALSE(DecodeMeterParameters(echo.data(), echo.size()));
}

}  // namespace

namespace {

TEST(SimulatedMeterSettings, RefusesOrStaysSilentOnDemand) {
  SimMeterParams meter;
  const std::vector<uint8_t> p03 = {20, 0, 34, 0, 20};
  EXPECT_TRUE(meter.SetOption("refuse_index", "34"));
  EXPECT_TRUE(meter.SetOption("refuse_status", "2"));
  // The refusal comes back as the status byte, 2, in place of the usual 0.
  EXPECT_EQ(meter.Answer(1, p03), (std::vector<uint8_t>{20, 1, 34, 2}));
  // Byte 78 of the read reply is the one the p03 write targets; it keeps 15 here and turns to 20
  // only after the accepted write at the end.
  EXPECT_EQ(meter.ReadReply()[80 - 3 + 1], 15);  // refused: not kept
  EXPECT_TRUE(meter.SetOption("refuse_index", "-1"));
  EXPECT_TRUE(meter.SetOption("silent_writes", "1"));
  EXPECT_FALSE(meter.Answer(1, p03));
  EXPECT_FALSE(meter.Answer(1, {20, 0, 200, 0}));
  EXPECT_EQ(meter.stores, 0);
  EXPECT_TRUE(meter.Answer(1, {20, 2}));  // reads are still answered
  EXPECT_FALSE(meter.SetOption("no_such_key", "1"));
  EXPECT_TRUE(meter.SetOption("silent_writes", "0"));
  // A write without its value byte is answered with status 1 and stores nothing.
  EXPECT_EQ(meter.Answer(1, {20, 0, 34, 0}), (std::vector<uint8_t>{20, 1, 34, 1}));  // wrong length
  EXPECT_EQ(meter.Answer(1, p03), (std::vector<uint8_t>{20, 1, 34, 0}));
  EXPECT_EQ(meter.ReadReply()[80 - 3 + 1], 20);
}

}  // namespace
