// The Graph, Harmonics and Debug pages polled from the simulated meter over the bus.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "ChartTexts.h"
#include "ReplyFrames.h"
#include "meter/FormFixture.h"

using namespace ampolux;

namespace {

class SignalPoll : public SimFormFixture {
 protected:
  SignalPoll() { args = {QStringLiteral("checkMZ")}; }  // the Debug page is a service page

  std::vector<uint8_t> LastRequest(uint8_t command) const { return ::LastRequest(*sim, command); }
};

}  // namespace

TEST_F(SignalPoll, GraphPageFollowsTheViewAndTheFilter) {
  SetPage(PAGE_GRAPH);
  ASSERT_TRUE(PumpUntil([&] { return form->Series1->count() == 128 && form->Series2->count() == 128; }));
  EXPECT_EQ(form->LAB_Vratio->text(), "2.000");

  form->CHK_fondamentali->setChecked(true);
  form->BOT_grafV->click();
  ASSERT_TRUE(PumpUntil([&] {
    return form->Series3->count() == 128 && form->Series4->count() == 128 && form->Series5->count() == 128;
  }));
  EXPECT_FALSE(form->GRA_tens->isHidden());
  EXPECT_EQ(form->Series1->count(), 0);
  const std::vector<uint8_t> request = LastRequest(230);
  ASSERT_EQ(request.size(), 5u);
  EXPECT_EQ(request[3], 1);  // filtered signals asked for
}

TEST_F(SignalPoll, HarmonicsAndCalibrationPages) {
  SetPage(PAGE_HARMONICS);
  form->BOT_armS->click();
  ASSERT_TRUE(PumpUntil([&] { return form->harmonic_bars_i->count() == 65 && !form->LAB_amperearm->text().isEmpty(); }));
  EXPECT_EQ(form->LAB_amperearm->text(), "4.60");
  EXPECT_EQ(LastRequest(235), (std::vector<uint8_t>{235, 2, 0, 0, 1}));

  SetPage(PAGE_DEBUG);
  ASSERT_TRUE(PumpUntil([&] { return !form->LAB_VefffondR->text().isEmpty(); }));
  EXPECT_EQ(form->LAB_VefffondR->text(), "230.399994");
  EXPECT_EQ(form->LAB_offVR->text(), "-200");
  EXPECT_EQ(form->LAB_rappVR->text(), "1048576");
}

// Pictures of the pages as the poll leaves them; written where SIGNAL_SCREENSHOT_DIR
// points, else into the test's temporary folder.
TEST_F(SignalPoll, Screenshots) {
  const QString dir = qEnvironmentVariableIsSet("SIGNAL_SCREENSHOT_DIR") ? qEnvironmentVariable("SIGNAL_SCREENSHOT_DIR")
                                                                         : files.dir.path();
  QDir().mkpath(dir);
  form->resize(1100, 760);
  form->show();
  SetPage(PAGE_GRAPH);
  ASSERT_TRUE(PumpUntil([&] { return form->Series1->count() == 128; }));
  PumpFor(50);
  EXPECT_TRUE(form->grab().save(dir + "/graph.png"));

  form->BOT_grafV->click();
  ASSERT_TRUE(PumpUntil([&] {
    return form->Series3->count() == 128 && form->Series4->count() == 128 && form->Series5->count() == 128;
  }));
  PumpFor(50);
  EXPECT_TRUE(form->grab().save(dir + "/graph-voltages.png"));

  SetPage(PAGE_HARMONICS);
  emit form->harmonic_bars_v->clicked(5);
  emit form->harmonic_bars_i->clicked(3);
  ASSERT_TRUE(PumpUntil([&] { return form->LAB_numarmV->text() == "5" && form->LAB_numarmI->text() == "3"; }));
  PumpFor(50);
  EXPECT_TRUE(form->grab().save(dir + "/harmonics.png"));

  SetPage(PAGE_DEBUG);
  ASSERT_TRUE(PumpUntil([&] { return !form->LAB_IefffondT->text().isEmpty(); }));
  PumpFor(20);
  EXPECT_TRUE(form->grab().save(dir + "/debug.png"));

  // The smallest window still labels every 50 V, each label whole.
  SetPage(PAGE_GRAPH);
  form->resize(form->minimumSizeHint());
  EXPECT_TRUE(PumpUntil([&] { return LeftAxisLabels(form->GRA_tens) == VOLTAGE_LABELS; }))
      << ::testing::PrintToString(LeftAxisLabels(form->GRA_tens));
  EXPECT_EQ(form->tens_voltage_axis->tickInterval(), 50);
  EXPECT_TRUE(form->grab().save(dir + "/graph-small.png"));
}

// The reply ends only at 100 ms of silence, however long the whole of it takes.
using PacedReplies = PacedSimForm<SimFormFixture>;

TEST_P(PacedReplies, AreReadWholeAndShown) {
  // The live readings (208 bytes), then the waveforms (544 bytes: 1.6 s at 3 ms a
  // character, 11 s at 20 ms).
  ASSERT_TRUE(PumpUntil([&] { return !form->LAB_kwhT->text().isEmpty(); }));
  EXPECT_NEAR(form->phase_voltage[0], 230, 3);
  EXPECT_EQ(form->exchange.comm_error, 0);
  SetPage(PAGE_GRAPH);
  ASSERT_TRUE(PumpUntil([&] { return form->Series1->count() == 128 && form->Series2->count() == 128; }));
  EXPECT_EQ(form->LAB_Vratio->text(), "2.000");
}

INSTANTIATE_TEST_SUITE_P(MsACharacter, PacedReplies, ::testing::Values(3, 20));
