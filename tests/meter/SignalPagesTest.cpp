// The Graph, Harmonics and Debug pages fed with the simulated meter's replies.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <gtest/gtest.h>

#include "Frames.h"
#include "ReplyFrames.h"
#include "SimMeterSignals.h"
#include "meter/FormFixture.h"
#include "meter/RecordSample.h"

using namespace ampolux;

namespace {

class SignalPages : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.WriteSettings();
    form = fx.Make();
  }

  // Puts the reply to `request` into the receive buffer, as the exchange thread leaves it.
  void Receive(const std::vector<uint8_t>& request) {
    const auto payload = sim.Answer(1, request);
    ASSERT_TRUE(payload);
    ReceivePayload(*payload);
  }
  void ReceivePayload(const std::vector<uint8_t>& payload) { PutReplyFrame(form->exchange, 2, payload); }
  uint8_t Phase() const { return form->exchange.phase_channel.load(); }
  void Waveform() { Receive({230, 2, 0, 0, Phase()}); }
  void HarmonicsReply() { Receive({235, 2, 0, 0, Phase()}); }

  FormFixture fx;
  SimMeterSignals sim;
  std::unique_ptr<TFRM_multimeter> form;
};

TEST_F(SignalPages, OnePhaseViewDrawsVoltageAndCurrentOfTheChosenPhase) {
  form->BOT_grafS->click();
  EXPECT_EQ(Phase(), 1);
  Waveform();
  form->ShowWaveforms();
  EXPECT_FALSE(form->GRA_vi->isHidden());
  EXPECT_TRUE(form->GRA_tens->isHidden());
  EXPECT_EQ(form->Series1->count(), 128);
  EXPECT_EQ(form->Series2->count(), 128);
  EXPECT_EQ(form->LAB_Vratio->text(), "2.000");
  EXPECT_EQ(form->LAB_Ioffset->text(), "-7");
  EXPECT_EQ(Phase(), 1);  // asked again and again
  // The automatic current axis frames the trace closely; the voltage axis stays at +-450.
  double peak = 0;
  for (const QPointF& p : form->Series2->points()) peak = std::max(peak, std::abs(p.y()));
  EXPECT_GE(form->vi_current_axis->max(), peak);
  EXPECT_LE(form->vi_current_axis->max(), peak * 1.5);
  EXPECT_LE(form->vi_current_axis->min(), -peak);
  EXPECT_EQ(form->vi_voltage_axis->max(), 450);
  EXPECT_EQ(form->vi_voltage_axis->min(), -450);

  // A reply for L1 still in flight after pressing L3 is dropped and empties the traces.
  form->BOT_grafT->click();
  Receive({230, 2, 0, 0, 0});
  form->ShowWaveforms();
  EXPECT_EQ(form->Series1->count(), 0);
  EXPECT_EQ(form->Series2->count(), 0);
}

TEST_F(SignalPages, VoltagesViewBuildsUpOnePhasePerReply) {
  form->BOT_grafV->click();
  EXPECT_TRUE(form->BOT_grafV->isChecked());
  EXPECT_FALSE(form->BOT_grafR->isChecked());
  QLineSeries* traces[3] = {form->Series3, form->Series4, form->Series5};
  for (int phase : {0, 1, 2}) {
    EXPECT_EQ(Phase(), phase);
    Waveform();
    form->ShowWaveforms();
    EXPECT_EQ(traces[phase]->count(), 128);
  }
  EXPECT_EQ(Phase(), 0);
  EXPECT_FALSE(form->GRA_tens->isHidden());
  EXPECT_TRUE(form->GRA_vi->isHidden() && form->GRA_corr->isHidden());

  form->BOT_grafA->click();
  EXPECT_EQ(Phase(), 1);  // the currents start with L2
  Waveform();
  form->ShowWaveforms();
  EXPECT_EQ(form->Series7->count(), 128);
  EXPECT_EQ(form->Series6->count(), 0);
  EXPECT_FALSE(form->GRA_corr->isHidden());
}

TEST_F(SignalPages, NoPhaseChannelHidesTheButtons) {
  ASSERT_TRUE(sim.SetOption("signal_channel", "none"));
  form->BOT_grafV->click();
  Waveform();
  form->ShowWaveforms();
  for (QPushButton* b : {form->BOT_grafR, form->BOT_grafS, form->BOT_grafT, form->BOT_grafV, form->BOT_grafA})
    EXPECT_TRUE(b->isHidden());
  EXPECT_EQ(form->graph_view, 0);
  EXPECT_EQ(form->Series1->count(), 128);

  form->exchange.phase_channel.store(2);
  HarmonicsReply();
  form->ShowHarmonics();
  for (QPushButton* b : {form->BOT_armR, form->BOT_armS, form->BOT_armT}) EXPECT_TRUE(b->isHidden());
  EXPECT_EQ(Phase(), 0);
}

TEST_F(SignalPages, HarmonicBarsReadOutsAndOrderSelectors) {
  form->BOT_armT->click();
  EXPECT_EQ(Phase(), 2);
  HarmonicsReply();
  form->ShowHarmonics();
  EXPECT_EQ(form->harmonic_bars_v->count(), 65);
  EXPECT_EQ(form->harmonic_bars_i->count(), 65);
  EXPECT_EQ(form->LAB_numarmV->text(), "1");
  EXPECT_EQ(form->LAB_voltarm->text(), "231.10");
  EXPECT_EQ(form->LAB_percarmV->text(), "100%");
  EXPECT_EQ(form->LAB_amperearm->text(), "5.40");
  // Phase L3 goes into the third row of the recording tables.
  EXPECT_FLOAT_EQ(form->record_sample.harmonic_table_i[2][0], 5.4f);
  EXPECT_EQ(form->record_sample.harmonic_table_i[0][0], 0.0f);

  // A click on bar 5 selects order 5; the read-out follows with the next reply.
  emit form->harmonic_bars_i->clicked(5);
  EXPECT_EQ(form->selected_harmonic_i, 5);
  EXPECT_EQ(form->LAB_numarmI->text(), "1");
  HarmonicsReply();
  form->ShowHarmonics();
  EXPECT_EQ(form->LAB_numarmI->text(), "5");
  EXPECT_EQ(form->LAB_amperearm->text(), "0.65");  // 12 % of 5.4 A, to the raw unit of 2 mA
  EXPECT_EQ(form->LAB_percarmI->text(), "12%");

  // The zero bar gives order 0: the read-out stays until ">" brings it back to 1.
  emit form->harmonic_bars_v->clicked(0);
  form->BOT_armVgiu->click();
  EXPECT_EQ(form->selected_harmonic_v, 0);
  HarmonicsReply();
  form->ShowHarmonics();
  EXPECT_EQ(form->LAB_numarmV->text(), "1");
  form->BOT_armVsu->click();
  EXPECT_EQ(form->selected_harmonic_v, 1);
  for (int i = 0; i < 70; ++i) form->BOT_armVsu->click();
  EXPECT_EQ(form->selected_harmonic_v, 64);
  form->BOT_armIgiu->click();
  EXPECT_EQ(form->selected_harmonic_i, 4);

  // With 20 orders received, order 64 has no bar: its read-out is blank.
  ASSERT_TRUE(sim.SetOption("harmonic_count", "20"));
  HarmonicsReply();
  form->ShowHarmonics();
  EXPECT_EQ(form->harmonic_bars_v->count(), 21);
  EXPECT_EQ(form->LAB_numarmV->text(), "");
  EXPECT_EQ(form->LAB_voltarm->text(), "");
}

TEST_F(SignalPages, CalibrationLabels) {
  Receive({200, 2});
  form->ShowCalibration();
  EXPECT_EQ(form->LAB_offVR->text(), "-200");
  EXPECT_EQ(form->LAB_VefffondR->text(), "230.399994");
  EXPECT_EQ(form->LAB_IefffondS->text(), "4.600000");
  EXPECT_EQ(form->LAB_campioni->text(), "128");
  EXPECT_EQ(form->LAB_timinibsave->text(), "12");
  // A cut reply changes nothing.
  std::vector<uint8_t> cut = *sim.Answer(1, {200, 2});
  cut[(37 - 3) + 1] = 0;  // would read -256
  cut.pop_back();
  ReceivePayload(cut);
  form->ShowCalibration();
  EXPECT_EQ(form->LAB_offVR->text(), "-200");
}

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Parse and redraw of one reply with the page on screen: the median of many. Each
// reply differs a little from the one before, as a live meter's do. Wall time counts
// whatever else the machine is doing; the GUI thread's own processor time does not.
TEST_F(SignalPages, TimeToParseAndRedraw) {
  form->resize(1100, 760);
  form->show();
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  struct Times {
    double decode_wall, redraw_wall, redraw_cpu;
  };
  auto measure = [&](int page, uint8_t command, auto&& show) {
    form->PGT_tab->setCurrentIndex(page);
    QApplication::processEvents();
    std::vector<double> decode, redraw, cpu;
    const std::vector<uint8_t> base = *sim.Answer(1, {command, 2, 0, 0, 0});
    for (int i = 0; i < 45; ++i) {
      std::vector<uint8_t> payload = base;
      for (size_t k = 30; k < payload.size(); k += 2) payload[k] = static_cast<uint8_t>(payload[k] + i % 5);
      ReceivePayload(payload);
      const double cpu0 = ThreadCpuMs();
      QElapsedTimer t;
      t.start();
      show();
      decode.push_back(t.nsecsElapsed() / 1e6);
      // The chart lays itself out and paints from the event loop.
      QApplication::processEvents();
      redraw.push_back(t.nsecsElapsed() / 1e6);
      cpu.push_back(ThreadCpuMs() - cpu0);
    }
    return Times{median(decode), median(redraw), median(cpu)};
  };
  const Times wave = measure(PAGE_GRAPH, 230, [&] { form->ShowWaveforms(); });
  const Times harm = measure(PAGE_HARMONICS, 235, [&] { form->ShowHarmonics(); });
  std::printf("waveform reply: %.3f ms into the series; laid out and painted %.3f ms (GUI thread %.3f ms)\n",
              wave.decode_wall, wave.redraw_wall, wave.redraw_cpu);
  std::printf("harmonics reply: %.3f ms into the bars; laid out and painted %.3f ms (GUI thread %.3f ms)\n",
              harm.decode_wall, harm.redraw_wall, harm.redraw_cpu);
  // Generous bounds on the GUI thread's own time (wall time depends on the machine's load;
  // sanitizer builds are several times slower): the poll comes every few hundred ms.
  EXPECT_LT(wave.redraw_cpu, 250);
  EXPECT_LT(harm.redraw_cpu, 250);
}

}  // namespace
