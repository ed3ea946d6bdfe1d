// The window over a line that goes dead (a pulled adapter) or carries only noise.
#include <pthread.h>
#include <unistd.h>

#include <QComboBox>
#include <QLabel>
#include <chrono>
#include <cstdio>

#include "meter/FormFixture.h"

using namespace shared;

namespace {

double ThreadCpuSeconds(pthread_t thread) {
  clockid_t clock{};
  if (pthread_getcpuclockid(thread, &clock) != 0) return -1;
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// COM1 is a symbolic link to the meter's line, as a udev name is to a USB adapter, so a
// meter that comes back on a new line is found again under the same name.
class LinkLossForm : public SimFormFixture {
 protected:
  LinkLossForm() { create = false; }
  void SetUp() override {
    SimFormFixture::SetUp();
    link = files.dir.filePath(QStringLiteral("ttyMeter")).toStdString();
    PointLink();
    SetComPathResolver([this](int port) { return port == 1 ? link : std::string(MISSING_DEVICE); });
    form->FormCreate();
  }
  void PointLink() {
    std::remove(link.c_str());
    ASSERT_EQ(symlink(sim->PortPath().c_str(), link.c_str()), 0);
  }
  bool NoCommunicationShown() const { return form->TXT_alarm->text() == "NO data communication" && form->TXT_alarm->isVisible(); }
  std::string link;
};

}  // namespace

TEST_F(LinkLossForm, ALostLineStopsThePollUntilARescanFindsTheMeterAgain) {
  form->show();
  ASSERT_TRUE(PumpUntil([&] { return !form->LAB_volt->text().isEmpty(); }));

  // The line goes dead while polling.
  sim->Hangup();
  ASSERT_TRUE(PumpUntil([&] { return NoCommunicationShown(); }));
  EXPECT_TRUE(form->LAB_volt->text().isEmpty());
  EXPECT_FALSE(ComPortIsOpen());
  // A picture of the window as the lost line leaves it, where LINK_SCREENSHOT_DIR points.
  if (qEnvironmentVariableIsSet("LINK_SCREENSHOT_DIR")) {
    PumpFor(50);
    EXPECT_TRUE(form->grab().save(qEnvironmentVariable("LINK_SCREENSHOT_DIR") + "/port-lost.png"));
  }
  EXPECT_NE(form->port_result, PORT_OK);

  // Nothing keeps a core busy meanwhile: the exchange thread sleeps, the window stays as it is.
  const pthread_t thread = form->exchange_thread->NativeHandle();
  const double before = ThreadCpuSeconds(thread);
  PumpFor(3000);
  EXPECT_LT(ThreadCpuSeconds(thread) - before, 0.03);
  EXPECT_TRUE(NoCommunicationShown());

  // The meter comes back on a new line under the same name; a rescan finds it and the poll resumes.
  sim->Stop();
  ASSERT_TRUE(sim->Start());
  PointLink();
  sim->ClearFrames();
  form->ScanDevices(10);
  EXPECT_EQ(form->port_result, PORT_OK);
  EXPECT_EQ(form->TXT_numdevice->text(), "Device: 1");
  ASSERT_TRUE(PumpUntil([&] { return !form->LAB_volt->text().isEmpty(); }));
  EXPECT_FALSE(NoCommunicationShown());
}

TEST_F(LinkLossForm, APortChoiceUnderLineNoiseReturnsPromptly) {
  ASSERT_TRUE(PumpUntil([&] { return !form->LAB_volt->text().isEmpty(); }));
  sim->InjectFault(SimFault::Trickle, -1);  // a byte every 90 ms: the line is never quiet
  form->exchange.first_byte_timeout = 1500;
  sim->ClearFrames();
  ASSERT_TRUE(PumpUntil([&] { return sim->FrameCount() > 0; }));
  PumpFor(200);  // well inside a noisy exchange

  const auto start = std::chrono::steady_clock::now();
  form->COM_comportSelect(0);
  // The pass it meets reads the noise for 100 ms and a full buffer's line time (1.15 s) after
  // the first byte, then pauses 1 s: about 2 s from here, however long the noise lasts.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(form->port_result, PORT_OK);
}
