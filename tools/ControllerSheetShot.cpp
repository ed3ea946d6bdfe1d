// Pictures of the capriven window's step commands and its printed sheet, polling the
// simulated controller at address 1 (twelve kvar steps, the power-factor alarm):
//   QT_QPA_PLATFORM=offscreen capriven-sheetshot OUTDIR [language]
// OUTDIR/test-page-manual.png: four steps sent by hand, the lamps following;
// OUTDIR/test-page-acquisition.png: the controller measuring its steps;
// OUTDIR/status-counters.png: the Status page after two counters were set;
// OUTDIR/print-capriven.pdf: the sheet, with the time it took.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "Dialogs.h"
#include "ShotSetup.h"
#include "SimBusSetup.h"
#include "SimController.h"
#include "Waits.h"
#include "pfc/Main.h"

using namespace shared;
using namespace capriven;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::optional<SheetToolArgs> cli = ReadSheetToolArgs(QApplication::arguments());
  if (!cli) return 2;
  const auto& [out, language, suffix] = *cli;
  QTemporaryDir dir;
  const QString settings = dir.filePath(QStringLiteral("capriven.ini"));
  auto model = std::make_shared<SimControllerModel>();
  for (const auto& [key, value] : {std::pair{"kvar", "1"}, std::pair{"cos_phi", "1"}, std::pair{"steps", "12"},
                                   std::pair{"time", "4000"}, std::pair{"acquisition_seconds", "30"}})
    model->SetOption(key, value);
  SimInstrument sim(1, {1}, model);
  if (!StartOnCom1(sim, settings, "Language=" + language + "\n")) return 1;

  ScriptedDialogs dialogs;
  TFRM_powfactcont form(dialogs, {QStringLiteral("JZ")}, settings);
  form.FormCreate();
  form.resize(form.sizeHint());
  form.show();
  PumpUntil([&] { return !form.LAB_titstep[1]->text().isEmpty(); }, 5000);

  // Manual mode, then steps 1, 3, 4 and 6 by hand.
  form.BOT_man->click();
  PumpUntil([&] { return form.device_in_auto_mode == 0; }, 5000);
  form.PGT_tab->setCurrentIndex(PAGE_TEST);
  for (int k : {1, 3, 4, 6}) form.BOT_man_k[k]->setChecked(true);
  form.BOT_senddeviceman->click();
  PumpFor(1200);
  QString shot = QStringLiteral("%1/test-page-manual%2.png").arg(out, suffix);
  form.grab().save(shot);
  std::printf("%s\n", qPrintable(shot));

  form.BOT_autostep->click();
  PumpUntil([&] { return (form.device_status_bits & ACQUISITION_RUNNING_BIT) != 0; }, 5000);
  PumpFor(300);
  shot = QStringLiteral("%1/test-page-acquisition%2.png").arg(out, suffix);
  form.grab().save(shot);
  std::printf("%s\n", qPrintable(shot));

  // Two counters set by clicks on the Status page.
  form.PGT_tab->setCurrentIndex(PAGE_STATUS);
  dialogs.box_answers = {ANSWER_OK, ANSWER_OK};
  dialogs.input_answers = {QStringLiteral("1500"), QStringLiteral("90")};
  form.EditInsertionCounter(3);
  form.EditOnTimeCounter(3);
  PumpUntil([&] { return form.LAB_inserzionistep[3]->text() == QLatin1String("1500"); }, 5000);
  PumpFor(500);
  shot = QStringLiteral("%1/status-counters%2.png").arg(out, suffix);
  form.grab().save(shot);
  std::printf("%s\n", qPrintable(shot));

  // The sheet as the pages show the controller now.
  form.PGT_tab->setCurrentIndex(PAGE_PARAMETERS);
  PumpUntil([&] { return !form.TXT_p01->text().isEmpty(); }, 5000);
  PrintSheetTimed(dialogs, QStringLiteral("%1/print-capriven%2.pdf").arg(out, suffix),
                  QStringLiteral("PFC-12 s/n 2026-0815"), [&] { form.PrintAllParameters(); });
  form.FormClose();
  return 0;
}
