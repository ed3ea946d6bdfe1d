#pragma once
// The picture area of a Status page: the image that shows either the power-factor dial
// or the phasor diagram, the scale labels around the dial and the phase labels that
// follow the vectors. Both programs show it the same way. A reading that changes nothing
// visible costs no painting, no new pixmap and no moved label.
#include <QImage>
#include <optional>

#include "DialPainting.h"

class QLabel;
class QWidget;

namespace shared {

class DialArea {
 public:
  // Builds the area on `parent`: an image of `width` x `height` with a margin for the
  // scale labels around it. Returns the area's widget.
  QWidget* Build(QWidget* parent, int width, int height);

  // The dial: scale labels shown, phase labels hidden. A `desired` power factor adds the
  // short needle of the controller's setting.
  void ShowPowerFactorDial(double power_factor, unsigned quadrant, std::optional<double> desired = std::nullopt);
  // The phasor diagram of `in.phases` phases, the scale labels hidden: a phase label is shown
  // beside its drawn vector and hidden where no vector is drawn.
  PhasorPlan ShowPhasorDiagram(const PhasorInput& in);

  QWidget* dial_area = nullptr;
  QLabel* IMG_quad = nullptr;
  QImage quad_image;
  DialPicture picture;  // what IMG_quad shows: painted again only when it would change
  QLabel* LAB_zerouno1 = nullptr;
  QLabel* LAB_zerouno2 = nullptr;
  QLabel* LAB_zerouno3 = nullptr;
  QLabel* LAB_zerouno4 = nullptr;
  QLabel* LAB_capind1 = nullptr;
  QLabel* LAB_capind2 = nullptr;
  QLabel* LAB_capind3 = nullptr;
  QLabel* LAB_capind4 = nullptr;
  QLabel* LAB_vR = nullptr;
  QLabel* LAB_vS = nullptr;
  QLabel* LAB_vT = nullptr;
  QLabel* LAB_iR = nullptr;
  QLabel* LAB_iS = nullptr;
  QLabel* LAB_iT = nullptr;

 private:
  void ShowScaleLabels(bool visible);
};

}  // namespace shared
