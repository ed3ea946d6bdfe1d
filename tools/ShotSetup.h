#pragma once
// What the picture tools share: a settings file that puts the simulated instrument on
// COM1 and no other port, and waits that keep the window's timers running.
#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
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
