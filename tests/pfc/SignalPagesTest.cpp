// The controller's Graph, Harmonics and Debug pages: replies of the simulated controller
// put into the receive buffer and decoded by the window, then the same pages polled over
// the bus.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtCharts/QBarSet>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>

#include "FrameBuilder.h"
#include "ReplyFrames.h"
#include "SimControllerSignals.h"
#include "pfc/FormFixture.h"

using namespace capriven;

namespace {

class SignalPages : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.WriteSettings();
    form = fx.Make();
  }

  std::vector<uint8_t> Reply(const std::vector<uint8_t>& request) {
    const auto payload = sim.Answer(1, request);
    EXPECT_TRUE(payload);
    return payload ? *payload : std::vector<uint8_t>{};
  }
  void Receive(const std::vector<uint8_t>& payload) { PutReplyFrame(form->exchange, 1, payload); }
  uint8_t Phase() const { return form->exchange.phase_channel.load(); }

  FormFixture fx;
  SimControllerSignals sim;
  std::unique_ptr<TFRM_powfactcont> form;
};

TEST_F(SignalPages, GraphDrawsTheChosenPhaseAndDropsAnother) {
  form->BOT_grafS->click();
  EXPECT_EQ(Phase(), 1);
  EXPECT_TRUE(form->BOT_grafS->isChecked() && !form->BOT_grafR->isChecked());
  Receive(Reply({230, 2, 0, 0, Phase()}));
  form->ShowWaveforms();
  EXPECT_EQ(form->Series1->count(), 128);
  EXPECT_EQ(form->Series2->count(), 128);
  EXPECT_EQ(form->LAB_Vratio->text(), "2.000");
  EXPECT_EQ(form->LAB_Ioffset->text(), "-7");
  EXPECT_EQ(Phase(), 1) << "the chosen phase is asked for again and again";
  // The voltage axis stays at +-450 V; the current axis frames the controller's currents.
  double peak = 0;
  for (const QPointF& p : form->Series2->points()) peak = std::max(peak, std::abs(p.y()));
  EXPECT_GT(peak, SimControllerSignals::CurrentRms(1));
  EXPECT_EQ(form->tens_voltage_axis->min(), -450);
  EXPECT_EQ(form->tens_voltage_axis->max(), 450);
  EXPECT_GE(form->tens_current_axis->max(), peak);
  EXPECT_LE(form->tens_current_axis->max(), peak * 1.5);
  EXPECT_LE(form->tens_current_axis->min(), -peak);

  // The Harmonics page's buttons share the phase; a waveform still in flight for L1 is
  // then dropped, leaving both traces empty.
  form->BOT_armT->click();
  EXPECT_EQ(Phase(), 2);
  Receive(Reply({230, 2, 0, 0, 1}));
  form->ShowWaveforms();
  EXPECT_EQ(form->Series1->count(), 0);
  EXPECT_EQ(form->Series2->count(), 0);
}

TEST_F(SignalPages, SingleTracesTouchOnlyTheirOwnTrace) {
  Receive(Reply({230, 2, 0, 0, 0}));
  form->ShowWaveforms();
  ASSERT_EQ(form->Series2->count(), 128);

  Receive(Reply({210, 2}));
  form->ShowVoltageWave();
  EXPECT_EQ(form->Series1->count(), 128);
  EXPECT_EQ(form->LAB_Vratio->text(), "0.750");
  EXPECT_EQ(form->LAB_Voffset->text(), "12");
  const auto volts = form->Series1->points();
  const double v_peak = std::max_element(volts.begin(), volts.end(), [](auto a, auto b) { return a.y() < b.y(); })->y();
  EXPECT_NEAR(v_peak, SimControllerSignals::VoltageRms(0) * std::sqrt(2.0), 15);
  EXPECT_EQ(form->Series2->count(), 128) << "the current trace is not the voltage reply's";

  // A = 81920: a factor of 10 draws nothing, but the labels follow the reply.
  ReplyFrame limit(1, Reply({210, 2}));
  limit.U32(7, 81920);
  Receive(limit.Payload());
  form->ShowVoltageWave();
  EXPECT_EQ(form->Series1->count(), 0);
  EXPECT_EQ(form->LAB_Vratio->text(), "2.500");

  Receive(Reply({220, 2}));
  form->ShowCurrentWave();
  EXPECT_EQ(form->Series2->count(), 128);
  EXPECT_EQ(form->LAB_Iratio->text(), "100.000");
  EXPECT_EQ(form->LAB_Ioffset->text(), "-7");
  EXPECT_EQ(form->Series1->count(), 0);
  EXPECT_GE(form->tens_current_axis->max(), SimControllerSignals::CurrentRms(0));
}

TEST_F(SignalPages, HarmonicsReadOutsFollowEveryReply) {
  form->BOT_armS->click();
  emit form->harmonic_bars_v->clicked(3);
  emit form->harmonic_bars_i->clicked(1);
  Receive(Reply({235, 2, 0, 0, 1}));
  form->ShowHarmonics();
  EXPECT_EQ(form->harmonic_bars_v->count(), 65);
  EXPECT_EQ(form->harmonic_bars_i->count(), 65);
  EXPECT_EQ(form->LAB_numarmV->text(), "3");
  EXPECT_FALSE(form->LAB_voltarm->text().isEmpty());
  EXPECT_EQ(form->LAB_amperearm->text(), QString::asprintf("%.2f", SimControllerSignals::CurrentRms(1)));
  EXPECT_EQ(form->LAB_percarmI->text(), "100%");

  // A voltage factor of 150 (Rv 15000, D 1): no voltage bars, the current bars still come
  // from right after the voltage values, and both read-outs are written.
  ReplyFrame reply(1, Reply({235, 2, 0, 0, 1}));
  reply.U32(11, 15000);
  Receive(reply.Payload());
  form->ShowHarmonics();
  EXPECT_EQ(form->harmonic_bars_v->count(), 1);
  EXPECT_EQ(form->harmonic_bars_i->count(), 65);
  EXPECT_EQ(form->LAB_numarmV->text(), "") << "no voltage bar 3 to read out";
  EXPECT_EQ(form->LAB_voltarm->text(), "");
  EXPECT_EQ(form->LAB_amperearm->text(), QString::asprintf("%.2f", SimControllerSignals::CurrentRms(1)));
}

TEST_F(SignalPages, DebugPageLabelsAndTwelveStepRows) {
  ReplyFrame reply(1, Reply({200, 2}));
  reply.I32(129, -1500);              // step 1, L1
  reply.U32(225 + 4 * 11, 12500);     // step 12, L3
  Receive(reply.Payload());
  form->ShowCalibration();
  EXPECT_EQ(form->LAB_offVR->text(), "-200");
  EXPECT_EQ(form->LAB_IefffondR->text(), QString::asprintf("%f", SimControllerSignals::CurrentRms(0)));
  EXPECT_EQ(form->LAB_campioni->text(), "128");
  EXPECT_EQ(form->LAB_timinibmem, nullptr) << "the controller's page has no timers";
  ASSERT_EQ(form->LST_Qstep->topLevelItemCount(), 12);
  const QTreeWidgetItem* first = form->LST_Qstep->topLevelItem(0);
  EXPECT_EQ(first->text(0), "1");
  EXPECT_EQ(first->text(1), "-1.50");
  EXPECT_EQ(first->text(2), "0.00");  // step 1 is a single-phase step on L1
  EXPECT_EQ(form->LST_Qstep->topLevelItem(11)->text(0), "12");
  EXPECT_EQ(form->LST_Qstep->topLevelItem(11)->text(3), "12.50");
  EXPECT_EQ(form->LST_Qstep->headerItem()->text(1), "Kvar R");

  // A reply cut short of the step table keeps the rows; the labels it holds are shown.
  reply.PayloadSize(200).U32(129, 0);
  reply.U8(37, 0);  // offset V R: 0x0038 = 56
  Receive(reply.Payload());
  form->ShowCalibration();
  EXPECT_EQ(form->LAB_offVR->text(), "56");
  EXPECT_EQ(form->LST_Qstep->topLevelItemCount(), 12);
  EXPECT_EQ(form->LST_Qstep->topLevelItem(0)->text(1), "-1.50");
}

// Reply frames on the controller's layout, bytes no field sets holding 0xEE.
struct SignalFrame : FrameFields<SignalFrame> {
  SignalFrame(uint8_t command, size_t frame_bytes) : FrameFields(1, std::vector<uint8_t>(frame_bytes - 3, 0xEE)) {
    U8(3, command).U8(4, 3);
  }
};

std::vector<double> Ys(const QLineSeries* series) {
  std::vector<double> y;
  for (const QPointF& p : series->points()) y.push_back(p.y());
  return y;
}
std::vector<double> Bars(const QBarSet* set) {
  std::vector<double> y;
  for (int i = 0; i < set->count(); ++i) y.push_back(set->at(i));
  return y;
}

// Waveforms of L2: Rv 2500, Ri 1500, D 1000, G 40 give kV 2.5 and kI 40 x 0.2 / 1000 x 1500 = 12;
// bytes 26-29 are not the controller's and hold 0xEE.
TEST_F(SignalPages, WaveformReplyEveryField) {
  form->BOT_grafS->click();
  SignalFrame f(230, 48);
  f.U8(5, 0).U8(6, 4).I16(7, -321).U16(9, 456).U32(11, 2500).U32(15, 1500).U32(19, 1000).U16(23, 40).U8(25, 1);
  f.Words(30, {100, -200, 32767, -32768}).Words(38, {10, -20, 300, -7});
  Receive(f.Payload());
  form->ShowWaveforms();
  EXPECT_EQ(form->LAB_Vratio->text(), "250.000");
  EXPECT_EQ(form->LAB_Voffset->text(), "-321");
  EXPECT_EQ(form->LAB_Iratio->text(), "150.000");
  EXPECT_EQ(form->LAB_Ioffset->text(), "456");
  EXPECT_EQ(Ys(form->Series1), (std::vector<double>{250, -500, 81917.5, -81920}));
  EXPECT_EQ(Ys(form->Series2), (std::vector<double>{120, -240, 3600, -84}));
}

// The single traces: signed bytes, each reply with its own factor, offset and trace.
TEST_F(SignalPages, SingleTraceRepliesEveryField) {
  // 210: A 16384 gives ratio 0.500 and factor 2.
  SignalFrame v(210, 216);
  v.U8(5, 0).U8(6, 4).U32(7, 16384).U8(11, 0x80).U8(12, 0x7F).U8(13, 5).U8(14, 0xFA).I16(211, -1500);
  Receive(v.Payload());
  form->ShowVoltageWave();
  EXPECT_EQ(form->LAB_Vratio->text(), "0.500");
  EXPECT_EQ(form->LAB_Voffset->text(), "-1500");
  EXPECT_EQ(Ys(form->Series1), (std::vector<double>{-256, 254, 10, -12}));

  // 220: A 49152 gives ratio 150.000; byte 221 set, so the base is 0.2 x 40960 = 8192 and
  // the factor G 25 x 0.2 x 8192 / 8192 = 5.
  SignalFrame i(220, 224);
  i.U8(5, 0).U8(6, 4).U32(7, 49152).U16(11, 25).U8(13, 100).U8(14, 0x9C).U8(15, 7).U8(16, 0x80);
  i.U16(213, 2345).U32(217, 40960).U8(221, 1);
  Receive(i.Payload());
  form->ShowCurrentWave();
  EXPECT_EQ(form->LAB_Iratio->text(), "150.000");
  EXPECT_EQ(form->LAB_Ioffset->text(), "2345");
  EXPECT_EQ(Ys(form->Series2), (std::vector<double>{500, -500, 35, -640}));
  EXPECT_EQ(Ys(form->Series1).size(), 4u) << "the voltage trace is left alone";
}

// Harmonics of L3: kV = 2500 / (1000 x 100) = 0.025 and kI = 8 / 100000 x 1500 = 0.12; the
// current values follow the three voltage values.
TEST_F(SignalPages, HarmonicsReplyEveryField) {
  form->BOT_armT->click();
  emit form->harmonic_bars_v->clicked(2);
  emit form->harmonic_bars_i->clicked(3);
  SignalFrame f(235, 44);
  f.U8(5, 0).U8(6, 3).U16(7, 11).U16(9, 22).U32(11, 2500).U32(15, 1500).U32(19, 1000).U16(23, 40).U8(25, 2);
  f.Words(30, {9200, 460, 65535}).Words(36, {1000, 250, 123});
  Receive(f.Payload());
  form->ShowHarmonics();
  const std::vector<double> volts = Bars(form->harmonic_bars_v);
  const std::vector<double> amps = Bars(form->harmonic_bars_i);
  const double expected_v[] = {0, 230, 11.5, 1638.375};
  const double expected_i[] = {0, 120, 30, 14.76};
  ASSERT_EQ(volts.size(), 4u);
  ASSERT_EQ(amps.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE("bar " + std::to_string(k));
    EXPECT_NEAR(volts[k], expected_v[k], 1e-6);
    EXPECT_NEAR(amps[k], expected_i[k], 1e-6);
  }
  EXPECT_EQ(form->LAB_numarmV->text(), "2");
  EXPECT_EQ(form->LAB_voltarm->text(), "11.50");
  EXPECT_EQ(form->LAB_percarmV->text(), "5%");
  EXPECT_EQ(form->LAB_numarmI->text(), "3");
  EXPECT_EQ(form->LAB_amperearm->text(), "14.76");
  EXPECT_EQ(form->LAB_percarmI->text(), "12%");
}

// A calibration reply with every field its own value, signs and the largest codes
// included: each label, and the step table's 36 powers.
TEST_F(SignalPages, CalibrationReplyEveryFieldAndStepPower) {
  ReplyFrame f(1, std::vector<uint8_t>(270, 0));  // frame bytes 3 .. 272
  f.U8(3, 200).U8(4, 3);
  f.U16(10, 65535);
  f.I16(37, -32768).U32(39, 4294967295u).I16(43, -77).U32(45, 1048577).U16(49, 321);
  f.U8(51, 255).U8(52, 17).U32(59, 2000001).U32(63, 3000002);
  f.U16(81, 32767).U32(83, 1048600).I16(87, -5).U32(89, 999999);
  f.U16(93, 12).U32(95, 1234567).I16(99, -1234).U32(101, 7654321);
  f.U32(105, 64500).U32(109, 8875).U32(113, 9750).U32(117, 7125).U32(121, 3500).U32(125, 8500);
  f.U16(29, 4444).U16(31, 5555).U8(33, 66);  // the meter's timers: nothing here shows them
  const int32_t power[3][12] = {
      {-1014, 2027, 3040, 4053, -5066, 6079, 7092, 8106, -9118, 10131, 11144, 12157},
      {1361, 2374, 3387, -4400, 5413, 6426, 7439, -8452, 9466, 10478, 11491, -12504},
      {1708, 2721, -3734, 4747, 5760, 6773, -7786, 8799, 9812, 10826, -11838, 12851},
  };
  for (size_t k = 0; k < 12; ++k)
    for (size_t p = 0; p < 3; ++p) f.I32(129 + 48 * p + 4 * k, power[p][k]);
  Receive(f.Payload());
  form->ShowCalibration();

  const std::pair<const QLabel*, const char*> labels[] = {
      {form->LAB_campioni, "65535"},       {form->LAB_offVR, "-32768"},       {form->LAB_rappVR, "4294967295"},
      {form->LAB_offIR, "-77"},            {form->LAB_rappIR, "1048577"},     {form->LAB_offIx5, "321"},
      {form->LAB_poszeroV, "255"},         {form->LAB_poszeroI, "17"},        {form->LAB_rappIx5, "2000001"},
      {form->LAB_sommaI2, "3000002"},      {form->LAB_offVS, "32767"},        {form->LAB_rappVS, "1048600"},
      {form->LAB_offIS, "-5"},             {form->LAB_rappIS, "999999"},      {form->LAB_offVT, "12"},
      {form->LAB_rappVT, "1234567"},       {form->LAB_offIT, "-1234"},        {form->LAB_rappIT, "7654321"},
      {form->LAB_VefffondR, "64.500000"},  {form->LAB_VefffondS, "8.875000"}, {form->LAB_VefffondT, "9.750000"},
      {form->LAB_IefffondR, "7.125000"},   {form->LAB_IefffondS, "3.500000"}, {form->LAB_IefffondT, "8.500000"},
  };
  for (const auto& [label, text] : labels) {
    ASSERT_TRUE(label);
    SCOPED_TRACE(label->objectName().toStdString());
    EXPECT_EQ(label->text().toStdString(), text);
  }
  const char* shown[12][3] = {
      {"-1.01", "1.36", "1.71"},   {"2.03", "2.37", "2.72"},    {"3.04", "3.39", "-3.73"},
      {"4.05", "-4.40", "4.75"},   {"-5.07", "5.41", "5.76"},   {"6.08", "6.43", "6.77"},
      {"7.09", "7.44", "-7.79"},   {"8.11", "-8.45", "8.80"},   {"-9.12", "9.47", "9.81"},
      {"10.13", "10.48", "10.83"}, {"11.14", "11.49", "-11.84"}, {"12.16", "-12.50", "12.85"},
  };
  ASSERT_EQ(form->LST_Qstep->topLevelItemCount(), 12);
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    const QTreeWidgetItem* row = form->LST_Qstep->topLevelItem(k);
    EXPECT_EQ(row->text(0).toStdString(), std::to_string(k + 1));
    for (int p = 0; p < 3; ++p) EXPECT_EQ(row->text(p + 1).toStdString(), shown[k][p]) << "phase " << p + 1;
  }
}

// The pages polled from the simulated controller.
class SignalPoll : public SimFormFixture {
 protected:
  SignalPoll() { args = {QStringLiteral("checkMZ")}; }  // the Debug page is a service page
  std::vector<uint8_t> LastRequest(uint8_t command) const { return ::LastRequest(*sim, command); }
};

TEST_F(SignalPoll, GraphHarmonicsAndDebugPages) {
  SetPage(PAGE_GRAPH);
  form->BOT_grafT->click();
  ASSERT_TRUE(PumpUntil([&] { return form->Series1->count() == 128 && form->Series2->count() == 128; }));
  EXPECT_EQ(LastRequest(230), (std::vector<uint8_t>{230, 2, 0, 0, 2}));
  EXPECT_EQ(form->LAB_Vratio->text(), "2.000");
  form->CHK_fondamentali->setChecked(true);
  ASSERT_TRUE(PumpUntil([&] { return LastRequest(230) == std::vector<uint8_t>{230, 2, 0, 1, 2}; }));

  SetPage(PAGE_HARMONICS);
  ASSERT_TRUE(PumpUntil([&] { return form->harmonic_bars_i->count() == 65 && !form->LAB_amperearm->text().isEmpty(); }));
  EXPECT_EQ(form->LAB_amperearm->text(), QString::asprintf("%.2f", SimControllerSignals::CurrentRms(2)));
  EXPECT_EQ(LastRequest(235), (std::vector<uint8_t>{235, 2, 0, 0, 2}));

  SetPage(PAGE_DEBUG);
  ASSERT_TRUE(PumpUntil([&] { return form->LST_Qstep->topLevelItemCount() == 12; }));
  EXPECT_EQ(form->LAB_offVR->text(), "-200");
  EXPECT_EQ(form->LAB_rappVR->text(), "1048576");
  // Step 4 is a three-phase step of 5 kvar: a third on each phase, measured a little lower.
  EXPECT_EQ(form->LST_Qstep->topLevelItem(3)->text(1),
            QString::asprintf("%.2f", static_cast<float>(std::lround(SimControllerSignals::StepPowerKvar(4, 0) * 1000) * 0.001)));
}

// The Graph and Harmonics pages ask for one shared phase: a phase pressed on one page is
// down on the other, which asks for it.
TEST_F(SignalPoll, APhasePressedOnOnePageIsDownOnTheOther) {
  using Button = QPushButton* TFRM_powfactcont::*;
  struct Case {
    const char* name;
    int first_page;
    Button pressed;
    int then_page;
    Button down;
    std::vector<uint8_t> request;
  };
  const Case cases[] = {
      {"L2 on Graph then Harmonics", PAGE_GRAPH, &TFRM_powfactcont::BOT_grafS, PAGE_HARMONICS,
       &TFRM_powfactcont::BOT_armS, {235, 2, 0, 0, 1}},
      {"L3 on Harmonics then Graph", PAGE_HARMONICS, &TFRM_powfactcont::BOT_armT, PAGE_GRAPH,
       &TFRM_powfactcont::BOT_grafT, {230, 2, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ClickPage(c.first_page));
    ASSERT_TRUE(ClickDown(form.get()->*c.pressed));
    ASSERT_TRUE(ClickPage(c.then_page));
    sim->ClearFrames();
    ASSERT_TRUE(PumpUntil([&] { return !LastRequest(c.request[0]).empty(); }));
    EXPECT_EQ(LastRequest(c.request[0]), c.request);
    EXPECT_TRUE((form.get()->*c.down)->isChecked());
  }
}

TEST_F(SignalPoll, SingleTraceRepliesOnTheGraphPage) {
  ASSERT_TRUE(model->SetOption("single_trace", "220"));
  SetPage(PAGE_GRAPH);
  ASSERT_TRUE(PumpUntil([&] { return form->Series2->count() == 128; }));
  EXPECT_EQ(form->Series1->count(), 0);
  EXPECT_EQ(form->LAB_Iratio->text(), "100.000");
  ASSERT_TRUE(model->SetOption("single_trace", "210"));
  ASSERT_TRUE(PumpUntil([&] { return form->Series1->count() == 128; }));
  EXPECT_EQ(form->Series2->count(), 128) << "kept from the current reply";
}

}  // namespace
