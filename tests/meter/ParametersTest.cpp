#include <gtest/gtest.h>

#include "EditMarks.h"
#include "Frames.h"
#include "MeterEditors.h"
#include "Parameters.h"
#include "SimMeterParams.h"

namespace {

// A parameters reply laid out by frame position (payload byte n is rx_buffer[n + 3]).
class ReplyFixture {
 public:
  ReplyFixture() : payload_(81, 0) {
    payload_[0] = 20;
    payload_[1] = 3;
  }
  ReplyFixture& U8(size_t pos, uint8_t v) {
    payload_.at(pos - 3) = v;
    return *this;
  }
  ReplyFixture& U16(size_t pos, uint16_t v) { return U8(pos, v >> 8).U8(pos + 1, v & 0xFF); }
  ReplyFixture& U32(size_t pos, uint32_t v) { return U16(pos, v >> 16).U16(pos + 2, v & 0xFFFF); }
  std::vector<uint8_t> Frame() const { return BuildReplyFrame(2, payload_); }

 private:
  std::vector<uint8_t> payload_;
};

ReplyFixture TypicalReply() {
  ReplyFixture f;
  f.U32(5, 250).U8(9, 1).U16(10, 400).U8(12, 1).U8(13, 2).U8(14, 3).U8(15, 2).U8(16, 17).U8(18, 0x01);
  const uint16_t thresholds[7] = {0, 360, 1000, 400, 20, 95, 5};
  for (size_t r = 0; r < 7; ++r) f.U16(19 + 2 * r, thresholds[r]).U16(39 + 2 * r, 10 * r + 1).U8(61 + r, r % 5);
  f.U8(60, 0x05).U8(71, '0').U8(72, '1').U8(73, '5').U16(74, 0x0A3F);
  f.U32(76, static_cast<uint32_t>(-125)).U16(80, 15).U16(82, 65535);
  return f;
}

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
    EXPECT_EQ(e[ED_UNIT0 + r], I(r == 0 || r == 2 ? 1 : 0)) << r;  // unit byte 0x05
    EXPECT_EQ(e[ED_RELAY0 + r], I(r % 5 <= 3 ? static_cast<int>(r % 5) : -1)) << r;
  }
}

TEST(MeterParameters, AddressAndFormatsAtTheirLimits) {
  struct Case {
    uint8_t address;
    int item;
  };
  for (const Case c : {Case{0, -1}, Case{1, 0}, Case{99, 98}, Case{100, -1}}) {
    const auto frame = TypicalReply().U8(16, c.address).Frame();
    EXPECT_EQ(DecodeMeterParameters(frame.data(), frame.size())->editors[ED_A05], I(c.item)) << int(c.address);
  }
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

TEST(MeterParameters, MarkedEditorsKeepTheUsersValues) {
  PlainMeterEditors ed;
  EditMarks marks;
  for (QWidget* w : ed.editors) marks.Register(w);
  ed.Edit(ED_P02)->setText("3.30");
  marks.Mark(ed.Edit(ED_P02));
  ed.Combo(ED_THRESHOLD0 + 3)->setEditText("55");
  marks.Mark(ed.Combo(ED_THRESHOLD0 + 3));
  const auto frame = TypicalReply().Frame();
  const auto p = DecodeMeterParameters(frame.data(), frame.size());
  ApplyToUnmarked(marks, ed.editors, {p->editors.begin(), p->editors.end()});

  EXPECT_EQ(ed.Edit(ED_P02)->text(), "3.30");
  EXPECT_EQ(ed.Combo(ED_THRESHOLD0 + 3)->currentText(), "55");
  EXPECT_TRUE(marks.IsMarked(ed.Edit(ED_P02)));
  EXPECT_TRUE(marks.IsMarked(ed.Combo(ED_THRESHOLD0 + 3)));
  EXPECT_EQ(ed.Edit(ED_P01)->text(), "250");
  EXPECT_EQ(ed.Combo(ED_A05)->currentText(), "17");
  EXPECT_EQ(ed.Combo(ED_A06)->currentText(), "°F");
  EXPECT_EQ(ed.Combo(ED_THRESHOLD0 + 5)->currentText(), "0.95");
  EXPECT_EQ(ed.Combo(ED_THRESHOLD0 + 0)->currentText(), "0");
  EXPECT_EQ(ed.Combo(ED_UNIT0 + 2)->currentText(), "min");
  EXPECT_EQ(ed.Combo(ED_RELAY0 + 4)->currentIndex(), -1);
  for (size_t i = 0; i < METER_EDITOR_COUNT; ++i)
    EXPECT_EQ(marks.IsMarked(ed.editors[i]), i == ED_P02 || i == ED_THRESHOLD0 + 3) << METER_EDITORS[i].name;
}

// Every editor's write request lands, in the simulated meter, where the decoder reads it
// back: the send table, the meter and the decoder agree on each index and position.
TEST(MeterParameters, EveryWriteReadsBackThroughTheSimulatedMeter) {
  PlainMeterEditors ed;
  const std::vector<EditorValue> values = {
      T("1234"), T("0.57"), T("60"), T("8"), I(1), T("230"), I(1), I(0), I(1), I(1), I(41), I(1),
      T("441"), T("361"), T("900"), T("71"), T("21"), T("0.93"), T("3"),
      T("2"), T("3"), T("4"), T("5"), T("6"), T("7"), T("8"),
      I(1), I(0), I(1), I(0), I(1), I(1), I(0),
      I(3), I(2), I(1), I(0), I(3), I(2), I(1)};
  ASSERT_EQ(values.size(), METER_EDITOR_COUNT);
  SimMeterParams meter;
  for (size_t i = 0; i < METER_EDITOR_COUNT; ++i) {
    ApplyEditorValue(ed.editors[i], values[i]);
    const auto request = BuildFieldRequest(METER_EDITORS[i].field, ed.editors[i]);
    ASSERT_TRUE(request) << METER_EDITORS[i].name;
    const auto echo = meter.Answer(1, *request);
    ASSERT_TRUE(echo);
    EXPECT_EQ((*echo)[3], 0) << METER_EDITORS[i].name;
  }
  const auto frame = BuildReplyFrame(2, meter.ReadReply());
  const auto p = DecodeMeterParameters(frame.data(), frame.size());
  ASSERT_TRUE(p);
  for (size_t i = 0; i < METER_EDITOR_COUNT; ++i) {
    EXPECT_EQ(p->editors[i], values[i]) << METER_EDITORS[i].name;
  }
}

}  // namespace
