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

TEST(Calibration, ControllerFieldsAndStepPowers) {
  // The controller's page: the meter's fields without its three timers.
  ASSERT_EQ(CONTROLLER_CALIBRATION_FIELD_COUNT, 24u);
  EXPECT_STREQ(CONTROLLER_CALIBRATION_FIELDS[CONTROLLER_CALIBRATION_FIELD_COUNT - 1].label, "LAB_IefffondT");
  for (size_t i = 0; i < CONTROLLER_CALIBRATION_FIELD_COUNT; ++i)
    EXPECT_EQ(std::string(CONTROLLER_CALIBRATION_FIELDS[i].label).find("LAB_tim"), std::string::npos);

  // Step k on L1, L2, L3 at frame bytes 129, 177 and 225 + 4(k-1): signed thousandths.
  std::vector<uint8_t> p(273 - 3, 0);
  p[0] = 200;
  auto put = [&](size_t frame_pos, int32_t v) { PutU32BE(&p[frame_pos - 3], static_cast<uint32_t>(v)); };
  put(129, -1500);
  put(177, 12500);
  put(225 + 4 * 11, 1234);                 // step 12 on L3
  put(129 + 4 * 6, 2147483647);            // step 7 on L1, single precision
  put(177 + 4 * 5, -2147483647 - 1);       // step 6 on L2
  const std::vector<uint8_t> frame = BuildReplyFrame(1, p);
  const auto rows = DecodeStepPowers(frame.data(), frame.size());
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 12u);
  EXPECT_EQ((*rows)[0].step, "1");
  EXPECT_EQ((*rows)[0].kvar[0], "-1.50");
  EXPECT_EQ((*rows)[0].kvar[1], "12.50");
  EXPECT_EQ((*rows)[0].kvar[2], "0.00");
  EXPECT_EQ((*rows)[11].step, "12");
  EXPECT_EQ((*rows)[11].kvar[2], "1.23");
  EXPECT_EQ((*rows)[6].kvar[0], "2147483.75");
  EXPECT_EQ((*rows)[5].kvar[1], "-2147483.75");
  EXPECT_TRUE(DecodeCalibration(frame.data(), frame.size(), CONTROLLER_CALIBRATION_FIELDS,
                                CONTROLLER_CALIBRATION_FIELD_COUNT));

  // One byte short of step 12 on L3: the table is not decoded, the labels still are.
  p.pop_back();
  const std::vector<uint8_t> cut = BuildReplyFrame(1, p);
  EXPECT_FALSE(DecodeStepPowers(cut.data(), cut.size()));
  EXPECT_TRUE(DecodeCalibration(cut.data(), cut.size(), CONTROLLER_CALIBRATION_FIELDS, CONTROLLER_CALIBRATION_FIELD_COUNT));
}
