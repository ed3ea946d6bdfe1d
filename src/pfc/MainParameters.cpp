// The Parameters and Alarms pages: the parameters reply, the sends, "Set to default" and
// the parameter file of the File page.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "Defaults.h"
#include "pfc/ControllerFile.h"
#include "pfc/ControllerParameters.h"
#include "pfc/ControllerWrites.h"
#include "pfc/Main.h"
#include "pfc/ParameterView.h"

using namespace shared;
using namespace capriven;

// The editors in the order of sending, 47 for the Parameters page and then the Alarms editors.
// PageRows, the presets and the file lines select editors by their position here, so reordering or
// inserting an editor shifts every slice after it.
std::vector<QWidget*> TFRM_powfactcont::SettingEditors() const {
  std::vector<QWidget*> e = {TXT_p01, TXT_p02, TXT_p03, TXT_p04};
  for (int k = 1; k <= STEP_COUNT; ++k) e.push_back(COM_p05_[k]);
  for (int k = 1; k <= STEP_COUNT; ++k) e.push_back(COM_p05t_[k]);
  e.push_back(TXT_sens);
  // There is no A17 editor, so A16 is followed directly by A18.
  for (QComboBox* c : {COM_a01, COM_a02, COM_a03, COM_a04, COM_a05, COM_a06, COM_a07, COM_a08, COM_a09, COM_a10,
                       COM_a11, COM_a12, COM_a13, COM_a14, COM_a15, COM_a16, COM_a18, COM_a19})
    e.push_back(c);
  // The Alarms editors come last, so everything from CONTROLLER_PARAMETER_EDITORS onward belongs
  // to the Alarms page.
  for (QWidget* w : AlarmEditors()) e.push_back(w);
  return e;
}

void TFRM_powfactcont::ConnectParameterHandlers() {
  // A page's own send passes reread 1, so that page is read back afterwards; a file load passes 0
  // instead.
  ConnectSettingPages(write_engine, SettingEditors(), [this] { SendParameterChanges(1); },
                      [this] { SendAlarmChanges(1); });
  connect(BOT_defaultpar, &QPushButton::clicked, this, &TFRM_powfactcont::BOT_defaultparClick);
  connect(BOT_defaultall, &QPushButton::clicked, this, &TFRM_powfactcont::BOT_defaultallClick);
  connect(BOT_save, &QPushButton::clicked, this, &TFRM_powfactcont::BOT_saveClick);
  connect(BOT_load, &QPushButton::clicked, this, &TFRM_powfactcont::BOT_loadClick);
  connect(BOT_loadsend, &QPushButton::clicked, this, &TFRM_powfactcont::BOT_loadsendClick);
}

// ---- the parameters reply ----

void TFRM_powfactcont::ShowParameters() {
  // A reply too short for its fields (a write echo among them) leaves the pages as they are.
  const std::optional<ControllerParameters> p = DecodeControllerParameters(exchange.rx_buffer, exchange.rx_count);
  if (!p) return;
  // The step count is stored before the pages are filled; the test sequence bounds its walk by it,
  // capped at twelve.
  step_count = p->step_count;
  kvar_mode = p->kvar_mode ? 1 : 0;
  // These flags are kept from the last parameters reply. They decide which write rows and file
  // lines exist until the next reply replaces them.
  cos_phi_threshold_present = p->cos_phi_threshold_present ? 1 : 0;
  cos_phi_alarm_present = p->cos_phi_alarm_present ? 1 : 0;
  ShowParameterPages(*p, ParameterWidgets(), edit_marks, [this](int entry) { return UiText(entry); });
}

ParameterPageWidgets TFRM_powfactcont::ParameterWidgets() const {
  ParameterPageWidgets w;
  w.editors = SettingEditors();
  w.LAB_p05 = LAB_p05;
  w.LAB_a15 = LAB_a[15];
  w.LAB_a16 = LAB_a[16];
  w.LAB_a18 = LAB_a[18];
  w.LAB_a19 = LAB_a[19];
  w.LAB_allcosfimin = LAB_allcosfimin;
  w.TXT_version = TXT_version;
  w.TXT_checksum = TXT_checksum;
  return w;
}

// ---- sending ----

namespace {

std::vector<WriteRow> PageRows(TFRM_powfactcont& form, size_t first, size_t count) {
  // The features are read when the rows are built, so they reflect the latest reply rather than
  // the one current when the handlers were connected.
  return ControllerWriteRows(form.SettingEditors(), first, count, [&form] {
    return ControllerFeatures{form.cos_phi_threshold_present, form.cos_phi_alarm_present};
  });
}

}  // namespace

WriteEngine::PageResult TFRM_powfactcont::SendParameterChanges(uint8_t reread) {
  // The Parameters page is the first CONTROLLER_PARAMETER_EDITORS editors.
  return write_engine.SendPage(PageRows(*this, 0, CONTROLLER_PARAMETER_EDITORS), edit_marks, reread != 0);
}

WriteEngine::PageResult TFRM_powfactcont::SendAlarmChanges(uint8_t reread) {
  // The Alarms page is the rest, up to CONTROLLER_EDITOR_COUNT.
  return write_engine.SendPage(
      PageRows(*this, CONTROLLER_PARAMETER_EDITORS, CONTROLLER_EDITOR_COUNT - CONTROLLER_PARAMETER_EDITORS), edit_marks,
      reread != 0);
}

// ---- defaults ----

void TFRM_powfactcont::BOT_defaultparClick() {
  SetDefaults(edit_marks, SettingEditors(), PagePresets(CONTROLLER_EDITORS, 0, CONTROLLER_PARAMETER_EDITORS));
}

void TFRM_powfactcont::BOT_defaultallClick() {
  SetDefaults(edit_marks, SettingEditors(),
              PagePresets(CONTROLLER_EDITORS, CONTROLLER_PARAMETER_EDITORS, CONTROLLER_EDITOR_COUNT - CONTROLLER_PARAMETER_EDITORS));
}

// ---- the parameter file ----

namespace {

ParameterFileSetup ControllerFileSetup(TFRM_powfactcont& form, const std::vector<ControllerFileLine>& lines) {
  // The setup is rebuilt for every save or load. Its lambdas hold the form by reference and are
  // used only during that call.
  ParameterFileSetup setup = form.FileSetup(form.edit_marks, CONTROLLER_FILE_EXTENSION, TFRM_powfactcont::DLG_SAVE_DEFAULT_NAME,
                                            TFRM_powfactcont::DLG_PARAMETER_FILTER, TFRM_powfactcont::DLG_SAVE_TITLE,
                                            TFRM_powfactcont::DLG_OPEN_TITLE);
  ControllerFileWidgets widgets;
  widgets.editors = form.SettingEditors();
  widgets.version = form.TXT_version;
  widgets.checksum = form.TXT_checksum;
  SetFileLines(setup, lines, widgets);
  // What the program knows, not what a cleared label shows.
  setup.line_text = [&form](size_t) {
    // If neither the labels nor the remembered code give a value, the line text is an empty
    // string.
    const std::optional<DesiredLabels> desired = form.KnownDesiredPowerFactor();
    return desired ? QString::fromStdString(DesiredFileText(*desired)) : QString();
  };
  // The returned text is empty unless the file's CosfiDes value was rejected.
  setup.after_load = [&form](const QByteArray& content) { return form.LoadDesiredCosPhi(content); };
  return setup;
}

}  // namespace

void TFRM_powfactcont::BOT_saveClick() { SaveParameterFile(); }
void TFRM_powfactcont::BOT_loadClick() { LoadParameterFile(false); }
void TFRM_powfactcont::BOT_loadsendClick() {
  // Load and send is refused while an error box is open or a scan is running. A plain load has no
  // such check.
  if (!bus_waiter.InErrorBox() && !scanning) LoadParameterFile(true);
}

void TFRM_powfactcont::SaveParameterFile() {
  ::SaveParameterFile(ControllerFileSetup(*this, SavedFileLines(kvar_mode, cos_phi_threshold_present, cos_phi_alarm_present)));
}

void TFRM_powfactcont::LoadParameterFile(bool send) {
  // A file that could not be read sends nothing, not even earlier edits.
  if (::LoadParameterFile(ControllerFileSetup(*this, LoadedFileLines(cos_phi_threshold_present, cos_phi_alarm_present))) !=
          LoadOutcome::Loaded ||
      !send)
    return;
  // Both pages are one operation: once the device has taken a write of it, a close ends it
  // only where the device stops answering, never between the pages.
  WriteEngine::Frame frame(write_engine);
  // The unsent editors of both pages are gathered so that one call clears the rest and leaves
  // these marked.
  std::vector<QWidget*> unsent = SendParameterChanges(0).unacceptable;
  for (QWidget* w : SendAlarmChanges(0).unacceptable) unsent.push_back(w);
  // The editors whose value could not be sent stay marked with it, as after a page's send.
  write_engine.ClearDeviceDataKeeping(edit_marks, unsent);
}

QString TFRM_powfactcont::LoadDesiredCosPhi(const QByteArray& content) {
  const std::optional<QByteArray> value = FindKeyValue(content, DESIRED_COS_PHI_KEY);
  // A missing or empty CosfiDes line, or a disabled bar, leaves the bar alone and produces no
  // message.
  if (!value || value->isEmpty() || !TRK_cosfides->isEnabled()) return {};
  const std::optional<int> position = DesiredCosPhiFromFile(*value);
  if (!position) {
    // The message is the "not acceptable" text, then a new line with the key and the raw value,
    // such as "CosfiDes=" followed by what the file held.
    return UiText(TEXT_DATA_NOT_ACCEPTABLE) + QLatin1Char('\n') + QLatin1String(DESIRED_COS_PHI_KEY) + QLatin1Char('=') +
           QString::fromLatin1(*value);
  }
  // This moves the bar and sets a pending send with one tick of delay, so the value reaches the
  // controller even if the bar was already there.
  LoadDesiredPowerFactor(*position);
  return {};
}
