#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <map>
#include <string>
#include <vector>

#include "ByteOrder.h"
#include "CalibrationReply.h"
#include "Frames.h"
#include "SimMeterSignals.h"

namespace {
std::map<std::string, QString> ByLabel(const std::vector<CalibrationText>& texts) {
  std::map<std::string, QString> m;
  for (const auto& t : texts) m[t.label] = t.text;
  return m;
}

std::vector<uint8_t> Payload() {
  std::vector<uint8_t> p(126, 0);
  p[0] = 200;
  p[1] = 3;
  return p;
}
}  // namespace

TEST(Calibration, FieldFormatsSignsAndSinglePrecision) {
  std::vector<uint8_t> p = Payload();
  auto frame_at = [&](size_t frame_pos) { return &p[frame_pos - 3]; };
  frame_at(37)[0] = 0xFF;  // -200
  frame_at(37)[1] = 0x38;
  PutU32BE(frame_at(39), 0xFFFFFFFFu);
  PutU32BE(frame_at(105), 230456);  // thousandths of a volt
  PutU32BE(frame_at(125), 4294967295u);
  PutU16BE(frame_at(10), 65535);
  PutU16BE(frame_at(29), 0x8000);
  frame_at(33)[0] = 250;
  frame_at(52)[0] = 255;
  const std::vector<uint8_t> frame = BuildReplyFrame(2, p);

  // The decimal point stays "." whatever the regional settings say.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German));
  const char* c_numeric = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  const auto texts = DecodeCalibration(frame.data(), frame.size(), METER_CALIBRATION_FIELDS, METER_CALIBRATION_FIELD_COUNT);
  if (c_numeric != nullptr) std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(saved);
  ASSERT_TRUE(texts);
  ASSERT_EQ(texts->size(), METER_CALIBRATION_FIELD_COUNT);
  auto m = ByLabel(*texts);
  EXPECT_EQ(m["LAB_offVR"], "-200");
  EXPECT_EQ(m["LAB_rappVR"], "4294967295");
  EXPECT_EQ(m["LAB_VefffondR"], "230.455994");
  EXPECT_EQ(m["LAB_IefffondT"], "4294967.500000");
  EXPECT_EQ(m["LAB_VefffondS"], "0.000000");
  EXPECT_EQ(m["LAB_campioni"], "65535");
  EXPECT_EQ(m["LAB_timinibmem"], "-32768");
  EXPECT_EQ(m["LAB_timinibsave"], "250");
  EXPECT_EQ(m["LAB_poszeroI"], "255");
  // Written in the page's order: samples first, the timers last.
  EXPECT_STREQ(texts->front().label, "LAB_campioni");
  EXPECT_STREQ(texts->back().label, "LAB_timinibsave");
}

TEST(Calibration, ShortReplyIsNotDecoded) {
  std::vector<uint8_t> p = Payload();
  p.pop_back();  // the last byte of the current fundamental of L3 missing
  const std::vector<uint8_t> frame = BuildReplyFrame(2, p);
  EXPECT_FALSE(DecodeCalibration(frame.data(), frame.size(), METER_CALIBRATION_FIELDS, METER_CALIBRATION_FIELD_COUNT));
  const std::vector<uint8_t> whole = BuildReplyFrame(2, Payload());
  EXPECT_TRUE(DecodeCalibration(whole.data(), whole.size(), METER_CALIBRATION_FIELDS, METER_CALIBRATION_FIELD_COUNT));
}

TEST(Calibration, SimulatedMeterReply) {
  SimMeterSignals sim;
  const auto payload = sim.Answer(1, {200, 2});
  ASSERT_TRUE(payload);
  const std::vector<uint8_t> frame = BuildReplyFrame(2, *payload);
  const auto texts = DecodeCalibration(frame.data(), frame.size(), METER_CALIBRATION_FIELDS, METER_CALIBRATION_FIELD_COUNT);
  ASSERT_TRUE(texts);
  auto m = ByLabel(*texts);
  EXPECT_EQ(m["LAB_offVR"], "-200");
  EXPECT_EQ(m["LAB_IefffondR"], "5.000000");
  EXPECT_EQ(m["LAB_campioni"], "128");
}
