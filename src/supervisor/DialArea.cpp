/*
 * Builds and updates the dial area: a fixed-size widget whose central label shows an image drawn
 * by the picture member. The margins around it hold the scale labels of the power-factor dial and
 * the movable L1 to L3 labels of the phasor diagram. Build must run first, since it creates every
 * widget and the image both views draw into. Each view then shows its own labels and hides the
 * other's.
 */
#include "DialArea.h"

#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <tuple>

#include "QuietUpdates.h"

namespace shared {

namespace {
// Around the disc the picture shows whatever lies behind it, so it blends into the page
// whatever the style paints there.
const QColor BACKGROUND(Qt::transparent);
constexpr int MARGIN_X = 30;
constexpr int MARGIN_Y = 24;

// Calls setVisible only when the state would change; a null widget is ignored.
void SetVisible(QWidget* w, bool visible) {
  if (w && w->isHidden() == visible) w->setVisible(visible);
}
}  // namespace

QWidget* DialArea::Build(QWidget* parent, int width, int height) {
  dial_area = new QWidget(parent);
  dial_area->setObjectName(QStringLiteral("dial_area"));
  // The margins surround the image: a 200 by 200 image gives a 260 by 248 area, with the image at
  // (30, 24).
  dial_area->setFixedSize(MARGIN_X * 2 + width, MARGIN_Y * 2 + height);
  IMG_quad = new QLabel(dial_area);
  IMG_quad->setObjectName(QStringLiteral("IMG_quad"));
  IMG_quad->setGeometry(MARGIN_X, MARGIN_Y, width, height);
  // Starts fully transparent, so the page shows through until a view draws into it.
  quad_image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  quad_image.fill(Qt::transparent);
  IMG_quad->setPixmap(QPixmap::fromImage(quad_image));

  QFont font;
  font.setBold(true);
  font.setPixelSize(15);
  auto label = [&](QLabel*& member, const char* name, const char* text, QColor color) {
    member = new QLabel(QString::fromLatin1(text), dial_area);
    member->setObjectName(QString::fromLatin1(name));
    member->setFont(font);
    member->setAttribute(Qt::WA_TranslucentBackground);
    QPalette p = member->palette();
    p.setColor(QPalette::WindowText, color);
    member->setPalette(p);
    member->adjustSize();
    return member;
  };
  const QColor teal(0, 128, 128), green(0, 128, 0), navy(0, 0, 128);
  // Centres a label on a point, using the size that adjustSize gave it.
  auto centre_at = [](QLabel* l, int cx, int cy) { l->move(cx - l->width() / 2, cy - l->height() / 2); };
  const int l = MARGIN_X, t = MARGIN_Y, w = width, h = height;
  // Scale labels sit in the margins: 1 above the image, 0 at both sides, -1 below it. With a 200
  // by 200 image the 1 is centred at (130, 12). IND marks the right-hand quadrants and CAP the
  // left, 12 px outside the quarter lines and 22 px in from the image's top and bottom.
  centre_at(label(LAB_zerouno1, "LAB_zerouno1", "1", Qt::black), l + w / 2, t / 2);
  centre_at(label(LAB_zerouno2, "LAB_zerouno2", "0", Qt::black), l + w + l / 2, t + h / 2);
  centre_at(label(LAB_zerouno3, "LAB_zerouno3", "-1", Qt::black), l + w / 2, t + h + t / 2);
  centre_at(label(LAB_zerouno4, "LAB_zerouno4", "0", Qt::black), l / 2, t + h / 2);
  centre_at(label(LAB_capind1, "LAB_capind1", "IND", teal), l + w * 3 / 4 + 12, t + 22);
  centre_at(label(LAB_capind2, "LAB_capind2", "IND", teal), l + w * 3 / 4 + 12, t + h - 22);
  centre_at(label(LAB_capind3, "LAB_capind3", "CAP", teal), l + w / 4 - 12, t + h - 22);
  centre_at(label(LAB_capind4, "LAB_capind4", "CAP", teal), l + w / 4 - 12, t + 22);
  for (auto [member, name, text, color] :
       {std::tuple{&LAB_vR, "LAB_vR", "L1", green}, std::tuple{&LAB_vS, "LAB_vS", "L2", green},
        std::tuple{&LAB_vT, "LAB_vT", "L3", green}, std::tuple{&LAB_iR, "LAB_iR", "L1", navy},
        std::tuple{&LAB_iS, "LAB_iS", "L2", navy}, std::tuple{&LAB_iT, "LAB_iT", "L3", navy}}) {
    // Phase labels start hidden; only the phasor view shows them, and only beside drawn vectors.
    label(*member, name, text, color)->hide();
  }
  return dial_area;
}

void DialArea::ShowScaleLabels(bool visible) {
  for (QLabel* l : {LAB_zerouno1, LAB_zerouno2, LAB_zerouno3, LAB_zerouno4, LAB_capind1, LAB_capind2, LAB_capind3,
                    LAB_capind4}) {
    SetVisible(l, visible);
  }
}

void DialArea::ShowPowerFactorDial(double power_factor, unsigned quadrant, std::optional<double> desired) {
  ShowScaleLabels(true);
  for (QLabel* l : {LAB_iR, LAB_iS, LAB_iT, LAB_vR, LAB_vS, LAB_vT}) SetVisible(l, false);
  // The labels are switched before this check, so they are right even when no image exists.
  if (quad_image.isNull() || !IMG_quad) return;
  SetToolTipIfChanged(
      IMG_quad, QStringLiteral("Power factor: 1 at the top, inductive (IND) on the right, capacitive (CAP) on the left"));
  picture.ShowPowerFactorDial(*IMG_quad, quad_image, BACKGROUND, power_factor, quadrant, desired);
}

PhasorPlan DialArea::ShowPhasorDiagram(const PhasorInput& in) {
  ShowScaleLabels(false);
  // A phase label shows only beside its drawn vector: without one (no load, a single-phase
  // instrument's L2 and L3) it would sit where it was last put, or piled in a corner.
  QLabel* v_labels[3] = {LAB_vR, LAB_vS, LAB_vT};
  QLabel* i_labels[3] = {LAB_iR, LAB_iS, LAB_iT};
  if (quad_image.isNull() || !IMG_quad) {
    for (QLabel* l : {LAB_vR, LAB_vS, LAB_vT, LAB_iR, LAB_iS, LAB_iT}) SetVisible(l, false);
    return {};
  }
  SetToolTipIfChanged(
      IMG_quad, QStringLiteral("Phasors: phase voltages green, phase currents blue; 0\u00b0 at the top, clockwise"));
  const PhasorPlan plan = picture.ShowPhasorDiagram(*IMG_quad, quad_image, BACKGROUND, in);

  // A label follows its vector; it is moved only when its place changes.
  const int phases = in.phases == 1 ? 1 : 3;
  const DialFrame frame = MakeDialFrame(quad_image.width(), quad_image.height());
  auto place = [&](QLabel* label, bool drawn, double angle) {
    if (!label) return;
    if (!drawn) {
      SetVisible(label, false);
      return;
    }
    const PixelPoint at =
        PhaseLabelPosition(frame, angle, IMG_quad->x(), IMG_quad->y(), label->width(), label->height());
    // A label is moved and raised only when its place changes; raise keeps it on top of its
    // siblings, the image label included.
    if (label->pos() != QPoint(at.x, at.y)) {
      label->move(at.x, at.y);
      label->raise();
    }
    SetVisible(label, true);
  };
  for (int p = 0; p < 3; ++p) {
    place(v_labels[p], p < phases && plan.voltage_end[p], in.angle[p]);
    // Currents take angles 3 to 5 of the input, after the three voltage angles.
    place(i_labels[p], p < phases && plan.current_end[p], in.angle[3 + p]);
  }
  return plan;
}

}  // namespace shared
