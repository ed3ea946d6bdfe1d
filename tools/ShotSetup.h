#pragma once
// What the picture tools share: a settings file that puts the simulated instrument on
// COM1 and no other port, and waits that keep the window's timers running.
#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <functional>

#include "SimInstrument.h"

// The settings file at `path`: COM1 is `sim`, every other COM name a missing device.
inline bool WriteSimSettings(const QString& path, const SimInstrument& sim, const QByteArray& language) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  QByteArray ports = "[Ports]\nCOM1=" + QByteArray::fromStdString(sim.PortPath()) + "\n";
  for (int n = 2; n <= 256; ++n) ports += "COM" + QByteArray::number(n) + "=/nonexistent\n";
  return f.write(ports + "\n[Configuration]\nLanguage=" + language + "\n") > 0;
}

// Prints `sheet_path` through the scripted dialogs (`print` runs the window's print), with
// a customer and device name typed in, and reports how long it took.
template <class Dialogs>
void PrintSheetTimed(Dialogs& dialogs, const QString& sheet_path, const QString& device,
                     const std::function<void()>& print) {
  dialogs.print_file = sheet_path;
  dialogs.print_answers = {true};
  dialogs.input_answers = {QStringLiteral("Cooperativa Eléctrica del Valle"), device};
  QElapsedTimer t;
  t.start();
  print();
  std::printf("%s in %lld ms\n", qPrintable(sheet_path), static_cast<long long>(t.elapsed()));
}

// Runs the event loop until `done` holds; false after `ms`.
inline bool PumpUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Runs the event loop for `ms`.
inline void Pump(int ms) { PumpUntil([] { return false; }, ms); }
