// The Status page against the simulated controller: readings and steps shown, the mode
// buttons and the desired power factor on the wire.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "FormFixture.h"
#include "LiveReadings.h"
#include "SimControllerLive.h"

namespace {

constexpr QRgb DESIRED_RED = qRgb(187, 0, 0);

bool SameLamp(const QLabel* lamp, const QLabel* picture) {
  return !lamp->pixmap().isNull() && lamp->pixmap().toImage() == picture->pixmap().toImage();
}

// Control writes (command 30) the controller received, as [index, value].
std::vector<std::pair<uint8_t, uint8_t>> ControlWrites(const SimInstrument& sim) {
  std::vector<std::pair<uint8_t, uint8_t>> out;
  for (const SimFrame& f : sim.Frames()) {
    if (f.payload.size() == 4 && f.payload[0] == 30 && f.payload[1] == 0) out.emplace_back(f.payload[2], f.payload[3]);
  }
  return out;
}

class StatusPage : public SimFormFixture {
 protected:
  void SetUp() override {
    SimFormFixture::SetUp();
    ASSERT_TRUE(PumpUntil([&] { return form->LAB_titstep[8]->text() == "FAN"; }));
  }
  int StatusReplies() const {
    int n = 0;
    for (const SimFrame& f : sim->Frames()) n += !f.payload.empty() && f.payload[0] == 10;
    return n;
  }
  // Waits until `n` more status replies went out and were shown: the poll asks again
  // only once the last reply was shown.
  bool MoreReplies(int n) {
    const int target = StatusReplies() + n + 1;
    return PumpUntil([&] { return StatusReplies() >= target; });
  }
};

TEST_F(StatusPage, ShowsTheControllerReadingsAndSteps) {
  const TFRM_powfactcont& f = *form;
  EXPECT_FALSE(f.LAB_voltR->text().isEmpty());
  EXPECT_TRUE(f.LAB_voltR->text().toInt() > 200);
  EXPECT_EQ(f.LAB_titstep[1]->text(), "Step 1 R");
  EXPECT_EQ(f.LAB_titstep[4]->text(), "Step 4");
  EXPECT_TRUE(f.LAB_titstep[9]->text().isEmpty());
  EXPECT_TRUE(f.IMG_step[9]->pixmap().isNull());
  EXPECT_TRUE(f.IMG_led[12]->pixmap().isNull());
  EXPECT_EQ(f.LAB_Qstep[8]->text(), "-");
  EXPECT_EQ(f.LAB_cosfides->text(), "0.95");
  EXPECT_EQ(f.LAB_cosfideszone->text(), "IND");
  EXPECT_EQ(f.LAB_cosfides->palette().color(QPalette::WindowText).rgb(), DESIRED_RED);
  EXPECT_EQ(f.TRK_cosfides->value(), 5);
  EXPECT_TRUE(SameLamp(f.IMG_auto, f.IMG_ledrosso));
  EXPECT_TRUE(SameLamp(f.IMG_man, f.IMG_ledoff));
  EXPECT_EQ(f.step_count, 8);
  EXPECT_FALSE(f.quad.LAB_zerouno1->isHidden());  // the dial by default
  // A status reply that moves the bar sends nothing back.
  EXPECT_TRUE(ControlWrites(*sim).empty());
}

TEST_F(StatusPage, ModeButtonsGoOutAfterThePollAndTheLampsFollow) {
  form->BOT_man->click();
  ASSERT_TRUE(PumpUntil([&] { return SameLamp(form->IMG_man, form->IMG_ledrosso); }));
  EXPECT_TRUE(SameLamp(form->IMG_auto, form->IMG_ledoff));
  EXPECT_EQ(form->device_in_auto_mode, 0);

  form->BOT_auto->click();
  ASSERT_TRUE(PumpUntil([&] { return SameLamp(form->IMG_auto, form->IMG_ledrosso); }));
  EXPECT_EQ(form->device_in_auto_mode, 1);
  EXPECT_EQ(ControlWrites(*sim), (std::vector<std::pair<uint8_t, uint8_t>>{{0, 0}, {0, 1}}));
}

TEST_F(StatusPage, ABarMoveIsSentOnTheSecondTickAndConfirmed) {
  form->Timer1->stop();  // the test runs the ticks
  PumpFor(50);
  form->TRK_cosfides->setValue(3);
  EXPECT_EQ(form->LAB_cosfides->text(), "0.97");
  EXPECT_EQ(form->LAB_cosfides->palette().color(QPalette::WindowText), Qt::white);
  form->Timer1Timer();
  sim->WaitFrames(sim->FrameCount() + 1, 300);
  PumpFor(20);
  EXPECT_TRUE(ControlWrites(*sim).empty()) << "nothing on the first tick";
  form->Timer1Timer();
  ASSERT_TRUE(PumpUntil([&] { return !ControlWrites(*sim).empty(); }));
  EXPECT_EQ(ControlWrites(*sim), (std::vector<std::pair<uint8_t, uint8_t>>{{1, 97}}));

  // Three quick moves send one request, with the last position.
  form->TRK_cosfides->setValue(-2);
  form->Timer1Timer();
  form->TRK_cosfides->setValue(-4);
  form->Timer1Timer();
  form->TRK_cosfides->setValue(-6);
  EXPECT_EQ(form->LAB_cosfideszone->text(), "   CAP");
  for (int i = 0; i < 3; ++i) form->Timer1Timer();
  ASSERT_TRUE(PumpUntil([&] { return ControlWrites(*sim).size() == 2; }));
  EXPECT_EQ(ControlWrites(*sim).back(), (std::pair<uint8_t, uint8_t>{1, static_cast<uint8_t>(-94)}));

  // The next status reply shows the controller's value in its own colour; no echo send.
  form->Timer1->start();
  ASSERT_TRUE(MoreReplies(2));
  EXPECT_EQ(form->LAB_cosfides->text(), "0.94");
  EXPECT_EQ(form->LAB_cosfides->palette().color(QPalette::WindowText).rgb(), DESIRED_RED);
  EXPECT_EQ(form->TRK_cosfides->value(), -6);
  EXPECT_EQ(ControlWrites(*sim).size(), 2u);
}

TEST_F(StatusPage, AMoveFromTheEndStopIsNotSwallowed) {
  // Code 80 asks for position 20: the bar holds 15, and the next user move still goes out.
  ASSERT_TRUE(model->SetOption("desired", "80"));
  ASSERT_TRUE(PumpUntil([&] { return form->LAB_cosfides->text() == "0.80"; }));
  ASSERT_TRUE(MoreReplies(2));
  EXPECT_EQ(form->TRK_cosfides->value(), 15);
  EXPECT_EQ(form->suppress_cos_phi_change, 0);
  form->TRK_cosfides->setValue(14);
  ASSERT_TRUE(PumpUntil([&] { return !ControlWrites(*sim).empty(); }));
  EXPECT_EQ(ControlWrites(*sim), (std::vector<std::pair<uint8_t, uint8_t>>{{1, 86}}));
}

TEST_F(StatusPage, AlarmsUnitFlagsAndPictures) {
  ASSERT_TRUE(model->SetOption("alarm", "4"));
  ASSERT_TRUE(model->SetOption("fahrenheit", "1"));
  ASSERT_TRUE(model->SetOption("reconnection", "1"));
  ASSERT_TRUE(model->SetOption("sequence", "1"));
  ASSERT_TRUE(PumpUntil([&] { return form->TXT_alarm->text() == "Overcompensation Alarm"; }));
  EXPECT_FALSE(form->BEV_alarm->isHidden());
  EXPECT_FALSE(form->LAB_reconnection->isHidden());
  ASSERT_TRUE(PumpUntil([&] { return form->device_status_bits == 0x21; }));
  EXPECT_TRUE(form->LAB_desctemp->text().endsWith("°F"));

  // An unlisted bit alone: markers shown, no stale alarm name.
  ASSERT_TRUE(model->SetOption("alarm", "off"));
  ASSERT_TRUE(model->SetOption("alarm_c", "2"));
  ASSERT_TRUE(PumpUntil([&] { return form->TXT_alarm->text().isEmpty(); }));
  EXPECT_FALSE(form->BEV_alarm->isHidden());

  form->BOT_polare->setChecked(true);
  ASSERT_TRUE(PumpUntil([&] { return form->quad.LAB_zerouno1->isHidden(); }));
  EXPECT_FALSE(form->quad.LAB_vS->isHidden());
  EXPECT_FALSE(form->quad.LAB_iT->isHidden());
}

// A status reply straight into the exchange area, as the exchange thread leaves it.
void PutStatusReply(ExchangeArea& area, const std::vector<uint8_t>& payload) {
  area.rx_buffer[0] = area.device_address.load();
  area.rx_buffer[1] = static_cast<uint8_t>(((payload.size() >> 8) << 4) | 1);
  area.rx_buffer[2] = static_cast<uint8_t>(payload.size());
  std::memcpy(area.rx_buffer + 3, payload.data(), payload.size());
  area.rx_count = static_cast<uint16_t>(payload.size() + 5);
}

TEST(StatusPageOffline, AShortReplyKeepsThePageAndAReplyIsShownQuickly) {
  FormFixture files;
  files.WriteSettings();
  auto form = files.Make();
  SimControllerLive sim;
  std::vector<uint8_t> payload = sim.Payload(1, 30);
  PutStatusReply(form->exchange, payload);
  form->ShowMeasures();
  const QString volts = form->LAB_voltR->text();
  ASSERT_FALSE(volts.isEmpty());
  EXPECT_EQ(form->LAB_titstep[8]->text(), "FAN");

  // One byte short of the last field: nothing changes.
  std::vector<uint8_t> other = sim.Payload(1, 30);
  other[7 - 3] = 0;
  other[8 - 3] = 99;  // L1 99 V
  other.pop_back();
  PutStatusReply(form->exchange, other);
  form->ShowMeasures();
  EXPECT_EQ(form->LAB_voltR->text(), volts);

  // Decoding and showing one reply, the drawings included.
  constexpr int RUNS = 200;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < RUNS; ++i) {
    payload = sim.Payload(1, 30 + i);
    PutStatusReply(form->exchange, payload);
    form->ShowMeasures();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / RUNS;
  std::printf("decode and show one status reply: %.3f ms\n", ms);
  EXPECT_LT(ms, 40.0);  // a regression by an order of magnitude, not a benchmark
  form->close();
}

}  // namespace
