// Saves a picture of every page of the ampolux main window (page-<index>-<name>.png)
// while it polls the simulated meter at address 1, for looking at it without a display
// (with a service word, also the hidden Debug and Test pages):
//   QT_QPA_PLATFORM=offscreen ampolux-pageshots OUTDIR [language] [service word]
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

#include "Dialogs.h"
#include "Main.h"
#include "SimModels.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR [language 0|1] [service word]\n", argv[0]);
    return 2;
  }
  const QString out = args[1];
  QDir().mkpath(out);
  QTemporaryDir dir;
  const QString settings = dir.filePath(QStringLiteral("ampolux.ini"));
  QFile f(settings);
  if (!f.open(QIODevice::WriteOnly)) return 1;
  SimInstrument sim(2, {1}, MakeSimModel(true));
  if (!sim.Start()) {
    std::fprintf(stderr, "no pseudo-terminal for the simulated meter\n");
    return 1;
  }
  // COM1 is the simulated meter; no other port is probed.
  QByteArray ports = "[Ports]\nCOM1=" + QByteArray::fromStdString(sim.PortPath()) + "\n";
  for (int n = 2; n <= 256; ++n) ports += "COM" + QByteArray::number(n) + "=/nonexistent\n";
  f.write(ports + "\n[Configuration]\nLanguage=" + (args.size() > 2 ? args[2].toLatin1() : "0") + "\n");
  f.close();

  ScriptedDialogs dialogs;
  TFRM_multimeter form(dialogs, args.mid(3), settings);
  form.FormCreate();
  form.resize(form.sizeHint());
  form.show();
  const QString suffix = args.size() > 2 && args[2] != QLatin1String("0") ? QStringLiteral("-es") : QString();
  for (int i = 0; i < form.PGT_tab->count(); ++i) {
    if (!form.PGT_tab->isTabVisible(i) && !((i == PAGE_DEBUG || i == PAGE_TEST) && args.size() > 3)) continue;
    form.PGT_tab->setCurrentIndex(i);
    // Let a few polls of this page come in.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1500) QApplication::processEvents(QEventLoop::AllEvents, 20);
    const QString name = form.PGT_tab->widget(i)->objectName().toLower();
    const QString file = QStringLiteral("%1/page-%2-%3%4.png").arg(out).arg(i).arg(name, suffix);
    form.grab().save(file);
    std::printf("%s %dx%d\n", qPrintable(file), form.width(), form.height());
  }
  form.FormClose();
  return 0;
}
