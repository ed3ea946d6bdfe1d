// The Status page against the simulated controller: readings and steps shown, the mode
// buttons and the desired power factor on the wire.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "Gauge.h"
#include "HeldExchange.h"
#include "InputHold.h"
#include "ReplyFrames.h"
#include "SimControllerLive.h"
#include "pfc/FormFixture.h"
#include "pfc/LiveReadings.h"
#include "pfc/ReactiveBar.h"
#include "pfc/StatusFrame.h"

using namespace shared;
using namespace capriven;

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

// A point on the middle line of `bar`'s groove, `fraction` of its length from the left.
QPoint OnGroove(const QSlider* bar, double fraction) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = bar->orientation();
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  opt.tickPosition = bar->tickPosition();
  opt.tickInterval = bar->tickInterval();
  opt.subControls = QStyle::SC_All;
  const QRect groove = bar->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, bar);
  return {groove.left() + static_cast<int>(groove.width() * fraction), groove.center().y()};
}
// Counts the frames the port writes, from any thread, while it lives.
struct PortWrites {
  std::atomic<int> count{0};
  PortWrites() {
    SetPortTraceHook([this](PortEvent e, int64_t) {
      if (e == PortEvent::Write) ++count;
    });
  }
  ~PortWrites() { SetPortTraceHook(nullptr); }
};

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
  EXPECT_EQ(f.step_count + 0.0, 8);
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

TEST_F(StatusPage, AModeClickedJustBeforeAWindowSystemCloseGoesOutBeforeTheExchangeThreadStops) {
  // As after a scan that a close ended: no poll under way, none to come.
  form->show();
  SetPage(PAGE_STATUS);
  form->Timer1->stop();
  ASSERT_TRUE(PumpUntil([&] { return form->exchange.Idle(); }));
  // The exchange thread wakes late: once woken it is held until it is told to stop.
  ASSERT_TRUE(HoldExchangeThread(form->exchange));
  sim->ClearFrames();
  PortWrites writes;

  // MAN is posted, not awaited; then the window manager's close.
  SystemClick(form->BOT_man);
  ASSERT_TRUE(PumpUntil([&] { return form->exchange.raw_request_pending.load() != 0; }));
  QWindowSystemInterface::handleCloseEvent(form->windowHandle());
  ASSERT_TRUE(PumpUntilClosed());

  // The thread is joined: the mode command was written before it stopped, and taken.
  EXPECT_EQ(static_cast<int>(form->exchange.raw_request_pending.load()), 0);
  ASSERT_EQ(writes.count.load(), 1);
  ASSERT_TRUE(sim->WaitFrames(1, WAIT_LIMIT_MS));
  const std::vector<SimFrame> frames = sim->Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].address, 1);
  EXPECT_EQ(frames[0].marker, 1);
  EXPECT_EQ(frames[0].payload, (std::vector<uint8_t>{30, 0, 0, 0}));
}

TEST_F(StatusPage, ABarMoveIsSentOnTheSecondTickAndConfirmed) {
  form->Timer1->stop();  // the test runs the ticks
  PumpFor(50);
  form->TRK_cosfides->setValue(3);
  EXPECT_EQ(form->LAB_cosfides->text(), "0.97");
  EXPECT_EQ(form->LAB_cosfides->palette().color(QPalette::WindowText), Qt::white);
  form->Timer1Timer();
  form->bus_waiter.WaitIdle();  // whatever the tick sent has been answered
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

TEST_F(StatusPage, ADoubleClickOnTheDesiredBarDuringAScanSendsWhatItSendsWithTheBusIdle) {
  // Qt gives widgets no second press of a double click (press, release, double click,
  // release): on the groove right of the handle that is two page steps, 0.94 to 0.92.
  QSlider* bar = form->TRK_cosfides;
  form->show();
  SetPage(PAGE_STATUS);
  const auto command = [](uint8_t c) {
    return [c](const SimFrame& f) { return !f.payload.empty() && f.payload[0] == c; };
  };
  struct Row {
    const char* name;
    bool scan;
  };
  for (const Row& r : {Row{"bus idle", false}, Row{"during a scan", true}}) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(model->SetOption("desired", "94"));
    ASSERT_TRUE(PumpUntil([&] { return bar->value() == 6 && form->LAB_cosfides->text() == "0.94"; }));
    ASSERT_EQ(InputHold::HeldCount(), 0u);
    sim->ClearFrames();
    // Nine tenths along the groove: right of the handle (position 6 of -10..15) even after
    // three steps. Then the pointer moves on.
    const QPoint at = OnGroove(bar, 0.9);
    const auto double_click = [&] {
      SystemDoubleClick(bar, at);
      SystemMove(form->LAB_cosfides);
    };
    if (r.scan) {
      // Queued inside the scan's first wait, handled by a later one: kept until it is over.
      QTimer::singleShot(0, double_click);
      form->ScanDevices(5);
      EXPECT_EQ(bar->value(), 6);
      EXPECT_GT(InputHold::HeldCount(), 0u);
    } else {
      // Handled at once, as the event loop would, before a tick can wait for the bus.
      double_click();
      QWindowSystemInterface::flushWindowSystemEvents();
    }
    // Sent on the second tick after the move. Once the second status poll after it is out,
    // the first one's reply has been shown.
    ASSERT_TRUE(PumpUntil([&] {
      const std::vector<SimFrame> frames = sim->Frames();
      const auto write = std::find_if(frames.begin(), frames.end(), command(30));
      return write != frames.end() && std::count_if(write, frames.end(), command(10)) >= 2;
    }));
    // Control command 30, write, index 1 (the desired power factor), code 92: once.
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> writes;  // address, payload
    for (const SimFrame& f : sim->Frames())
      if (command(30)(f)) writes.emplace_back(f.address, f.payload);
    EXPECT_EQ(writes, (std::vector<std::pair<uint8_t, std::vector<uint8_t>>>{{1, {30, 0, 1, 92}}}));
    EXPECT_EQ(bar->value(), 6 + 2 * bar->pageStep());
    EXPECT_EQ(bar->value(), 8);
    EXPECT_EQ(form->LAB_cosfides->text().toStdString(), "0.92");
  }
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

// A status reply in which every field, phase and step holds its own value: signs, the
// largest codes and the "not supplied" THD included.
StatusFrame FullStatusReply() {
  StatusFrame f;
  f.U16(5, static_cast<uint16_t>(-912)).U16(296, 873).U16(298, static_cast<uint16_t>(-768));
  f.U8(17, 2).U8(276, 3).U8(277, 1);
  f.U16(7, 231).U16(256, 229).U16(258, 226);
  f.I32(9, 12345).I32(260, 4567).I32(264, 891).U16(19, 150);
  f.I32(13, 8764).I32(268, -23456).I32(272, 154321);
  f.I32(196, 45678).I32(286, 7123).I32(290, -1234);
  f.I32(234, 51234).I32(302, 9876).I32(306, 234567);
  f.I32(21, 3456).I32(278, -12345).I32(282, 123456);
  f.I32(166, 1500);  // 1.5 kvar per bar
  f.U16(25, 0x0A69).U8(29, 7).I8(18, -93).U8(190, 12);
  f.U8(32, 0x50).U8(33, 0).U8(238, 0x02);
  f.U16(170, 47).U8(201, 0x21).U8(202, 1).U16(239, 5012);
  f.U8(200, 17).U8(294, 23).U8(295, 31).U8(323, 255);
  f.U8(233, 4).U8(300, 6).U8(301, 8).U8(322, 254);
  const int8_t codes[12] = {1, 2, 3, 4, -3, 6, 7, 8, 9, 10, 11, -1};
  const int32_t powers[12] = {1234, -2346, 3457, 4561, 5672, 6783, 7894, 8916, 9127, 10238, 11349, 12461};
  const uint32_t insertions[12] = {70001, 131074, 5, 262147, 999, 65535, 65536, 4294967295, 12, 1234567, 42, 3000000};
  const uint32_t on_time[12] = {3599, 3600, 3661, 86399, 90061, 7322, 59, 60, 360000, 123456, 4000000, 4294967295};
  const uint8_t phases[12] = {1, 2, 3, 0, 1, 2, 3, 9, 1, 2, 3, 0};
  for (int k = 1; k <= 12; ++k) {
    f.Step(k, codes[k - 1], powers[k - 1], insertions[k - 1], on_time[k - 1]);
    f.U8(310 + k - 1, phases[k - 1]);
  }
  const uint16_t angles[6] = {10, 130, 250, 35, 155, 275};
  for (int i = 0; i < 6; ++i) f.U16(324 + 2 * i, angles[i]);
  return f;
}

// Bars of the reactive-power picture left (toward OUT) and right (toward IN) of its centre.
std::pair<int, int> ReactiveBars(const QLabel* picture) {
  const QImage image = picture->pixmap().toImage();
  const int y = image.height() / 2;
  const int centre = image.width() / 2;
  std::pair<int, int> bars{0, 0};
  for (int x = 1; x < image.width(); ++x) {
    if (image.pixelColor(x, y) == bar_colors::BAR && image.pixelColor(x - 1, y) != bar_colors::BAR)
      ++(x < centre ? bars.first : bars.second);
  }
  return bars;
}

TEST(StatusPageOffline, EveryFieldOfAFullReplyReachesItsPlace) {
  FormFixture files;
  files.WriteSettings();
  auto form = files.Make();
  const TFRM_powfactcont& f = *form;
  const StatusFrame reply = FullStatusReply();
  const std::vector<uint8_t> payload = reply.Payload();
  PutReplyFrame(form->exchange, 1, payload);
  form->ShowMeasures();
  // The first reply's bar uses the unit kept before it: none yet.
  EXPECT_EQ(ReactiveBars(f.IMG_qrich), (std::pair<int, int>{0, 0}));
  form->ShowMeasures();
  // L1's need 3.456 kvar in bars of 1.5: 2.3, so three bars toward OUT.
  EXPECT_EQ(ReactiveBars(f.IMG_qrich), (std::pair<int, int>{3, 0}));

  struct Row {
    const char* field;
    const QLabel* label;
    const char* text;
  };
  const Row rows[] = {
      {"power factor L1", f.LAB_cosfiR, "0.91"},         {"power factor L2", f.LAB_cosfiS, "0.87"},
      {"power factor L3", f.LAB_cosfiT, "0.77"},         {"power factor mean", f.LAB_cosfi, "0.85"},
      {"zone L1", f.LAB_cosfizoneR, "I"},                {"zone L2", f.LAB_cosfizoneS, " C"},
      {"zone L3", f.LAB_cosfizoneT, "I"},                {"zone of the mean", f.LAB_cosfizone, "IND"},
      {"voltage L1", f.LAB_voltR, "231"},                {"voltage L2", f.LAB_voltS, "229"},
      {"voltage L3", f.LAB_voltT, "226"},                {"voltage mean", f.LAB_volt, "228"},
      {"current L1", f.LAB_currentR, "123"},             {"current L2", f.LAB_currentS, "45.7"},
      {"current L3", f.LAB_currentT, "8.9"},             {"current mean", f.LAB_current, "59.3"},
      {"reactive L1", f.LAB_varR, "8.76"},               {"reactive L2", f.LAB_varS, "-23.46"},
      {"reactive L3", f.LAB_varT, "154"},                {"reactive sum", f.LAB_kvar, "140"},
      {"active L1", f.LAB_wR, "45.7"},                   {"active L2", f.LAB_wS, "7.12"},
      {"active L3", f.LAB_wT, "-1.23"},                  {"active sum", f.LAB_kw, "51.6"},
      {"apparent L1", f.LAB_vaR, "51.2"},                {"apparent L2", f.LAB_vaS, "9.88"},
      {"apparent L3", f.LAB_vaT, "235"},                 {"apparent total", f.LAB_kva, "149"},
      {"need L1", f.LAB_qrichR, "3.46"},                 {"need L2", f.LAB_qrichS, "-12.3"},
      {"need L3", f.LAB_qrichT, "123"},                  {"need sum", f.LAB_qrich, "115"},
      {"frequency", f.LAB_freq, "50"},                   {"desired power factor", f.LAB_cosfides, "0.93"},
      {"desired zone", f.LAB_cosfideszone, "   CAP"},    {"temperature", f.LAB_temp, "47"},
      {"temperature unit", f.LAB_desctemp, "Temperature °F"},
      {"alarm", f.TXT_alarm, "Overcompensation Alarm"},
      {"THD current L1", f.LAB_thdIR, "17%"},            {"THD current L2", f.LAB_thdIS, "23%"},
      {"THD current L3", f.LAB_thdIT, "31%"},            {"THD current total", f.LAB_thdI, "---"},
      {"THD voltage L1", f.LAB_thdVR, "4%"},             {"THD voltage L2", f.LAB_thdVS, "6%"},
      {"THD voltage L3", f.LAB_thdVT, "8%"},             {"THD voltage total", f.LAB_thdV, "254%"},
      {"step 1 title", f.LAB_titstep[1], "Step 1 R"},    {"step 2 title", f.LAB_titstep[2], "Step 2 S"},
      {"step 3 title", f.LAB_titstep[3], "Step 3 T"},    {"step 4 title", f.LAB_titstep[4], "Step 4"},
      {"step 5 title", f.LAB_titstep[5], "Step 5 R"},    {"step 6 title", f.LAB_titstep[6], "Step 6 S"},
      {"step 7 title", f.LAB_titstep[7], "Step 7 T"},    {"step 8 title", f.LAB_titstep[8], "Step 8"},
      {"step 9 title", f.LAB_titstep[9], "Step 9 R"},    {"step 10 title", f.LAB_titstep[10], "Step 10 S"},
      {"step 11 title", f.LAB_titstep[11], "Step 11 T"}, {"step 12 title", f.LAB_titstep[12], "FAN"},
      {"step 1 kvar", f.LAB_Qstep[1], "1.23"},           {"step 2 kvar", f.LAB_Qstep[2], "-2.35"},
      {"step 3 kvar", f.LAB_Qstep[3], "3.46"},           {"step 4 kvar", f.LAB_Qstep[4], "4.56"},
      {"step 5 kvar (absent)", f.LAB_Qstep[5], "-"},     {"step 6 kvar", f.LAB_Qstep[6], "6.78"},
      {"step 7 kvar", f.LAB_Qstep[7], "7.89"},           {"step 8 kvar", f.LAB_Qstep[8], "8.92"},
      {"step 9 kvar", f.LAB_Qstep[9], "9.13"},           {"step 10 kvar", f.LAB_Qstep[10], "10.24"},
      {"step 11 kvar", f.LAB_Qstep[11], "11.35"},        {"step 12 kvar (fan)", f.LAB_Qstep[12], "-"},
      {"step 1 insertions", f.LAB_inserzionistep[1], "70001"},
      {"step 2 insertions", f.LAB_inserzionistep[2], "131074"},
      {"step 3 insertions", f.LAB_inserzionistep[3], "5"},
      {"step 4 insertions", f.LAB_inserzionistep[4], "262147"},
      {"step 5 insertions", f.LAB_inserzionistep[5], "-"},
      {"step 6 insertions", f.LAB_inserzionistep[6], "65535"},
      {"step 7 insertions", f.LAB_inserzionistep[7], "65536"},
      {"step 8 insertions", f.LAB_inserzionistep[8], "4294967295"},
      {"step 9 insertions", f.LAB_inserzionistep[9], "12"},
      {"step 10 insertions", f.LAB_inserzionistep[10], "1234567"},
      {"step 11 insertions", f.LAB_inserzionistep[11], "42"},
      {"step 12 insertions", f.LAB_inserzionistep[12], "-"},
      {"step 1 ON time", f.LAB_tempostep[1], "0:59"},    {"step 2 ON time", f.LAB_tempostep[2], "1:00"},
      {"step 3 ON time", f.LAB_tempostep[3], "1:01"},    {"step 4 ON time", f.LAB_tempostep[4], "23:59"},
      {"step 5 ON time", f.LAB_tempostep[5], "-"},       {"step 6 ON time", f.LAB_tempostep[6], "2:02"},
      {"step 7 ON time", f.LAB_tempostep[7], "0:00"},    {"step 8 ON time", f.LAB_tempostep[8], "0:01"},
      {"step 9 ON time", f.LAB_tempostep[9], "100:00"},  {"step 10 ON time", f.LAB_tempostep[10], "34:17"},
      {"step 11 ON time", f.LAB_tempostep[11], "1111:06"},
      {"step 12 ON time", f.LAB_tempostep[12], "-"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.field);
    EXPECT_EQ(r.label->text().toStdString(), r.text);
  }

  struct Gauge {
    const char* field;
    const QProgressBar* bar;
    int minimum, maximum, progress;
  };
  const Gauge gauges[] = {
      {"current L1 gauge", f.BAR_currentR, 0, 15000, 12345}, {"current L2 gauge", f.BAR_currentS, 0, 15000, 4567},
      {"current L3 gauge", f.BAR_currentT, 0, 15000, 891},   {"current mean gauge", f.BAR_current, 0, 15000, 5934},
      {"temperature gauge", f.BAR_temp, 34, 140, 47},
  };
  for (const Gauge& g : gauges) {
    SCOPED_TRACE(g.field);
    EXPECT_EQ(GaugeMinimum(*g.bar), g.minimum);
    EXPECT_EQ(GaugeMaximum(*g.bar), g.maximum);
    EXPECT_EQ(GaugeProgress(*g.bar), g.progress);
  }

  // Step lamps on both pages: on_mask 0x0A69 lights steps 1, 4, 6, 7, 10 and 12.
  for (int k = 1; k <= 12; ++k) {
    SCOPED_TRACE("lamp of step " + std::to_string(k));
    const bool on = (0x0A69 >> (k - 1)) & 1;
    EXPECT_TRUE(SameLamp(f.IMG_step[k], on ? f.IMG_ledrosso : f.IMG_ledoff));
    EXPECT_TRUE(SameLamp(f.IMG_led[k], on ? f.IMG_ledrosso : f.IMG_ledoff));
  }

  struct Kept {
    const char* field;
    double value;
    double expected;
  };
  const Kept kept[] = {
      {"status bits", f.device_status_bits + 0.0, 0x21},    {"auto mode", f.device_in_auto_mode + 0.0, 1},
      {"quadrant", f.quadrant + 0.0, 2},                    {"step count", f.step_count + 0.0, 12},
      {"voltage L1", f.phase_voltage[0] + 0.0, 231},        {"voltage L2", f.phase_voltage[1] + 0.0, 229},
      {"voltage L3", f.phase_voltage[2] + 0.0, 226},        {"current L1", f.phase_current[0], 123.45},
      {"current L2", f.phase_current[1], 45.67},      {"current L3", f.phase_current[2], 8.91},
      {"power factor L1", f.phase_power_factor[0], 0.912}, {"power factor L2", f.phase_power_factor[1], 0.873},
      {"power factor L3", f.phase_power_factor[2], 0.768}, {"mean power factor", f.mean_power_factor, 0.851},
      {"desired power factor", f.desired_power_factor, -0.93},
      {"need L1", f.reactive_need[0], 3.456},         {"need L2", f.reactive_need[1], -12.345},
      {"need L3", f.reactive_need[2], 123.456},       {"bar unit", f.reactive_bar_unit, 1.5},
      {"angle voltage L1", f.phasor_angle[0], 10},    {"angle voltage L2", f.phasor_angle[1], 130},
      {"angle voltage L3", f.phasor_angle[2], 250},   {"angle current L1", f.phasor_angle[3], 35},
      {"angle current L2", f.phasor_angle[4], 155},   {"angle current L3", f.phasor_angle[5], 275},
      {"desired bar position", f.TRK_cosfides->value() + 0.0, -7},
  };
  for (const Kept& k : kept) {
    SCOPED_TRACE(k.field);
    EXPECT_NEAR(k.value, k.expected, 1e-4);
  }
  EXPECT_FALSE(f.LAB_reconnection->isHidden());
  EXPECT_FALSE(f.BEV_alarm->isHidden());
  EXPECT_TRUE(SameLamp(f.IMG_auto, f.IMG_ledrosso));
  EXPECT_TRUE(SameLamp(f.IMG_man, f.IMG_ledoff));

  // The next reply's bar takes this reply's unit: with 0.5 kvar per bar, still three.
  StatusFrame finer = FullStatusReply();
  finer.I32(166, 500);
  PutReplyFrame(form->exchange, 1, finer.Payload());
  form->ShowMeasures();
  EXPECT_EQ(ReactiveBars(f.IMG_qrich), (std::pair<int, int>{3, 0}));
  form->ShowMeasures();
  EXPECT_EQ(ReactiveBars(f.IMG_qrich), (std::pair<int, int>{7, 0}));
  form->close();
}

TEST(StatusPageOffline, AShortReplyKeepsThePageAndAReplyIsShownQuickly) {
  FormFixture files;
  files.WriteSettings();
  auto form = files.Make();
  SimControllerLive sim;
  std::vector<uint8_t> payload = sim.Payload(1, 30);
  PutReplyFrame(form->exchange, 1, payload);
  form->ShowMeasures();
  const QString volts = form->LAB_voltR->text();
  ASSERT_FALSE(volts.isEmpty());
  EXPECT_EQ(form->LAB_titstep[8]->text(), "FAN");

  // One byte short of the last field: nothing changes.
  std::vector<uint8_t> other = sim.Payload(1, 30);
  other[7 - 3] = 0;
  other[8 - 3] = 99;  // L1 99 V
  other.pop_back();
  PutReplyFrame(form->exchange, 1, other);
  form->ShowMeasures();
  EXPECT_EQ(form->LAB_voltR->text(), volts);

  // Decoding and showing one reply, the drawings included.
  constexpr int RUNS = 200;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < RUNS; ++i) {
    payload = sim.Payload(1, 30 + i);
    PutReplyFrame(form->exchange, 1, payload);
    form->ShowMeasures();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / RUNS;
  std::printf("decode and show one status reply: %.3f ms\n", ms);
  EXPECT_LT(ms, 40.0);  // a regression by an order of magnitude, not a benchmark
  form->close();
}

}  // namespace

// The reply ends only at 100 ms of silence, however long the whole of it takes.
using PacedReplies = PacedSimForm<SimFormFixture>;

TEST_P(PacedReplies, TheStatusReplyIsReadWholeAndShown) {
  // What is told apart is shown or never shown: the limit leaves a loaded machine room.
  ASSERT_TRUE(PumpUntil([&] { return form->LAB_titstep[8]->text() == "FAN"; }, 3 * WAIT_LIMIT_MS));
  EXPECT_TRUE(form->LAB_voltR->text().toInt() > 200);
  EXPECT_EQ(form->LAB_cosfides->text(), "0.95");
}

INSTANTIATE_TEST_SUITE_P(MsACharacter, PacedReplies, ::testing::Values(3, 20));
