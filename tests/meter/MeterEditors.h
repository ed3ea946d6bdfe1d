/*
 * Builds the full set of parameter editors as children of one parent widget, so a test gets real
 * line edits and combo boxes with no main window. The constructor fills twelve page editors first,
 * then four alarm groups of METER_ALARM_ROWS each, in the order the window lists them. Add records
 * each editor in that order, and Edit and Combo read it back by position. The vector only points
 * at the editors; page owns and deletes them.
 */
#pragma once
// The 40 setting editors as plain widgets of the kinds the main window uses, with their
// lists, for tests that need editors but no window.
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <vector>

#include "ParameterTable.h"

struct PlainMeterEditors {
  PlainMeterEditors() {
    // Both helpers return whatever Add returns, so a caller that ignores the result still gets the
    // editor recorded in creation order.
    auto edit = [this] { return Add(new QLineEdit(&page)); };
    auto list = [this](const QStringList& items, bool editable) {
      auto* c = new QComboBox(&page);
      c->setEditable(editable);
      c->addItems(items);
      return Add(c);
    };
    QStringList numbers;
    for (int i = 1; i <= 99; ++i) numbers << QString::number(i);
    for (int i = 0; i < 4; ++i) edit();
    list({"Tree-phase", "Single-phase"}, false);
    list({"220", "230", "380", "400", "440"}, true);
    for (int i = 0; i < 3; ++i) list({"Direct", "Inverse"}, false);
    list({"50 Hz", "60 Hz"}, false);
    list(numbers, true);
    list({"°C", "°F"}, false);
    // In the first alarm group, row 2 alone is a line edit; every other row is an editable list,
    // as TXT_valall2 is among the COM_valall editors.
    for (size_t r = 0; r < METER_ALARM_ROWS; ++r) r == 2 ? edit() : list({"0", "100", "440"}, true);
    for (size_t r = 0; r < METER_ALARM_ROWS; ++r) list({"1", "5", "10"}, true);
    for (size_t r = 0; r < METER_ALARM_ROWS; ++r) list({"sec", "min"}, false);
    for (size_t r = 0; r < METER_ALARM_ROWS; ++r) list({"0", "1", "2", "3"}, false);
  }
  QWidget* Add(QWidget* w) {
    editors.push_back(w);
    return w;
  }
  // Index i is not range-checked; qobject_cast yields nullptr when the editor at i is of the other
  // kind.
  QLineEdit* Edit(size_t i) const { return qobject_cast<QLineEdit*>(editors[i]); }
  QComboBox* Combo(size_t i) const { return qobject_cast<QComboBox*>(editors[i]); }

  // page is declared before editors, so it is destroyed after the vector and the child widgets are
  // still deleted through it.
  QWidget page;
  std::vector<QWidget*> editors;
};
