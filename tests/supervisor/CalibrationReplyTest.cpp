/*
 * Checks the calibration page decoder against hand-built reply frames and against the simulated
 * meter's reply. Each test builds a frame with ReplyFrame at frame positions, turns it into bytes
 * and passes it to DecodeCalibration or DecodeStepPowers with the meter's or controller's field
 * table. A result without a value means the frame was too short. The cases cover field widths and
 * signs, number text under a German locale, the length check, and the controller's table of step
 * powers.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <map>
#include <string>
#include <vector>

#include "CalibrationReply.h"
#include "FrameBuilder.h"
#include "SimMeterSignals.h"
#include "meter/MeterTables.h"
#include "pfc/ControllerTables.h"

using namespace shared;

namespace {
// A later entry with the same label overwrites an earlier one; the map lets tests look fields up
// by name.
std::map<std::string, QString> ByLabel(const std::vector<CalibrationText>& texts) {
  std::map<std::string, QString> m;
  for (const auto& t : texts) m[t.label] = t.text;
  return m;
}

// 126 zero payload bytes reach frame byte 128, where the last field ends; command 200 with
// operation 3.
ReplyFrame CalibrationReply() {
  ReplyFrame f(2, std::vector<uint8_t>(126, 0));
  f.U8(3, 200).U8(4, 3);
  return f;
}
}  // namespace

// Every field holds its own value (signs and the largest codes among them); the page is
// written in its own order, each label beside its fixed caption.
TEST(Calibration, FieldFormatsSignsAndSinglePrecision) {
  ReplyFrame f = CalibrationReply();
  f.U16(10, 65535).U16(29, 0x8000).U16(31, 1234).U8(33, 250);
  // Written byte by byte, 0xFF38 checks that the field is read as signed big-endian and shows as
  // -200.
  f.U8(37, 0xFF).U8(38, 0x38);  // -200
  // 0xFFFFFFFF shows as 4294967295, so ratios are unsigned, while the 0x8000 written at 29 shows
  // as -32768, so that timer is read signed.
  f.U32(39, 0xFFFFFFFFu).I16(43, -301).U32(45, 100002).U16(49, 402).U8(51, 17).U8(52, 255);
  f.U32(59, 300003).U32(63, 2147483648u);
  f.I16(81, -503).U32(83, 400004).U16(87, 604).U32(89, 500005);
  f.I16(93, -705).U32(95, 600006).U16(99, 806).U32(101, 700007);
  // RMS fields are divided by 1000 and printed with six decimals in single precision, so 230456
  // reads 230.455994 and 4294967295 reads 4294967.500000.
  f.U32(105, 230456);  // thousandths of a volt
  f.U32(109, 231789).U32(113, 229012).U32(117, 5123).U32(121, 17345).U32(125, 4294967295u);
  const std::vector<uint8_t> frame = f.Frame();

  // The decimal point stays "." whatever the regional settings say.
  const QLocale saved;
  // A German locale would use a decimal comma; both the Qt default and the C numeric locale are
  // switched, so either formatting path is exercised.
  QLocale::setDefault(QLocale(QLocale::German));
  const char* c_numeric = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  const auto texts = DecodeCalibration(frame.data(), frame.size(), METER_CALIBRATION_FIELDS, METER_CALIBRATION_FIELD_COUNT);
  // Restores only when the German C locale was installed; where it is absent, the test still runs
  // with the Qt locale alone.
  if (c_numeric != nullptr) std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(saved);
  ASSERT_TRUE(texts);

  struct Row {
    const char* label;
    const char* caption;
    const char* text;
  };
  // Rows follow the page's order, not frame order: the sample count comes first and the timers
  // last.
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
  ReplyFrame f = CalibrationReply();
  // Dropping a single byte of the 126 is enough to reject the whole page.
  f.PayloadSize(f.Payload().size() - 1);  // the last byte of the current fundamental of L3 missing
  const std::vector<uint8_t> frame = f.Frame();
  EXPECT_FALSE(DecodeCalibration(frame.data(), frame.size(), METER_CALIBRATION_FIELDS, METER_CALIBRATION_FIELD_COUNT));
  const std::vector<uint8_t> whole = CalibrationReply().Frame();
  EXPECT_TRUE(DecodeCalibration(whole.data(), whole.size(), METER_CALIBRATION_FIELDS, METER_CALIBRATION_FIELD_COUNT));
}

// Ties the simulator to the decoder: the simulated L1 voltage offset -200, the 5.0 A sent as 5000
// thousandths and the 128 samples come out as text.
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
  ReplyFrame f(1, std::vector<uint8_t>(273 - 3, 0));
  f.U8(3, 200);
  // Signed thousandths are printed with two decimals: -1500 gives -1.50, and 1234 below gives
  // 1.23.
  f.I32(129, -1500);
  f.I32(177, 12500);
  f.I32(225 + 4 * 11, 1234);               // step 12 on L3
  // The extremes show single-precision rounding: 2147483647 thousandths prints as 2147483.75.
  f.I32(129 + 4 * 6, 2147483647);          // step 7 on L1, single precision
  f.I32(177 + 4 * 5, -2147483647 - 1);     // step 6 on L2
  const std::vector<uint8_t> frame = f.Frame();
  const auto rows = DecodeStepPowers(frame.data(), frame.size(), CONTROLLER_STEP_POWERS);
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
  // The longer frame also decodes as the controller's calibration page.
  EXPECT_TRUE(DecodeCalibration(frame.data(), frame.size(), CONTROLLER_CALIBRATION_FIELDS,
                                CONTROLLER_CALIBRATION_FIELD_COUNT));

  // One byte short of step 12 on L3: the table is not decoded, the labels still are.
  f.PayloadSize(f.Payload().size() - 1);
  const std::vector<uint8_t> cut = f.Frame();
  EXPECT_FALSE(DecodeStepPowers(cut.data(), cut.size(), CONTROLLER_STEP_POWERS));
  EXPECT_TRUE(DecodeCalibration(cut.data(), cut.size(), CONTROLLER_CALIBRATION_FIELDS, CONTROLLER_CALIBRATION_FIELD_COUNT));
}
