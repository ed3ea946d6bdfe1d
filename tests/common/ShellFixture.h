#pragma once
// Test fixtures for either program's main window.
//
// FormFiles<Form>: the window against a temporary settings file whose COM1 names a
// missing device, so start-up finds no port and nothing waits on the bus.
//
// SimForm<Form, Model> (a gtest fixture): the window against a simulated instrument on COM1.
//   class MyTest : public SimForm<TFRM_multimeter, SimMeterModel> {
//    protected:
//     MyTest() { addresses = {3, 7}; }   // optional: where the instrument answers (default {1})
//   };
//   TEST_F(MyTest, Something) {
//     ASSERT_TRUE(PumpUntil([&] { return form->TXT_numdevice->text() == "Device: 3"; }));
//   }
// SetUp starts the instrument (the model's marker), writes [Ports] COM1=<its pty>, builds
// the window with ScriptedDialogs and runs FormCreate (which scans addresses 1..10, probing
// `probe_timeout` ms each instead of 100). Every other COM name points at a missing device,
// so no test ever touches a real port. TearDown closes the window (settings written to the
// temporary file, exchange thread joined) and stops the instrument.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QKeySequence>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <memory>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include "Dialogs.h"
#include "IniFile.h"
#include "Port.h"
#include "SimBusSetup.h"
#include "SimInstrument.h"
#include "Waits.h"

template <class Form>
struct FormFiles {
  QTemporaryDir dir;
  QString settings_path = dir.filePath(QStringLiteral("settings.ini"));
  shared::ScriptedDialogs dialogs;

  // `configuration` is the body of the "Configuration" section ("key=value" lines).
  // COM names that `ports` leaves out point at a missing device too.
  void WriteSettings(const QByteArray& configuration = QByteArray(),
                     const QByteArray& ports = "COM1=" + QByteArray(MISSING_DEVICE) + "\n") {
    ASSERT_TRUE(WriteSettingsFile(settings_path, configuration, ports));
  }

  QByteArray ReadSettings() const {
    QFile f(settings_path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The settings file read as the program reads it.
  shared::IniFile SettingsIni() const {
    shared::IniFile ini;
    ini.Load(settings_path.toStdString());
    return ini;
  }

  std::unique_ptr<Form> Make(QStringList args = {}, bool create = true) {
    auto form = std::make_unique<Form>(dialogs, std::move(args), settings_path);
    if (create) form->FormCreate();
    return form;
  }
};

// The frame marker each model answers with.
template <class Model>
constexpr uint8_t SimMarker();

template <class Form, class Model>
class SimForm : public ::testing::Test {
 protected:
  // ---- set these in the test's constructor ----
  std::vector<uint8_t> addresses = {1};  // RS-485 addresses the instrument answers at
  QByteArray configuration;              // body of the "Configuration" section
  QStringList args;                      // command line (a service word)
  // The scan's first-byte time-out (the program's is 100): short, yet ample for a simulated
  // instrument answering on a loaded machine.
  uint16_t probe_timeout = 80;
  bool create = true;                    // false: SetUp builds the window but runs no FormCreate

  std::shared_ptr<Model> model = std::make_shared<Model>();
  std::unique_ptr<SimInstrument> sim;
  FormFiles<Form> files;
  shared::ScriptedDialogs& dialogs = files.dialogs;
  std::unique_ptr<Form> form;

  void SetUp() override {
    sim = std::make_unique<SimInstrument>(SimMarker<Model>(), addresses, model);
    ASSERT_TRUE(StartOnCom1(*sim, files.settings_path, configuration));
    form = files.Make(args, false);
    form->bus_profile.probe_timeout = probe_timeout;
    if (create) form->FormCreate();
  }

  void TearDown() override {
    CloseForm();
    if (sim) sim->Stop();
    shared::CloseComPort();
  }

  static bool PumpUntil(const std::function<bool()>& done, int ms = WAIT_LIMIT_MS) { return ::PumpUntil(done, ms); }
  static void PumpFor(int ms) { ::PumpFor(ms); }
  // Runs the window until the instrument has seen `n` more frames. A poll is sent only once
  // the one before was answered and shown, so all but the last have been.
  bool PumpFrames(size_t n) {
    const size_t target = sim->FrameCount() + n;
    return PumpUntil([&] { return sim->FrameCount() >= target; });
  }

  // Makes `index` (a page index) the active page, as a click on its tab would.
  void SetPage(int index) { form->PGT_tab->setCurrentIndex(index); }

  // Shows the window and, `after_ms` later (a timer, so it fires inside a wait that lets
  // events in), has the window system ask to close it, as a window manager's close button
  // does; `close_asked` is when.
  void AskWindowSystemCloseAfter(int after_ms) {
    form->show();
    QTimer::singleShot(after_ms, [this] {
      close_asked = std::chrono::steady_clock::now();
      QWindowSystemInterface::handleCloseEvent(form->windowHandle());
    });
  }
  std::chrono::steady_clock::time_point close_asked{};
  // Runs the event loop until the window has closed as a user's close does (FormClose ran:
  // settings written, exchange thread stopped).
  bool PumpUntilClosed() {
    return PumpUntil([&] { return !form->isVisible() && form->exchange.thread_stop.load() != 0; });
  }

  // Input as the window system delivers it: queued, then handled by whatever event loop
  // runs next (a wait that lets events in, or the program's own loop). The window is shown.
  void SystemClick(QWidget* target, QPoint at = QPoint(-1, -1)) {
    const WindowPoint p = SystemPoint(target, at);
    const ulong now = SystemNow();
    SystemButton(p, QEvent::MouseButtonPress, now);
    SystemButton(p, QEvent::MouseButtonRelease, now);
  }
  // A double click at `at` in `target` (its centre by default) as the window system reports
  // one, queued as SystemClick's: press, release, press, release, stamped 20 ms apart on the
  // window system's clock, the last one now. Qt makes a double click of two presses of one
  // button that close in time and place, and gives widgets press, release, double click,
  // release: no second press.
  void SystemDoubleClick(QWidget* target, QPoint at = QPoint(-1, -1)) {
    const WindowPoint p = SystemPoint(target, at);
    constexpr ulong GAP_MS = 20;
    const ulong now = SystemNow();
    ulong time = now > 3 * GAP_MS ? now - 3 * GAP_MS : 0;
    for (int click = 0; click < 2; ++click) {
      SystemButton(p, QEvent::MouseButtonPress, time);
      time += GAP_MS;
      SystemButton(p, QEvent::MouseButtonRelease, time);
      time += GAP_MS;
    }
  }
  // The pointer moved on to `at` in `target` (its centre by default), no button down: as a
  // hand does after a click.
  void SystemMove(QWidget* target, QPoint at = QPoint(-1, -1)) {
    const WindowPoint p = SystemPoint(target, at);
    QWindowSystemInterface::handleMouseEvent(form->windowHandle(), p.local, p.global, Qt::NoButton, Qt::NoButton,
                                             QEvent::MouseMove);
  }
  // Where `at` in `target` (its centre by default) lies in the window, shown, and on the screen.
  struct WindowPoint {
    QPointF local;
    QPointF global;
  };
  WindowPoint SystemPoint(QWidget* target, QPoint at) {
    form->show();
    if (at == QPoint(-1, -1)) at = target->rect().center();
    const QPointF local = target->mapTo(form.get(), at);
    return {local, form->mapToGlobal(local)};
  }
  // The window system's clock, on which it stamps input.
  static ulong SystemNow() { return static_cast<ulong>(QWindowSystemInterfacePrivate::eventTime.elapsed()); }
  // The left button pressed or released at `p`, stamped `time`.
  void SystemButton(const WindowPoint& p, QEvent::Type type, ulong time) {
    QWindowSystemInterface::handleMouseEvent(form->windowHandle(), time, p.local, p.global,
                                             type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                             Qt::LeftButton, type);
  }
  // A click on the tab of page `index`.
  void SystemClickTab(int index) { SystemClick(form->PGT_tab->tabBar(), form->PGT_tab->tabBar()->tabRect(index).center()); }
  // Page `index` chosen by a click on its tab, the pointer moving on; true once it is shown.
  bool ClickPage(int index) {
    SystemClickTab(index);
    SystemMove(form->PGT_tab);
    return PumpUntil([&] { return form->PGT_tab->currentIndex() == index; });
  }
  // A click on a checkable button, the pointer moving on; true once it is down.
  bool ClickDown(QAbstractButton* button) {
    SystemClick(button);
    SystemMove(form->PGT_tab);
    return PumpUntil([&] { return button->isChecked(); });
  }
  // Each character of `text` pressed and released (digits, letters, '.').
  void SystemType(const QString& text) {
    form->show();
    for (const QChar c : text) {
      const int key = c == QLatin1Char('.') ? Qt::Key_Period : QKeySequence(QString(c).toUpper())[0].key();
      for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent(form->windowHandle(), type, key, Qt::NoModifier, QString(c));
    }
  }

  // Closes the window as the user would (FormClose: settings, thread stop). Safe to call twice.
  void CloseForm() {
    if (!form) return;
    form->close();
    form.reset();
  }
};

// The window against an instrument whose every reply, from the scan on, comes a character at
// a time, each followed by the test's parameter in ms: firmware that sends from a loop.
template <class Fixture>
class PacedSimForm : public Fixture, public ::testing::WithParamInterface<int> {
 protected:
  PacedSimForm() { this->create = false; }
  void SetUp() override {
    Fixture::SetUp();
    if (this->HasFatalFailure()) return;
    this->sim->SetPaceMs(this->GetParam());
    this->sim->InjectFault(SimFault::Paced, -1);
    this->form->FormCreate();
  }
};
