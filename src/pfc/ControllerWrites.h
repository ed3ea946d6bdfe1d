#pragma once
// The controller's write requests for its setting editors: the plain fields go through
// the shared field builder; P04, the step rows, the address, A07 and A09 have rules of
// their own. A text that is not a number, is out of its field's range, or names no entry
// of its list is never sent (the send reports it and the editor stays marked).
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "WriteEngine.h"
#include "pfc/ControllerEditors.h"

class QWidget;

namespace capriven {

// What a step that is not fitted shows; such a row is passed over by a send, since the
// code 0 it would carry switches the step on.
inline const QString STEP_NOT_FITTED = QStringLiteral("---");

// The code of a step text: "NOA" 254, "NCA" and "FAN" 255, a whole number 0..255 itself,
// any other number 0 (a power typed in kvar); nothing for anything else ("fan" included).
std::optional<uint8_t> StepCodeFromText(const QString& text);
// The value of a step text: "FAN" 0xFFFFFFFF, "NCA" and "NOA" 0, a number 0 or more in
// thousandths, rounded ("12.5" is 12500); nothing for anything else.
std::optional<uint32_t> StepValueFromText(const QString& text);
// "3 Ph" 0, "L1" 1, "L2" 2, "L3" 3; nothing for any other text.
std::optional<uint8_t> StepTypeFromText(const QString& text);

// What the last parameters reply said the controller has (the form's own flags).
struct ControllerFeatures {
  uint8_t cos_phi_threshold_present = 0;
  uint8_t cos_phi_alarm_present = 0;
};

// The request that sends `editor` as `row` says, or nothing when its value cannot be sent.
std::optional<shared::Payload> BuildControllerRequest(const ControllerEditorRow& row, const QWidget* editor,
                                                      const ControllerFeatures& features);
// False while the row is not to be sent at all: a setting the controller lacks, or a step
// that is not fitted.
bool ControllerRowApplies(const ControllerEditorRow& row, const QWidget* editor, const ControllerFeatures& features);

// The send rows of the editors first .. first + count - 1 (`editors` in CONTROLLER_EDITORS
// order). The features are asked for at send time: a reply decoded as the send begins
// may change them.
std::vector<shared::WriteRow> ControllerWriteRows(const std::vector<QWidget*>& editors, size_t first, size_t count,
                                                  std::function<ControllerFeatures()> features);

}  // namespace capriven
