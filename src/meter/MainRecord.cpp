// The Record page's recording: START, STOP, the recording tick and the folder dialog.
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "TextConvert.h"
#include "meter/DateFormat.h"
#include "meter/Main.h"
#include "meter/Savedir.h"

using namespace shared;

namespace {

constexpr int RECORD_FIRST_TICK_MS = 555;  // START's interval: the first tick has not run yet
constexpr int RECORD_TIMEOUT_MS = 1500;
constexpr int TEXT_RECORD = 152;
constexpr int TEXT_FOLDER_INVALID = 153;
constexpr int TEXT_TIME = 160;
constexpr int TEXT_ALARMS = 2;

// Messages of failures the interface texts have no entry for: English, Spanish.
QString CannotMoveAsideText(uint8_t language, const QString& path) {
  return (language == 0
              ? QStringLiteral("The file %1 holds other columns and cannot be moved aside. Recording stopped.")
              : QStringLiteral("El archivo %1 tiene otras columnas y no se puede apartar. Registro detenido."))
      .arg(path);
}
QString WriteFailedText(uint8_t language, const QString& path) {
  return (language == 0 ? QStringLiteral("The file %1 cannot be written. Recording goes on and tries again at "
                                         "every sample.")
                        : QStringLiteral("No se puede escribir el archivo %1. El registro continúa y lo intenta de "
                                         "nuevo en cada muestra."))
      .arg(path);
}

}  // namespace

std::vector<QWidget*> TFRM_multimeter::RecordSetupControls() const {
  std::vector<QWidget*> w = {CHK_onlytotals, TXT_destfolder, TXT_timerecord, BOT_destfolder};
  w.insert(w.end(), std::begin(record_boxes), std::end(record_boxes));
  w.insert(w.end(), std::begin(harmonic_boxes), std::end(harmonic_boxes));
  w.insert(w.end(), {CHK_arm_V, CHK_arm_I, OPT_sep_virg, OPT_sep_puntvirg, OPT_sep_tab});
  return w;
}

void TFRM_multimeter::ConnectRecordHandlers() {
  connect(BOT_okrec, &QPushButton::clicked, this, &TFRM_multimeter::BOT_okrecClick);
  connect(BOT_cancelrec, &QPushButton::clicked, this, &TFRM_multimeter::BOT_cancelrecClick);
  connect(TXT_destfolder, &QLineEdit::textChanged, this, &TFRM_multimeter::TXT_destfolderChange);
  connect(TXT_timerecord, &QLineEdit::textChanged, this, &TFRM_multimeter::TXT_timerecordChange);
  connect(TIM_record, &QTimer::timeout, this, &TFRM_multimeter::TIM_recordTimer);
  connect(BOT_destfolder, &QPushButton::clicked, this, &TFRM_multimeter::BOT_destfolderClick);
}

void TFRM_multimeter::TXT_destfolderChange() { record_folder = TXT_destfolder->text(); }

// Half-typed text keeps the last number; START reads the text itself.
void TFRM_multimeter::TXT_timerecordChange() {
  record_interval = TextToIntDef(TXT_timerecord->text(), record_interval);
}

void TFRM_multimeter::BOT_okrecClick() {
  // Compared unsigned, so a negative entry counts as too large.
  const auto n = static_cast<uint32_t>(TextToIntDef(TXT_timerecord->text(), 60));
  if (n < 3) {
    TXT_timerecord->setText(QStringLiteral("3"));
  } else if (n > 86400) {
    TXT_timerecord->setText(QStringLiteral("86400"));
  }
  BOT_cancelrec->setChecked(false);
  BOT_okrec->setChecked(true);
  for (QWidget* w : RecordSetupControls()) w->setEnabled(false);
  record_file_state.header_check_pending = true;
  record_write_error_shown = false;
  TIM_record->setInterval(RECORD_FIRST_TICK_MS);
  TIM_record->start();
}

void TFRM_multimeter::BOT_cancelrecClick() {
  TIM_record->stop();
  BOT_okrec->setChecked(false);
  BOT_cancelrec->setChecked(true);
  for (QWidget* w : RecordSetupControls()) w->setEnabled(true);
}

QString TFRM_multimeter::RecordFileName() {
  SetShortDateFormat(QStringLiteral("yyyy-MM-dd"));
  return ::RecordFileName((record_clock ? record_clock() : QDateTime::currentDateTime()).date());
}

QString TFRM_multimeter::RecordSeparator() const {
  return QString(QLatin1Char(RecordSeparatorFor(OPT_sep_virg->isChecked(), OPT_sep_tab->isChecked())));
}

RecordChoice TFRM_multimeter::CurrentRecordChoice() const {
  RecordChoice c;
  for (int g = 0; g < RECORD_GROUP_COUNT; ++g) c.groups[g] = record_boxes[g]->isChecked();
  c.only_totals = CHK_onlytotals->isChecked();
  for (int k = 0; k < RECORD_HARMONIC_ORDERS; ++k) c.orders[k] = harmonic_boxes[k]->isChecked();
  c.harmonics_v = CHK_arm_V->isChecked();
  c.harmonics_i = CHK_arm_I->isChecked();
  c.separator = RecordSeparatorFor(OPT_sep_virg->isChecked(), OPT_sep_tab->isChecked());
  c.single_phase = single_phase != 0;
  c.celsius = temperature_celsius != 0;
  c.time_title = ui_texts[TEXT_TIME];
  c.alarm_title = ui_texts[TEXT_ALARMS];
  return c;
}

QByteArray TFRM_multimeter::RecordHeader() const { return ::RecordHeader(CurrentRecordChoice()); }

void TFRM_multimeter::TIM_recordTimer() {
  // Not inside a box shown from a wait, nor inside a tick of its own.
  if (record_tick_running || bus_waiter.InErrorBox() || scanning) return;
  record_tick_running = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{record_tick_running};

  if (TIM_record->interval() == RECORD_FIRST_TICK_MS) {
    TIM_record->setInterval(TextToIntDef(TXT_timerecord->text(), 60) * 1000);
  }
  const QDateTime now = record_clock ? record_clock() : QDateTime::currentDateTime();

  // This tick's own requests fill the sample; what they do not bring stays empty.
  ClearRecordSample(record_sample);
  bool meter_answered = false;
  const auto exchange_and_show = [this, &meter_answered](const std::vector<uint8_t>& payload) {
    if (!PostRawRequest(exchange, bus_waiter, payload.data(), payload.size(), RECORD_TIMEOUT_MS, true)) return false;
    meter_answered = meter_answered || exchange.reply_ok.load(std::memory_order_acquire) == 1;
    // A close asked meanwhile ends a tick the meter has given nothing to; once it has, the
    // tick goes on to write its row, and the window closes after it.
    if (bus_waiter.CloseRequested() && !meter_answered) return false;
    for (int i = 0; i < 4; ++i) ShowReply();
    return true;
  };
  if (!exchange_and_show({10, 2})) return;
  const RecordChoice choice = CurrentRecordChoice();
  const bool any_order = std::find(choice.orders.begin(), choice.orders.end(), true) != choice.orders.end();
  if (any_order && (choice.harmonics_v || choice.harmonics_i)) {
    // Each reply is decoded as its own phase's; then the pages' polls go on with the phase
    // they were asking for, so that a pressed phase button still names what its page shows.
    struct RestorePhase {
      TFRM_multimeter& form;
      const uint8_t before;
      ~RestorePhase() { form.SelectPhase(before); }
    } restore{*this, exchange.phase_channel.load()};
    const uint8_t phases = single_phase != 0 ? 1 : 3;
    for (uint8_t p = 0; p < phases; ++p) {
      bus_waiter.WaitIdle();
      exchange.phase_channel.store(p);
      if (!exchange_and_show({235, 2, 0, 0, p})) return;
    }
  }

  const RecordResult r = WriteRecordSample(record_folder, now.date(), RecordHeaderLine(choice),
                                           RecordRowLine(choice, record_sample, now.time()), record_file_state);
  // Naming a day file switches the program's dates to year-month-day; a tick that never
  // got a file (no folder, nothing could be created) leaves the platform's format.
  if (!r.path.isEmpty() && QFileInfo::exists(r.path)) SetShortDateFormat(QStringLiteral("yyyy-MM-dd"));
  const QString caption = ui_texts[TEXT_RECORD];
  switch (r.outcome) {
    case RecordOutcome::Written:
      record_write_error_shown = false;
      break;
    case RecordOutcome::FolderMissing:
    case RecordOutcome::CannotMoveAside:
      TIM_record->stop();
      BOT_okrec->setChecked(false);
      BOT_cancelrec->setChecked(true);
      dialogs.MessageBox(caption,
                         r.outcome == RecordOutcome::FolderMissing ? ui_texts[TEXT_FOLDER_INVALID]
                                                                   : CannotMoveAsideText(language, r.path),
                         BOX_OK);
      for (QWidget* w : RecordSetupControls()) w->setEnabled(true);
      break;
    case RecordOutcome::WriteFailed:
      // Once, not at every sample; recording goes on trying.
      if (!record_write_error_shown) {
        record_write_error_shown = true;
        dialogs.MessageBox(caption, WriteFailedText(language, r.path), BOX_OK | BOX_ICON_EXCLAMATION);
      }
      break;
  }
}

void TFRM_multimeter::BOT_destfolderClick() {
  if (DLG_savedir == nullptr) return;
  DLG_savedir->exec();
  TXT_destfolder->setText(record_folder);
}
