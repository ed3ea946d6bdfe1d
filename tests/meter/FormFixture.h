#pragma once
// Test fixtures for the main window.
//
// FormFixture: the window against a temporary settings file whose COM1 names a
// missing device, so start-up finds no port and nothing waits on the bus.
//
// SimFormFixture (a gtest fixture): the window against a simulated meter on COM1.
//   class MyTest : public SimFormFixture {
//    protected:
//     MyTest() { addresses = {3, 7}; }   // optional: where the meter answers (default {1})
//   };
//   TEST_F(MyTest, Something) {
//     ASSERT_TRUE(PumpUntil([&] { return form->TXT_numdevice->text() == "Device: 3"; }));
//   }
// SetUp starts the meter, writes [Ports] COM1=<its pty>, builds the window with
// ScriptedDialogs and runs FormCreate (which scans addresses 1..10, probing 20 ms
// each instead of 100). Every other COM name points at a missing device, so no test
// ever touches a real port. TearDown closes the window (settings written to the
// temporary file, exchange thread joined) and stops the meter.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "Dialogs.h"
#include "Main.h"

#include "SimMeter.h"

struct FormFixture {
  QTemporaryDir dir;
  QString settings_path = dir.filePath(QStringLiteral("ampolux.ini"));
  ScriptedDialogs dialogs;

  // `configuration` is the body of the "Configuration" section ("key=value" lines).
  // COM names that `ports` leaves out point at a missing device too.
  void WriteSettings(const QByteArray& configuration = QByteArray(), const QByteArray& ports = "COM1=/nonexistent\n") {
    QFile f(settings_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    QByteArray all = ports;
    for (int n = 1; n <= 256; ++n) {
      const QByteArray key = "COM" + QByteArray::number(n) + "=";
      if (!ports.startsWith(key) && !ports.contains("\n" + key)) all += key + "/nonexistent\n";
    }
    f.write("[Ports]\n" + all + "\n");
    if (!configuration.isEmpty()) f.write("[Configuration]\n" + configuration);
  }

  QByteArray ReadSettings() const {
    QFile f(settings_path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  std::unique_ptr<TFRM_multimeter> Make(QStringList args = {}, bool create = true) {
    auto form = std::make_unique<TFRM_multimeter>(dialogs, std::move(args), settings_path);
    if (create) form->FormCreate();
    return form;
  }
};

class SimFormFixture : public ::testing::Test {
 protected:
  // ---- set these in the test's constructor ----
  std::vector<uint8_t> addresses = {1};  // RS-485 addresses the meter answers at
  QByteArray configuration;              // body of the "Configuration" section
  QStringList args;                      // command line (a service word)
  uint16_t probe_timeout = 20;           // the scan's first-byte time-out (the program's is 100)
  bool create = true;                    // false: SetUp builds the window but runs no FormCreate

  std::shared_ptr<SimMeterModel> model = std::make_shared<SimMeterModel>();
  std::unique_ptr<SimInstrument> sim;
  FormFixture files;
  ScriptedDialogs& dialogs = files.dialogs;
  std::unique_ptr<TFRM_multimeter> form;

  void SetUp() override {
    sim = std::make_unique<SimInstrument>(2, addresses, model);
    ASSERT_TRUE(sim->Start());
    files.WriteSettings(configuration, "COM1=" + QByteArray::fromStdString(sim->PortPath()) + "\n");
    form = files.Make(args, false);
    form->bus_profile.probe_timeout = probe_timeout;
    if (create) form->FormCreate();
  }

  void TearDown() override {
    CloseForm();
    if (sim) sim->Stop();
    CloseComPort();
  }

  // Runs the event loop (timers included) until `done` holds; false after `ms`.
  static bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Runs the event loop for `ms` (keep it short: it always takes that long).
  static void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
  }

  // Makes `index` (a PageIndex) the active page, as a click on its tab would.
  void SetPage(int index) { form->PGT_tab->setCurrentIndex(index); }

  // Closes the window as the user would (FormClose: settings, thread stop). Safe to call twice.
  void CloseForm() {
    if (!form) return;
    form->close();
    form.reset();
  }
};
