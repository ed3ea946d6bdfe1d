// The Status page and the maxima of the Record page as the live-readings reply fills them,
// the dial and the phasor diagram, and the page against the simulated meter.
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <chrono>
#include <gtest/gtest.h>

#include "Gauge.h"
#include "ReplyFrames.h"
#include "meter/FormFixture.h"
#include "meter/LiveFrame.h"
#include "meter/RecordSample.h"

using namespace shared;

namespace {

// Hands the frame's payload to PutReplyFrame on the form's exchange, so the next ShowMeasures
// decodes it as the reply it reads.
void Load(TFRM_multimeter& form, const LiveFrame& f) { PutReplyFrame(form.exchange, 2, f.Payload()); }

std::string Text(QLabel* l) { return l->text().toStdString(); }

// A typical three-phase reply.
LiveFrame ThreePhase() {
  // Each phase p writes at a base offset plus 2p for U16 fields and 4p for I32 fields, so the
  // phases never overlap. The per-phase steps tell L1, L2 and L3 apart: the I32 at 11+4p gives
  // 230100, 231100 and 232100, and L2's 231100 is shown as "231.1".
  LiveFrame f;
  for (int p = 0; p < 3; ++p) {
    f.U16(5 + 2 * p, 950).I32(11 + 4 * p, 230100 + 1000 * p).I32(23 + 4 * p, 4250 + 100 * p);
    f.I32(35 + 4 * p, 3200).I32(50 + 4 * p, 9300).I32(62 + 4 * p, 9800);
    f.U16(74 + 2 * p, 9).U16(80 + 2 * p, 2).I32(153 + 4 * p, 1520125).I32(165 + 4 * p, 402500);
    f.I32(181 + 4 * p, 399000).U16(124 + 2 * p, 236).U16(200 + 2 * p, 409);
    // The angles come out as 0, 120 and 240 at 112+2p, and 18, 138 and 258 at 118+2p; the first
    // test reads L2's 138 back from phasor_angle[4].
    f.U16(112 + 2 * p, 120 * p).U16(118 + 2 * p, 120 * p + 18);
  }
  f.U32(149, 100).U32(177, 100).U16(110, 5000).U16(95, 36).U8(148, 41);
  return f;
}

TEST(StatusPage, ShowsReadingsGaugesAndMaxima) {
  FormFixture fx;
  fx.WriteSettings();
  auto form = fx.Make();
  LiveFrame f = ThreePhase();
  // Overwrites L2's 50+4p field with 100000, shown as "100" on LAB_wS. LAB_kw totals
  // 9300+100000+9300 = 118600, rounded to "119". Bit 2 of byte 92 raises the alarm text checked
  // below.
  f.I32(54, 100000).U8(92, 1U << 2);
  Load(*form, f);
  form->ShowMeasures();
  EXPECT_EQ(Text(form->LAB_voltS), "231.1");
  EXPECT_EQ(Text(form->LAB_volt), "231.1");
  EXPECT_EQ(Text(form->LAB_wS), "100");
  EXPECT_EQ(Text(form->LAB_kw), "119");
  EXPECT_EQ(Text(form->LAB_cosfizone), "IND");
  EXPECT_EQ(Text(form->LAB_thdIT), "9%");
  // The three 153+4p fields add up to 3 × 1520125 = 4560375, shown with three decimals as
  // "4560.375".
  EXPECT_EQ(Text(form->LAB_kwh), "4560.375");
  EXPECT_EQ(Text(form->LAB_voltTRM), "409");
  EXPECT_EQ(Text(form->LAB_tempM), "41");
  EXPECT_EQ(Text(form->LAB_gradirec), "°C");
  EXPECT_EQ(form->LAB_desctemp->text(), form->ui_texts[27]);
  EXPECT_EQ(GaugeMaximum(*form->BAR_currentR), 10000);
  // BAR_currentT takes L3's 4250+100*2 = 4450, against a maximum of 10000.
  EXPECT_EQ(GaugeProgress(*form->BAR_currentT), 4450);
  EXPECT_EQ(form->TXT_alarm->text(), form->ui_texts[96]);
  EXPECT_FALSE(form->TXT_alarm->isHidden());
  EXPECT_EQ(QString::fromStdString(form->record_sample.alarm_text), form->ui_texts[96]);
  EXPECT_FLOAT_EQ(form->phasor_angle[4], 138.0f);

  // No alarm: the line and its marks are hidden. A current beyond full scale fills the gauge.
  f.U8(92, 0).I32(23, 25000);
  Load(*form, f);
  form->ShowMeasures();
  EXPECT_TRUE(form->TXT_alarm->isHidden());
  EXPECT_TRUE(form->SHA_alarm->isHidden());
  EXPECT_TRUE(form->IMG_alarm->isHidden());
  // The 25000 at offset 23 is above the gauge's 10000 maximum; the gauge is held at the maximum
  // instead of refusing the value.
  EXPECT_EQ(form->BAR_currentR->value(), 10000);

  // A reply too short for the layout leaves everything as it was.
  LiveFrame shorter(190);
  // This frame ends before fields the layout reads, such as the U16s at 200+2p, so the decode is
  // skipped and the earlier "100" remains.
  Load(*form, shorter);
  form->ShowMeasures();
  EXPECT_EQ(Text(form->LAB_wS), "100");
  form->FormClose();
}

TEST(StatusPage, SinglePhaseHidesAndClearsThenThreePhaseShowsAgain) {
  FormFixture fx;
  fx.WriteSettings();
  auto form = fx.Make();
  Load(*form, ThreePhase());
  form->ShowMeasures();
  ASSERT_EQ(Text(form->LAB_voltS), "231.1");

  LiveFrame single = ThreePhase();
  // A 1 in byte 199 switches the page to single phase, as single_phase reads 1 afterwards.
  single.U8(199, 1);
  // Set to 1 first, so the check below shows that the switch to single phase sets last_address
  // back to 0.
  form->exchange.last_address.store(1);
  Load(*form, single);
  form->ShowMeasures();
  EXPECT_EQ(form->single_phase, 1);
  EXPECT_EQ(form->exchange.last_address.load(), 0);
  for (QWidget* w : form->SinglePhaseControls()) EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  // Besides being hidden, these labels are emptied, and the L2 gauge is set to 0.
  for (QLabel* l : {form->LAB_voltS, form->LAB_conc, form->LAB_concR, form->LAB_kwhT, form->LAB_voltSTM,
                    form->LAB_thdITM}) {
    EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
  }
  EXPECT_EQ(form->BAR_currentS->value(), 0);
  EXPECT_EQ(Text(form->LAB_volt), "230.1");      // the totals column shows L1
  EXPECT_EQ(Text(form->LAB_voltRSM), "409");     // the L1-L2 maximum stays
  EXPECT_FALSE(form->LAB_volt->isHidden());

  // The phasor diagram shows L1 only.
  form->BOT_polare->setChecked(true);
  // setChecked does not emit a click; the next ShowMeasures still draws the phasor diagram, with
  // only L1's labels.
  form->ShowMeasures();
  EXPECT_FALSE(form->quad.LAB_vR->isHidden());
  EXPECT_TRUE(form->quad.LAB_vS->isHidden());
  EXPECT_TRUE(form->quad.LAB_iT->isHidden());

  // A three-phase reply undoes all of it: the controls come back and L2 is filled again from this
  // reply.
  Load(*form, ThreePhase());
  form->ShowMeasures();
  EXPECT_EQ(form->single_phase, 0);
  for (QWidget* w : form->SinglePhaseControls()) EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
  EXPECT_EQ(Text(form->LAB_voltS), "231.1");
  EXPECT_FALSE(form->quad.LAB_iT->isHidden());
  form->FormClose();
}

TEST(StatusPage, PolButtonChoosesTheDrawingAtTheNextReply) {
  FormFixture fx;
  fx.WriteSettings();
  auto form = fx.Make();
  Load(*form, ThreePhase());
  form->ShowMeasures();
  EXPECT_FALSE(form->quad.LAB_zerouno1->isHidden());
  EXPECT_TRUE(form->quad.LAB_vR->isHidden());
  // The dial image is copied, so the comparison after the click can show that nothing was redrawn.
  const QImage dial = form->quad.quad_image.copy();
  EXPECT_EQ(dial.pixelColor(20, 80), QColor(90, 165, 165));

  form->BOT_polare->click();  // changes nothing by itself
  EXPECT_TRUE(form->BOT_polare->isChecked());
  EXPECT_EQ(form->quad.quad_image, dial);
  EXPECT_FALSE(form->quad.LAB_zerouno1->isHidden());

  // The label's position is saved, so the check can show that the next ShowMeasures moves the
  // labels to the reply's vectors.
  const QPoint before = form->quad.LAB_vS->pos();
  form->ShowMeasures();
  EXPECT_TRUE(form->quad.LAB_zerouno1->isHidden());
  EXPECT_TRUE(form->quad.LAB_capind3->isHidden());
  for (QLabel* l : {form->quad.LAB_vR, form->quad.LAB_vS, form->quad.LAB_vT, form->quad.LAB_iR, form->quad.LAB_iS, form->quad.LAB_iT}) {
    EXPECT_FALSE(l->isHidden());
  }
  EXPECT_NE(form->quad.LAB_vS->pos(), before);
  EXPECT_EQ(form->quad.quad_image.pixelColor(40, 40), QColor(176, 176, 176));

  // Currents 0: no current vectors, so no current labels; the voltage labels stay.
  LiveFrame no_current = ThreePhase();
  for (int p = 0; p < 3; ++p) no_current.I32(23 + 4 * p, 0).U16(118 + 2 * p, 300);
  Load(*form, no_current);
  form->ShowMeasures();
  for (QLabel* l : {form->quad.LAB_iR, form->quad.LAB_iS, form->quad.LAB_iT}) EXPECT_TRUE(l->isHidden());
  for (QLabel* l : {form->quad.LAB_vR, form->quad.LAB_vS, form->quad.LAB_vT}) EXPECT_FALSE(l->isHidden());
  form->FormClose();
}

// The page polled from the simulated meter by the running program. Set
// AMPOLUX_SCREENSHOTS to a folder to keep pictures of both drawings.
class StatusPageOnSimulatedMeter : public SimFormFixture {
 protected:
  StatusPageOnSimulatedMeter() { model->SetOption("time", "1234"); }
};

TEST_F(StatusPageOnSimulatedMeter, PolledReadingsAndBothDrawings) {
  form->resize(form->sizeHint());
  form->show();
  // PumpUntil runs events until a polled reply has filled LAB_kwhT; the ASSERT stops the test if
  // that never happens.
  ASSERT_TRUE(PumpUntil([&] { return !form->LAB_kwhT->text().isEmpty(); }));
  EXPECT_NEAR(form->phase_voltage[0], 230, 3);
  EXPECT_EQ(form->LAB_cosfizone->text(), QStringLiteral("IND"));
  EXPECT_FALSE(form->quad.LAB_zerouno1->isHidden());
  const QString dir = qEnvironmentVariable("AMPOLUX_SCREENSHOTS");
  // The comma operator creates the folder and then saves the grab, both under the one if.
  if (!dir.isEmpty()) QDir().mkpath(dir), form->grab().save(dir + "/status-dial.png");

  form->BOT_polare->click();
  ASSERT_TRUE(PumpUntil([&] { return !form->quad.LAB_iT->isHidden(); }));
  EXPECT_TRUE(form->quad.LAB_zerouno1->isHidden());
  if (!dir.isEmpty()) form->grab().save(dir + "/status-phasor.png");

  // Decoding and showing one reply, measured with the poll stopped on a live-values reply.
  form->Timer1->stop();
  // Waits for the exchange in flight to finish, so rx_buffer holds a complete reply and is not
  // written during the timing loop.
  form->bus_waiter.WaitIdle();
  // The test takes a 10 in byte 3 as a live-readings reply, so every ShowMeasures below decodes
  // that same buffer.
  ASSERT_EQ(form->exchange.rx_buffer[3], 10);
  constexpr int ROUNDS = 200;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < ROUNDS; ++i) form->ShowMeasures();
  // The total time divided by ROUNDS gives the average for one call in milliseconds;
  // RecordProperty adds it to the gtest report.
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / ROUNDS;
  RecordProperty("decode_and_show_ms", std::to_string(ms));
  std::printf("decode and show one live-readings reply: %.3f ms\n", ms);
}

}  // namespace
