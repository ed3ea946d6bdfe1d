// The bus scan, the device buttons and the port choice, against the simulated meter.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <thread>

#include "BoxChecks.h"
#include "meter/FormFixture.h"

using namespace shared;

namespace {

class ScanForm : public SimFormFixture {
 protected:
  ScanForm() { addresses = {3, 7}; }
  std::vector<uint8_t> IdentifiedAddresses() {
    std::vector<uint8_t> out;
    for (const SimFrame& f : sim->Frames())
      if (f.payload == std::vector<uint8_t>{5, 2}) out.push_back(f.address);
    return out;
  }
};

}  // namespace

TEST_F(ScanForm, StartUpFindsTheMetersAndSelectsTheFirst) {
  EXPECT_EQ(form->BOT_dev1->text(), "3");
  EXPECT_EQ(form->BOT_dev2->text(), "7");
  EXPECT_FALSE(form->BOT_dev1->isHidden());
  EXPECT_FALSE(form->BOT_dev2->isHidden());
  for (int i = 2; i < 10; ++i) EXPECT_TRUE(form->device_buttons[i]->isHidden()) << i;
  EXPECT_EQ(form->exchange.device_address, 3);
  EXPECT_EQ(form->TXT_numdevice->text(), "Device: 3");
  EXPECT_EQ(form->BOT_scan->text(), "Scan");
  EXPECT_EQ(form->COM_comport->currentIndex(), 0);
  EXPECT_EQ(form->port_result, PORT_OK);
  EXPECT_EQ(form->exchange.first_byte_timeout, 1500);
  EXPECT_TRUE(form->Timer1->isActive());
  // The last, silent probe leaves no error for the first tick to show.
  EXPECT_EQ(form->exchange.comm_error, 0);
  // The simulator may still be reading the last, unanswered probe.
  ASSERT_TRUE(PumpUntil([&] { return IdentifiedAddresses().size() >= 10; }));
  EXPECT_EQ(IdentifiedAddresses(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // The selected meter is polled.
  ASSERT_TRUE(PumpUntil([&] {
    for (const SimFrame& f : sim->Frames())
      if (f.address == 3 && f.payload == std::vector<uint8_t>{10, 2}) return true;
    return false;
  }));
}

TEST_F(ScanForm, ScanButtonAsksFirstAndCancelScansNothing) {
  dialogs.box_answers.push_back(ANSWER_CANCEL);
  sim->ClearFrames();
  form->BOT_scanClick();
  EXPECT_EQ(BoxesShown(dialogs), (std::vector<Box>{{"Devices scan", "Do you want scan serial line to find devices?", 0x121u}}));
  EXPECT_TRUE(IdentifiedAddresses().empty());
  EXPECT_EQ(form->exchange.device_address, 3);
}

TEST_F(ScanForm, AWindowSystemCloseDuringAScanEndsItAtTheNextProbe) {
  sim->InjectFault(SimFault::Silence, -1);  // 99 silent probes would take seconds
  dialogs.box_answers.push_back(ANSWER_OK);
  sim->ClearFrames();
  AskWindowSystemCloseAfter(1000);
  form->BOT_scanClick();
  const auto ended = std::chrono::steady_clock::now();
  ASSERT_NE(close_asked.time_since_epoch().count(), 0);
  EXPECT_LT(ended - close_asked, std::chrono::milliseconds(1000));
  EXPECT_FALSE(IdentifiedAddresses().empty());
  EXPECT_LT(IdentifiedAddresses().size(), 99u);
  EXPECT_FALSE(form->Timer1->isActive());
  // Then the window closes through FormClose: settings written, exchange thread stopped.
  ASSERT_TRUE(PumpUntilClosed());
  EXPECT_TRUE(files.ReadSettings().contains("[Configuration]"));
}

TEST_F(ScanForm, APickedPortIsTheOnlyOneProbedAndAFailedOpenIsShown) {
  // COM5 does not exist: picking it stops the poll and says so.
  form->COM_comport->setCurrentIndex(4);
  form->COM_comportSelect(4);
  EXPECT_NE(form->port_result, PORT_OK);
  EXPECT_EQ(form->chosen_port, 5);
  EXPECT_EQ(form->com_port, 5);
  ASSERT_TRUE(PumpUntil([&] { return form->TXT_alarm->text() == "NO data communication"; }));
  EXPECT_FALSE(form->SHA_alarm->isHidden());

  // Now COM5 is the meter's line: picked again, it is the only port the scan opens.
  SetComPathResolver([this](int port) { return port == 5 ? sim->PortPath() : std::string(MISSING_DEVICE); });
  form->COM_comportSelect(4);
  EXPECT_EQ(form->port_result, PORT_OK);
  sim->SetAddresses({2});
  sim->ClearFrames();
  form->ScanDevices(3);
  ASSERT_TRUE(PumpUntil([&] { return IdentifiedAddresses().size() >= 3; }));
  EXPECT_EQ(IdentifiedAddresses(), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(form->exchange.device_address, 2);
  EXPECT_EQ(form->COM_comport->currentIndex(), 4);
  EXPECT_EQ(form->BOT_dev1->text(), "2");
  EXPECT_TRUE(form->BOT_dev2->isHidden());

  // Picking COM256 keeps 256 for this run but stores only its low byte.
  form->COM_comportSelect(255);
  EXPECT_EQ(form->chosen_port, 256);
  EXPECT_EQ(form->com_port, 0);
  // No selection, or one beyond the list, does nothing.
  form->COM_comportSelect(-1);
  form->COM_comportSelect(256);
  EXPECT_EQ(form->chosen_port, 256);
}

TEST_F(ScanForm, DeviceButtonsSelectTheirAddress) {
  struct Case {
    const char* caption;
    uint8_t address;
  } cases[] = {{"7", 7}, {"x", 1}, {"", 1}, {"300", 44}, {"3", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    form->exchange.last_address = 9;
    form->BOT_dev2->setText(c.caption);
    form->BOT_devClick(2);
    EXPECT_EQ(form->exchange.device_address, c.address);
    EXPECT_EQ(form->exchange.last_address, 0);
  }
}

// A noisy line: a byte every 90 ms, never a reply. A probe or pass fails at the first byte
// that cannot begin a reply and reads the line on only as long as an answer to its request
// could still be arriving, so the scans and the port choice do not wait for silence that
// never comes: a probe not for the line time of a full buffer, a poll not beyond it.
class NoisyLine : public ScanForm {
 protected:
  NoisyLine() { create = false; }
  void SetUp() override {
    ScanForm::SetUp();
    form->bus_profile.probe_timeout = 100;  // the program's own: longer than the gap between noise bytes
    sim->InjectFault(SimFault::Trickle, -1);
  }
  static std::chrono::milliseconds Since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t);
  }
  // What a scan may spend on each probe. A probe here takes about 140 ms (the frame, the
  // 100 ms wait for a first byte, identify's drain of a few tens of ms, the turnaround);
  // a sanitized build on a loaded machine has been seen to take twice that. A probe that
  // drained to the line time of a full buffer would take over 1.25 s, one that drained until
  // silence would never end: four times the time a probe takes, under half the shortest
  // wrong one.
  static constexpr std::chrono::milliseconds PER_PROBE{600};
};

TEST_F(NoisyLine, TheStartUpScanAndTheScanButtonEndProbeByProbe) {
  auto start = std::chrono::steady_clock::now();
  form->FormCreate();  // addresses 1..10 on COM1, twice: first as the first port, then in its turn
  EXPECT_LT(Since(start), 20 * PER_PROBE);  // the window's own making included
  EXPECT_EQ(IdentifiedAddresses().size(), 20u);

  form->COM_comportSelect(0);  // COM1 picked: the scan probes it alone
  dialogs.box_answers.push_back(ANSWER_OK);
  sim->ClearFrames();
  start = std::chrono::steady_clock::now();
  form->BOT_scanClick();  // 99 addresses
  EXPECT_LT(Since(start), 99 * PER_PROBE);
  EXPECT_EQ(IdentifiedAddresses().size(), 99u);
  EXPECT_EQ(form->exchange.device_address, 1);
  EXPECT_TRUE(form->BOT_dev1->isHidden());
}

TEST_F(NoisyLine, APortChoiceWaitsOnlyUntilNoiseEndsThePassItMeets) {
  sim->InjectFault(SimFault::Silence, -1);
  form->FormCreate();
  sim->ClearFrames();
  ASSERT_TRUE(PumpUntil([&] { return sim->FrameCount() > 0; }));  // a poll has just gone out
  // The meter stays silent; 1.3 s into the pass, within its 1.5 s wait for a first byte, noise
  // starts. It lasts until the choice is made, but 30 s at most, so that a choice waiting for
  // the noise to end fails on its time instead of hanging the run.
  std::atomic<bool> chosen{false};
  std::thread noise([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    sim->InjectFault(SimFault::Trickle, -1);
    WaitUntil([&] { return chosen.load(); }, 30000);
    sim->ClearFaults();
  });
  const auto start = std::chrono::steady_clock::now();
  form->COM_comportSelect(0);
  const auto spent = Since(start);
  chosen = true;
  noise.join();
  // 1.3 s, the first noise byte, 100 ms and a full buffer's line time (1.15 s) of noise, then
  // the 1 s pause after a failure: about 3.6 s, mostly fixed waits that a loaded machine
  // hardly stretches. Four times that, and half the time the noise lasts.
  EXPECT_LT(spent, std::chrono::milliseconds(15000));
  EXPECT_EQ(form->port_result, PORT_OK);
}
