// Saves a picture of every page of a program's main window (page-<index>-<name>.png)
// while it polls a simulated instrument of its kind at address 1, for looking at it
// without a display (with a service word, also the hidden pages, such as Debug and Test):
//   QT_QPA_PLATFORM=offscreen page-shots ampolux|capriven OUTDIR [language] [service word]
// The instrument's clock stands still, so two runs, or two builds, give the same pictures
// to the pixel: compare them with cmp.
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

#include "Dialogs.h"
#include "PageShotsWindows.h"
#include "SimBusSetup.h"
#include "SimModels.h"
#include "SupervisorWindow.h"
#include "Waits.h"

using namespace shared;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  const bool meter = args.size() > 1 && args[1] == QLatin1String("ampolux");
  const bool controller = args.size() > 1 && args[1] == QLatin1String("capriven");
  if (args.size() < 3 || (!meter && !controller)) {
    std::fprintf(stderr, "usage: %s ampolux|capriven OUTDIR [language 0|1] [service word]\n", argv[0]);
    return 2;
  }
  const QString out = args[2];
  QDir().mkpath(out);
  QTemporaryDir dir;
  const QString settings = dir.filePath(QStringLiteral("settings.ini"));
  std::shared_ptr<SimModel> model = MakeSimModel(meter);
  SetSimOption(*model, "time", "600");
  SimInstrument sim(meter ? 2 : 1, {1}, model);
  // COM1 is the simulated instrument; no other port is probed.
  const QString language = args.size() > 3 ? args[3] : QStringLiteral("0");
  if (!StartOnCom1(sim, settings, "Language=" + language.toLatin1() + "\n")) return 1;

  ScriptedDialogs dialogs;
  const QStringList words = args.mid(4);
  std::unique_ptr<SupervisorWindow> form =
      meter ? MakeCreatedMeterWindow(dialogs, words, settings) : MakeCreatedControllerWindow(dialogs, words, settings);
  form->resize(form->sizeHint());
  form->show();
  const QString suffix = language != QLatin1String("0") ? QStringLiteral("-es") : QString();
  for (int i = 0; i < form->PGT_tab->count(); ++i) {
    if (!form->PGT_tab->isTabVisible(i) && words.isEmpty()) continue;
    form->PGT_tab->setCurrentIndex(i);
    PumpFor(1500);  // a few polls of this page
    const QString name = form->PGT_tab->widget(i)->objectName().toLower();
    const QString file = QStringLiteral("%1/page-%2-%3%4.png").arg(out).arg(i).arg(name, suffix);
    form->grab().save(file);
    std::printf("%s %dx%d\n", qPrintable(file), form->width(), form->height());
  }
  form->FormClose();
  return 0;
}
