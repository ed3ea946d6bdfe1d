// Parameter and alarm replies and the sending of changes.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "meter/Main.h"
#include "meter/ParameterTable.h"
#include "meter/Parameters.h"

using namespace shared;

// Every other method finds an editor by its position in this list. PageRows pairs entry i with
// METER_EDITORS[i]. The first METER_PARAMETER_EDITORS entries make up the Parameters page and the
// rest make up the Alarms page, so reordering or inserting here shifts every index.
std::vector<QWidget*> TFRM_multimeter::ParameterEditors() const {
  std::vector<QWidget*> e = {TXT_p01,  TXT_p02,  TXT_p03,  TXT_p04, COM_a01, COM_a02,
                             COM_a03A, COM_a03B, COM_a03C, COM_a04, COM_a05, COM_a06};
  // Row 2 takes TXT_valall2 in place of alarm_thresholds[2]. The other rows take their own
  // threshold editor.
  for (size_t r = 0; r < METER_ALARM_ROWS; ++r)
    e.push_back(r == 2 ? static_cast<QWidget*>(TXT_valall2) : static_cast<QWidget*>(alarm_thresholds[r]));
  // The blocks run in this order: thresholds, then delays, units and relays, one per alarm row.
  // The printed sheet reads them back at ED_THRESHOLD0, ED_DELAY0, ED_UNIT0 and ED_RELAY0 plus the
  // row.
  for (QComboBox* c : alarm_delays) e.push_back(c);
  for (QComboBox* c : alarm_units) e.push_back(c);
  for (QComboBox* c : alarm_relays) e.push_back(c);
  return e;
}

void TFRM_multimeter::ConnectParameterEditors() {
  // Each editor is registered with edit_marks before the pages are connected. The page callbacks
  // send with reread 1, while LoadParameterFile sends with 0.
  for (QWidget* w : ParameterEditors()) edit_marks.Register(w);
  ConnectSettingPages(write_engine, ParameterEditors(), [this] { SendParameterChanges(1); },
                      [this] { SendAlarmChanges(1); });
}

void TFRM_multimeter::ShowParameters() {
  // A reply too short for its fields (a write echo among them) leaves the pages as they are.
  const std::optional<MeterParameters> p = DecodeMeterParameters(exchange.rx_buffer, exchange.rx_count);
  if (!p) return;
  // Decoded values go only to editors that carry no mark, so an edit that has not been sent
  // survives a poll.
  ApplyToUnmarked(edit_marks, ParameterEditors(), {p->editors.begin(), p->editors.end()});
  // The unit flag follows the same rule as the editors: COM_a06 stays as the user left it while it
  // is marked.
  if (!edit_marks.IsMarked(COM_a06)) temperature_celsius = p->temperature_celsius ? 1 : 0;
  TXT_version->setText(QString::fromStdString(p->version));
  TXT_checksum->setText(QString::fromStdString(p->checksum));
}

void TFRM_multimeter::ClearParameterPages(bool keep_marked) {
  // keep_marked is passed on to EmptyEditors. Version and checksum are emptied either way.
  EmptyEditors(edit_marks, ParameterEditors(), keep_marked);
  TXT_version->clear();
  TXT_checksum->clear();
}

namespace {

std::vector<WriteRow> PageRows(const std::vector<QWidget*>& editors, size_t first, size_t count) {
  std::vector<WriteRow> rows;
  // i indexes both editors and METER_EDITORS, so first + count must not exceed either one. For
  // example, the Alarms page starts at METER_PARAMETER_EDITORS and takes METER_EDITOR_COUNT -
  // METER_PARAMETER_EDITORS rows, ending exactly at METER_EDITOR_COUNT.
  for (size_t i = first; i < first + count; ++i) rows.push_back(FieldRow(editors[i], METER_EDITORS[i].field));
  return rows;
}

}  // namespace

WriteEngine::PageResult TFRM_multimeter::SendParameterChanges(uint8_t reread) {
  return write_engine.SendPage(PageRows(ParameterEditors(), 0, METER_PARAMETER_EDITORS), edit_marks, reread != 0);
}

WriteEngine::PageResult TFRM_multimeter::SendAlarmChanges(uint8_t reread) {
  return write_engine.SendPage(PageRows(ParameterEditors(), METER_PARAMETER_EDITORS, METER_EDITOR_COUNT - METER_PARAMETER_EDITORS),
                        edit_marks, reread != 0);
}

