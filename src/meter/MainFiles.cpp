// The File page's parameter file and the pages' "Set to default".
#include <QLabel>
#include <QPushButton>

#include "Defaults.h"
#include "ParameterFile.h"
#include "meter/Main.h"
#include "meter/ParameterTable.h"

using namespace shared;

namespace {

ParameterFileSetup MeterFileSetup(TFRM_multimeter& form) {
  std::vector<QWidget*> editors = {form.TXT_version, form.TXT_checksum};
  for (QWidget* w : form.ParameterEditors()) editors.push_back(w);
  ParameterFileSetup setup =
      form.FileSetup(form.edit_marks, METER_FILE_EXTENSION, TFRM_multimeter::DLG_SAVE_DEFAULT_NAME,
                     TFRM_multimeter::DLG_PARAMETER_FILTER, TFRM_multimeter::DLG_SAVE_TITLE, TFRM_multimeter::DLG_OPEN_TITLE);
  setup.lines = MeterFileLines();
  setup.editors = std::move(editors);
  return setup;
}

}  // namespace

void TFRM_multimeter::ConnectFileHandlers() {
  connect(BOT_save, &QPushButton::clicked, this, &TFRM_multimeter::BOT_saveClick);
  connect(BOT_load, &QPushButton::clicked, this, &TFRM_multimeter::BOT_loadClick);
  connect(BOT_loadsend, &QPushButton::clicked, this, &TFRM_multimeter::BOT_loadsendClick);
  connect(BOT_defaultpar, &QPushButton::clicked, this, &TFRM_multimeter::BOT_defaultparClick);
  connect(BOT_defaultall, &QPushButton::clicked, this, &TFRM_multimeter::BOT_defaultallClick);
  connect(BOT_print, &QPushButton::clicked, this, &TFRM_multimeter::BOT_printClick);
}

void TFRM_multimeter::BOT_saveClick() { SaveParameterFile(); }
void TFRM_multimeter::BOT_loadClick() { LoadParameterFile(false); }
void TFRM_multimeter::BOT_loadsendClick() {
  // While a serial error box or the scan runs, a handler that sends returns at once.
  if (!bus_waiter.InErrorBox() && !scanning) LoadParameterFile(true);
}

void TFRM_multimeter::SaveParameterFile() { ::SaveParameterFile(MeterFileSetup(*this)); }

void TFRM_multimeter::LoadParameterFile(bool send) {
  // A file that could not be read sends nothing, not even earlier edits.
  if (::LoadParameterFile(MeterFileSetup(*this)) != LoadOutcome::Loaded || !send) return;
  // Both pages are one operation: once the device has taken a write of it, a close ends it
  // only where the device stops answering, never between the pages.
  WriteEngine::Frame frame(write_engine);
  std::vector<QWidget*> unsent = SendParameterChanges(0).unacceptable;
  for (QWidget* w : SendAlarmChanges(0).unacceptable) unsent.push_back(w);
  // The editors whose value could not be sent stay marked with it, as after a page's send.
  write_engine.ClearDeviceDataKeeping(edit_marks, unsent);
}

void TFRM_multimeter::BOT_defaultparClick() {
  SetDefaults(edit_marks, ParameterEditors(), PagePresets(METER_EDITORS, 0, METER_PARAMETER_EDITORS));
}

void TFRM_multimeter::BOT_defaultallClick() {
  SetDefaults(edit_marks, ParameterEditors(),
              PagePresets(METER_EDITORS, METER_PARAMETER_EDITORS, METER_EDITOR_COUNT - METER_PARAMETER_EDITORS));
}
