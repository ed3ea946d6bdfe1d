// Prints the parameter sheet of the ampolux window, polling the simulated meter at
// address 1, to OUTDIR/print-ampolux.pdf and reports how long the page took; then saves
// the Parameters page after "Set to default" as OUTDIR/parameters-default.png:
//   QT_QPA_PLATFORM=offscreen ampolux-sheetshot OUTDIR [language]
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

#include "Dialogs.h"
#include "ShotSetup.h"
#include "SimBusSetup.h"
#include "SimModels.h"
#include "Waits.h"
#include "meter/Main.h"

using namespace shared;
using namespace ampolux;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::optional<SheetToolArgs> cli = ReadSheetToolArgs(QApplication::arguments());
  if (!cli) return 2;
  const auto& [out, language, suffix] = *cli;
  QTemporaryDir dir;
  const QString settings = dir.filePath(QStringLiteral("ampolux.ini"));
  SimInstrument sim(2, {1}, MakeSimModel(true));
  if (!StartOnCom1(sim, settings, "Language=" + language + "\n")) return 1;

  ScriptedDialogs dialogs;
  TFRM_multimeter form(dialogs, {}, settings);
  form.FormCreate();
  form.resize(form.sizeHint());
  form.show();
  form.PGT_tab->setCurrentIndex(PAGE_PARAMETERS);
  PumpUntil([&] { return !form.TXT_p01->text().isEmpty(); }, 5000);

  PrintSheetTimed(dialogs, QStringLiteral("%1/print-ampolux%2.pdf").arg(out, suffix), QStringLiteral("EM-3 s/n 2026-0417"),
                  [&] { form.PrintAllParameters(); });

  form.BOT_defaultpar->click();
  PumpFor(500);
  const QString shot = QStringLiteral("%1/parameters-default%2.png").arg(out, suffix);
  form.grab().save(shot);
  std::printf("%s\n", qPrintable(shot));
  form.FormClose();
  return 0;
}
