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
#include "meter/MeterTables.h"
#include "pfc/ControllerTables.h"

namespace {
std::map<std::string, QString> ByLabel(const std::vector<CalibrationText>& texts) {
  std::map<std::string, QString> m;
  for (const auto& t : texts) m[t.label] = t.text;
  return m;
}

std::vector<uint8_t> CalibrationPayload() {
  std::vector<uint8_t> p(126, 0);
  p[0] = 200;
  p[1] = 3;
  return p;
}
}  // namespace

// Every field holds its own value (signs and the largest codes among them); the page is
// written in its own order, each label beside its fixed caption.
TEST(Calibration, FieldFormatsSignsAndSinglePrecision) {
  std::vector<uint8_t> p = CalibrationPayload();
  auto frame_at = [&](size_t frame_pos) { return &p[frame_pos - 3]; };
  auto u16 = [&](size_t pos, uint16_t v) { PutU16BE(frame_at(pos), v); };
  auto u32 = [&](size_t pos, uint32_t v) { PutU32BE(frame_at(pos), v); };
  u16(10, 65535);
  u16(29, 0x8000);
  u16(31, 1234);
  frame_at(33)[0] = 250;
  frame_at(37)[0] = 0xFF;  // -200
  frame_at(37)[1] = 0x38;
  u32(39, 0xFFFFFFFFu);
  u16(43, static_cast<uint16_t>(-301));
  u32(45, 100002);
  u16(49, 402);
  frame_at(51)[0] = 17;
  frame_at(52)[0] = 255;
  u32(59, 300003);
  u32(63, 2147483648u);
  u16(81, static_cast<uint16_t>(-503));
  u32(83, 400004);
  u16(87, 604);
  u32(89, 500005);
  u16(93, static_cast<uint16_t>(-705));
  u32(95, 600006);
  u16(99, 806);
  u32(101, 700007);
  u32(105, 230456);  // thousandths of a volt
  u32(109, 231789);
  u32(113, 229012);
  u32(117, 5123);
  u32(121, 17345);
  u32(125, 4294967295u);
  const std::vector<uint8_t> frame = BuildReplyFrame(2, p);

  // The decimal point stays "." whatever the regional settings say.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German));
  const char* c_numeric = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  const auto texts = DecodeCalibration(frame.data(), frame.size(), METER_CALIBRATION_FIELDS, METER_CALIBRATION_FIELD_COUNT);
  if (c_numeric != nullptr) std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(saved);
  ASSERT_TRUE(texts);

  struct Row {
    const char* label;
    const char* caption;
    const char* text;
  };
  const Row rows[] = {
      {"LAB_campioni", "Campioni periodo = ", "65535"},
      {"LAB_poszeroV", "Posizione zero V =", "17"},
      {"LAB_poszeroI", "Posizione zero I =", "255"},
      {"LAB_offVR", "Offset V R= ", "-200"},
      {"LAB_offVS", "Offset V S= ", "-503"},
      {"LAB_offVT", "Offset V T= ", "-705"},
      {"LAB_offIR", "Offset I R= ", "-301"},
      {"LAB_offIS", "Offset I S= ", "604"},
      {"LAB_offIT", "Offset I T= ", "806"},
      {"LAB_offIx5", "Offset Ix5 = ", "402"},
      {"LAB_rappVR", "Rapp. V R= ", "4294967295"},
      {"LAB_rappVS", "Rapp. V S= ", "400004"},
      {"LAB_rappVT", "Rapp. V T= ", "600006"},
      {"LAB_rappIR", "Rapp. I R= ", "100002"},
      {"LAB_rappIS", "Rapp. I S= ", "500005"},
      {"LAB_rappIT", "Rapp. I T= ", "700007"},
      {"LAB_rappIx5", "Rapp. Ix5 =", "300003"},
      {"LAB_sommaI2", "Somma quadrati I ist.=", "2147483648"},
      {"LAB_VefffondR", "V efficace fondamentale R=", "230.455994"},
      {"LAB_VefffondS", "V efficace fondamentale S=", "231.789001"},
      {"LAB_VefffondT", "V efficace fondamentale T=", "229.011993"},
      {"LAB_IefffondR", "I efficace fondamentale R= ", "5.123000"},
      {"LAB_IefffondS", "I efficace fondamentale S= ", "17.344999"},
      {"LAB_IefffondT", "I efficace fondamentale T= ", "4294967.500000"},
      {"LAB_timinibmem", "timerinibmemmax", "-32768"},
      {"LAB_timagg", "timeraggcont", "1234"},
      {"LAB_timinibsave", "timerinibsavemax", "250"},
  };
  ASSERT_EQ(texts->size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].label);
    EXPECT_STREQ((*texts)[i].label, rows[i].label);
    EXPECT_EQ((*texts)[i].text, rows[i].text);
    EXPECT_STREQ(METER_CALIBRATION_FIELDS[i].caption, rows[i].caption);
  }
}

TEST(Calibration, ShortReplyIsNotDecoded) {
  std::vector<uint8_t> p = CalibrationPayload();
  p.pop_back();  // the last byte of the current fundamental of L3 missing
  const std::vector<uint8_t> frame = BuildReplyFrame(2, p);
  EXPECT_FALSE(DecodeCalibration(frame.data(), frame.size(), METER_CALIBRATION_FIELDS, METER_CALIBRATION_FIELD_COUNT));
  const std::vector<uint8_t> whole = BuildReplyFrame(2, CalibrationPayload());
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
