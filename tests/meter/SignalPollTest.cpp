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

// The Graph and Harmonics pages ask for one shared phase: the pressed L1, L2 or L3 on either
// page names the phase that page asks for, however the other page or the V view moved it.
TEST_F(SignalPoll, APressedPhaseButtonNamesThePhaseItsPageAsksFor) {
  using Button = QPushButton* TFRM_multimeter::*;
  const Button graph_phases[3] = {&TFRM_multimeter::BOT_grafR, &TFRM_multimeter::BOT_grafS,
                                  &TFRM_multimeter::BOT_grafT};
  const Button harmonic_phases[3] = {&TFRM_multimeter::BOT_armR, &TFRM_multimeter::BOT_armS,
                                     &TFRM_multimeter::BOT_armT};
  struct Case {
    const char* name;
    int first_page;
    Button pressed;
    int then_page;
    uint8_t command;  // of the request the page asks
    int phase;        // the phase it asks for; -1: wherever the phases' turns stand
    Button still_down;  // on the first page, or nullptr
  };
  const Case cases[] = {
      {"L2 on Graph then Harmonics", PAGE_GRAPH, &TFRM_multimeter::BOT_grafS, PAGE_HARMONICS, 235, 1, nullptr},
      {"L3 on Harmonics then Graph", PAGE_HARMONICS, &TFRM_multimeter::BOT_armT, PAGE_GRAPH, 230, 2, nullptr},
      {"V on Graph, the phases taking turns, then Harmonics", PAGE_GRAPH, &TFRM_multimeter::BOT_grafV,
       PAGE_HARMONICS, 235, -1, nullptr},
      {"L1 on Harmonics then Graph in the V view: V stays down", PAGE_HARMONICS, &TFRM_multimeter::BOT_armR,
       PAGE_GRAPH, 230, -1, &TFRM_multimeter::BOT_grafV},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ClickPage(c.first_page));
    ASSERT_TRUE(ClickDown(form.get()->*c.pressed));
    // The page's own replies for a while: in the V view the phases take their turns.
    ASSERT_TRUE(PumpFrames(4));
    ASSERT_TRUE(ClickPage(c.then_page));
    sim->ClearFrames();
    ASSERT_TRUE(PumpUntil([&] { return !LastRequest(c.command).empty(); }));
    const std::vector<uint8_t> asked = LastRequest(c.command);
    ASSERT_EQ(asked.size(), 5u);
    if (c.phase >= 0) {
      EXPECT_EQ(asked[4], c.phase);
    }
    ASSERT_LT(asked[4], 3);
    if (c.still_down) {
      EXPECT_TRUE((form.get()->*c.still_down)->isChecked());
    } else {
      const Button* phases = c.then_page == PAGE_GRAPH ? graph_phases : harmonic_phases;
      EXPECT_TRUE((form.get()->*phases[asked[4]])->isChecked()) << "phase asked: " << int(asked[4]);
    }
  }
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
  // What is told apart is shown or never shown: the limit leaves a loaded machine room for a
  // failed try and another 11 s one.
  constexpr int LIMIT_MS = 3 * WAIT_LIMIT_MS;
  ASSERT_TRUE(PumpUntil([&] { return !form->LAB_kwhT->text().isEmpty(); }, LIMIT_MS));
  EXPECT_NEAR(form->phase_voltage[0], 230, 3);
  SetPage(PAGE_GRAPH);
  ASSERT_TRUE(PumpUntil([&] { return form->Series1->count() == 128 && form->Series2->count() == 128; }, LIMIT_MS));
  EXPECT_EQ(form->LAB_Vratio->text(), "2.000");
}

INSTANTIATE_TEST_SUITE_P(MsACharacter, PacedReplies, ::testing::Values(3, 20));
