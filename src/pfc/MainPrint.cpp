// The controller's printed parameter sheet: its parameters, the step table, the desired
// power factor and sensitivity, the settings, the working hours and the alarm table.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>

#include "pfc/Main.h"

using namespace shared;
using namespace capriven;

namespace {

constexpr const char* ALARM_ROW_LABELS[ALARM_ROWS] = {"A.HU:", "A.LU:", "A.HI:", "A.LI:", "A.HC:",
                                                      "A.LC:", "A.Ot:", "A.tH:", "A.CS:"};
// The alarm table: where the headings start and the values end, from the labels' edge.
// The unit column carries no heading: the controller's alarms have no relay column.
constexpr int ENABLED_AT = 500, ENABLED_END = 700;
constexpr int DELAY_AT = 1000, DELAY_END = 1200, UNIT_END = 1700;
constexpr int DISCONNECTION_AT = 2000, DISCONNECTION_END = 2300;
// The step table: its unit is the width of the last step's label plus x plus this.
constexpr int STEP_UNIT_EXTRA = 100;
// Fixed parts of the step table's columns beside the multiples of the unit.
constexpr int TYPE_END = 200, INSERTIONS_AT = -200, INSERTIONS_END = 200, ON_TIME_AT = -150, ON_TIME_END = 200;
// A11 ends this far before the value edge, A12 on it, on one line.
constexpr int A11_BEFORE = 300;

constexpr int TEXT_STEP_LABEL = 6;  // + k: "Step k"
constexpr int TEXT_LAST_STEP = TEXT_STEP_LABEL + STEP_COUNT;

SheetCell Heading(int dx, const QString& label) { return {dx, 0, label, nullptr, SheetCell::Value::None}; }

}  // namespace

void TFRM_powfactcont::BOT_printClick() { PrintAllParameters(); }

SheetContent TFRM_powfactcont::ControllerSheetContent() {
  SheetContent c = SheetHead(ui_texts, language, QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
  // Nine alarm rows fit the page in the smaller font.
  c.points = cos_phi_alarm_present ? 10 : 11;
  c.version = TXT_version;
  c.checksum = TXT_checksum;
  // What decides the rows is read at print time, as the last replies left it.
  const int steps = std::min<int>(step_count, STEP_COUNT);
  const bool kvar = kvar_mode != 0;
  const bool threshold = cos_phi_threshold_present != 0;
  const int alarm_rows = cos_phi_alarm_present ? ALARM_ROWS : ALARM_ROWS - 1;
  c.body = [this, steps, kvar, threshold, alarm_rows](const SheetPrinter& p) {
    const auto& t = ui_texts;
    const SheetGeometry& g = p.Geometry();
    const int v = g.v;
    const int u = p.TextWidth(t[TEXT_LAST_STEP]) + g.x + STEP_UNIT_EXTRA;
    auto row = [&](int entry, const QWidget* control) {
      return SheetLine::Row({{0, v, t[entry], control, SheetCell::Value::Control}});
    };
    std::vector<SheetLine> lines;
    lines.push_back(row(29, TXT_p01));
    lines.push_back(row(30, TXT_p02));
    lines.push_back(row(31, TXT_p03));
    lines.push_back(row(32, TXT_p04));
    lines.push_back(SheetLine::Rule(false));

    lines.push_back(SheetLine::Row({Heading(0, t[kvar ? 135 : 33]), Heading(2 * u, t[141]),
                                    Heading(3 * u + INSERTIONS_AT, t[23]), Heading(4 * u + ON_TIME_AT, t[24])}));
    for (int k = 1; k <= steps; ++k) {
      const QString& label = t[TEXT_STEP_LABEL + k];
      lines.push_back(SheetLine::Row({{0, u, label, COM_p05_[k], SheetCell::Value::Control},
                                      {0, 2 * u + TYPE_END, label, COM_p05t_[k], SheetCell::Value::Control},
                                      {0, 3 * u + INSERTIONS_END, label, LAB_inserzionistep[k],
                                       SheetCell::Value::OptionalControl},
                                      {0, 4 * u + ON_TIME_END, label, LAB_tempostep[k],
                                       SheetCell::Value::OptionalControl}}));
    }
    lines.push_back(SheetLine::Rule(false));

    // The desired power factor with its zone, so a capacitive value is not read as inductive;
    // what the program knows, not what a cleared label shows.
    const std::optional<DesiredLabels> known = KnownDesiredPowerFactor();
    const QString desired = known ? QString::fromStdString(DesiredSheetText(*known)) : QString();
    lines.push_back(SheetLine::Row({{0, v, t[20], nullptr, SheetCell::Value::Text, desired}}));
    lines.push_back(row(34, TXT_sens));
    lines.push_back(SheetLine::Rule(false));

    const std::pair<int, const QWidget*> settings[] = {{35, COM_a01}, {36, COM_a02}, {37, COM_a03}, {38, COM_a04},
                                                       {39, COM_a05}, {40, COM_a06}, {41, COM_a07}, {42, COM_a08},
                                                       {43, COM_a09}, {44, COM_a10}};
    for (const auto& [entry, control] : settings) lines.push_back(row(entry, control));
    lines.push_back(SheetLine::Row({{0, v - A11_BEFORE, t[45], COM_a11, SheetCell::Value::Control},
                                    {0, v, t[45], COM_a12, SheetCell::Value::Control}}));
    lines.push_back(row(46, COM_a13));
    lines.push_back(row(136, COM_a14));
    if (kvar) {
      lines.push_back(row(117, COM_a15));
      lines.push_back(row(125, COM_a16));
      lines.push_back(row(126, COM_a18));
    }
    if (threshold) lines.push_back(row(138, COM_a19));
    lines.push_back(SheetLine::Rule(false));

    lines.push_back(SheetLine::Row({{0, v, t[130], LAB_oretotali, SheetCell::Value::OptionalControl}}));
    lines.push_back(SheetLine::Rule(false));

    lines.push_back(SheetLine::Row({Heading(0, t[2]), Heading(ENABLED_AT, t[52]), Heading(DELAY_AT, t[53]),
                                    Heading(DISCONNECTION_AT, t[55])}));
    for (int r = 0; r < alarm_rows; ++r) {
      const QString label = QString::fromLatin1(ALARM_ROW_LABELS[r]);
      lines.push_back(SheetLine::Row({{0, ENABLED_END, label, CHK_abilA[r], SheetCell::Value::Check},
                                      {0, DELAY_END, label, COM_delayA[r], SheetCell::Value::Control},
                                      {0, UNIT_END, label, COM_secminA[r], SheetCell::Value::Control},
                                      {0, DISCONNECTION_END, label, CHK_discA[r], SheetCell::Value::Check}}));
    }
    return lines;
  };
  return c;
}

void TFRM_powfactcont::PrintAllParameters() {
  QPrinter printer(QPrinter::HighResolution);
  PrintParameterSheet(dialogs, printer, ControllerSheetContent());
}
