#pragma once
// Puts a decoded parameters reply into the Parameters and Alarms pages: unmarked editors
// only, except where the controller's shape decides (steps beyond its count, settings it
// lacks), and never leaving a mark behind.
#include <QString>
#include <functional>
#include <vector>

#include "pfc/ControllerParameters.h"

namespace shared {
class EditMarks;
}
class QLabel;
class QWidget;

namespace capriven {

struct ParameterPageWidgets {
  std::vector<QWidget*> editors;  // the 83, in CONTROLLER_EDITORS order
  QLabel* LAB_p05 = nullptr;
  QLabel* LAB_a15 = nullptr;
  QLabel* LAB_a16 = nullptr;
  QLabel* LAB_a18 = nullptr;
  QLabel* LAB_a19 = nullptr;
  QLabel* LAB_allcosfimin = nullptr;
  QLabel* TXT_version = nullptr;
  QLabel* TXT_checksum = nullptr;
};

// Interface texts the pages take from the reply.
constexpr int TEXT_STEPS_COEFFICIENTS = 33;
constexpr int TEXT_STEPS_KVAR = 135;

// The whole reply, in the controller's order.
void ShowParameterPages(const ControllerParameters& p, const ParameterPageWidgets& w, shared::EditMarks& marks,
                        const std::function<QString(int)>& ui_text);

// One step row (1..12) in coefficient or kvar mode, and the "FAN" entries of the lists.
void ShowStepCoefficient(const ControllerParameters& p, const ParameterPageWidgets& w, const shared::EditMarks& marks,
                         size_t step);
void ShowStepPower(const ControllerParameters& p, const ParameterPageWidgets& w, const shared::EditMarks& marks,
                   size_t step);
void UpdateFanItemCoefficientMode(const ControllerParameters& p, const ParameterPageWidgets& w);
void UpdateFanItemKvarMode(const ControllerParameters& p, const ParameterPageWidgets& w,
                           const shared::EditMarks& marks);

// Ticks or clears a check box as the program, keeping its mark as it was (a box that
// marks itself on every change of state would otherwise be marked by the program).
void SetCheckQuietly(QWidget* box, bool checked, shared::EditMarks& marks);

}  // namespace capriven
