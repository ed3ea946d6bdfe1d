/*
 * Paints the two Status pictures onto a Canvas and records what a label last received, so repeated
 * readings can skip painting. The Paint functions draw the whole picture from the geometry
 * helpers. DialPicture first works out the same pixel ends the painter would draw and compares
 * them with the record kept by Hand. Only when something differs does it paint into the caller's
 * image and hand the label a new pixmap. The phasor plan is computed from the same input for the
 * comparison and inside the painter, so the two agree.
 */
#include "DialPainting.h"

#include <QLabel>
#include <QPixmap>

#include "Canvas.h"

namespace shared {

namespace {
void PaintCross(Canvas& c, const DialFrame& f) {
  c.SetPen(dial_colors::CROSS, 1);
  // The cross spans the whole image. On the dial, the hub drawn later hides its middle.
  c.Line(f.xc, 0, f.xc, f.height);
  c.Line(0, f.yc, f.width, f.yc);
}
}  // namespace

void PaintPowerFactorDial(Canvas& c, QColor button_face, double power_factor, unsigned quadrant,
                          std::optional<double> desired) {
  const DialFrame f = MakeDialFrame(c.Width(), c.Height());
  // The corners outside the ellipse keep the button face colour.
  c.FillRect(0, 0, f.width, f.height, button_face);
  c.SetPen(Qt::black, 1);
  c.SetBrush(dial_colors::DIAL_FACE);
  c.Ellipse(0, 0, f.width, f.height);
  PaintCross(c, f);
  // A power factor or quadrant out of range leaves the dial with no needle, but the hub and its
  // cross are still drawn.
  if (const auto end = NeedleEnd(f, power_factor, quadrant)) {
    c.SetPen(dial_colors::NEEDLE, 3);
    c.Line(f.xc, f.yc, end->x, end->y);
  }
  // The hub covers the inner half of the needle.
  const PixelBox hub = HubBox(f);
  c.SetPen(Qt::black, 1);
  c.SetBrush(dial_colors::DIAL_HUB);
  c.Ellipse(hub.left, hub.top, hub.right, hub.bottom);
  c.SetPen(dial_colors::CROSS, 1);
  for (const PixelLine& l : {HubCrossVertical(f), HubCrossHorizontal(f)}) c.Line(l.from.x, l.from.y, l.to.x, l.to.y);
  // The desired needle comes last, so it lies over the hub.
  if (!desired) return;
  if (const auto end = DesiredNeedleEnd(f, *desired)) {
    c.SetPen(dial_colors::DESIRED_NEEDLE, 2);
    c.Line(f.xc, f.yc, end->x, end->y);
  }
}

PhasorPlan PlanPhasorDiagram(const DialFrame& f, const PhasorInput& in) {
  PhasorPlan plan;
  // Any phase count other than 1 means three phases, so 0 or 2 also plan all three.
  const int phases = in.phases == 1 ? 1 : 3;
  for (int p = 0; p < phases; ++p) {
    plan.voltage_end[p] = PhasorEnd(f, in.voltage[p], in.voltage_scale, in.angle[p]);
    // Current angles sit at indices 3..5 of the angle array, after the three voltage angles.
    plan.current_end[p] = PhasorEnd(f, in.current[p], in.current_scale, in.angle[3 + p]);
  }
  return plan;
}

PhasorPlan PaintPhasorDiagram(Canvas& c, QColor button_face, const PhasorInput& in) {
  const DialFrame f = MakeDialFrame(c.Width(), c.Height());
  c.FillRect(0, 0, f.width, f.height, button_face);
  c.SetPen(Qt::black, 1);
  c.SetBrush(dial_colors::PHASOR_FACE);
  c.Ellipse(0, 0, f.width, f.height);
  c.ClearBrush();
  for (int i = 1; i <= 3; ++i) {
    const PixelBox r = PhasorRing(f, i);
    c.Ellipse(r.left, r.top, r.right, r.bottom);
  }
  PaintCross(c, f);
  for (const PixelLine& l : PhasorSpokes(f)) c.Line(l.from.x, l.from.y, l.to.x, l.to.y);

  const PhasorPlan plan = PlanPhasorDiagram(f, in);
  // All three phases are looped; in a single-phase plan, phases 2 and 3 stay empty and draw
  // nothing. Within a phase the current vector is drawn after the voltage vector, so it lies over
  // it at the same angle.
  for (int p = 0; p < 3; ++p) {
    if (plan.voltage_end[p]) {
      c.SetPen(dial_colors::VOLTAGE_VECTOR, 3);
      c.Line(f.xc, f.yc, plan.voltage_end[p]->x, plan.voltage_end[p]->y);
    }
    if (plan.current_end[p]) {
      c.SetPen(dial_colors::CURRENT_VECTOR, 3);
      c.Line(f.xc, f.yc, plan.current_end[p]->x, plan.current_end[p]->y);
    }
  }
  return plan;
}

bool DialPicture::Showing(const Shown& shown, const QImage& image) const {
  // The size and the cache key catch an image that was replaced or changed since the last
  // hand-over, even when the planned ends match.
  return shown_ && *shown_ == shown && size_ == image.size() && image_key_ == image.cacheKey();
}

void DialPicture::Hand(QLabel& label, const QImage& image, const Shown& shown) {
  // The label gets a pixmap converted from the image, so later painting into the image does not
  // reach the label until Hand runs again.
  label.setPixmap(QPixmap::fromImage(image));
  shown_ = shown;
  size_ = image.size();
  image_key_ = image.cacheKey();
}

void DialPicture::ShowPowerFactorDial(QLabel& label, QImage& image, QColor button_face, double power_factor,
                                      unsigned quadrant, std::optional<double> desired) {
  // A null image paints nothing and leaves the record unchanged.
  if (image.isNull()) return;
  Shown shown;
  shown.kind = Kind::PowerFactor;
  shown.button_face = button_face.rgba();
  const DialFrame frame = MakeDialFrame(image.width(), image.height());
  shown.needle_end = NeedleEnd(frame, power_factor, quadrant);
  // A desired value out of range gives the same empty end as no value at all, just as the painter
  // draws nothing in either case.
  if (desired) shown.desired_end = DesiredNeedleEnd(frame, *desired);
  // Equal Shown values mean identical pixels, so both the painting and the pixmap conversion are
  // skipped.
  if (Showing(shown, image)) return;
  {
    Canvas canvas(image);
    PaintPowerFactorDial(canvas, button_face, power_factor, quadrant, desired);
  }
  Hand(label, image, shown);
}

PhasorPlan DialPicture::ShowPhasorDiagram(QLabel& label, QImage& image, QColor button_face, const PhasorInput& in) {
  // A null image gives an empty plan, with no vector ends.
  if (image.isNull()) return {};
  Shown shown;
  shown.kind = Kind::Phasors;
  shown.button_face = button_face.rgba();
  shown.plan = PlanPhasorDiagram(MakeDialFrame(image.width(), image.height()), in);
  // This plan equals the one already shown, so the caller gets the same ends either way.
  if (Showing(shown, image)) return shown.plan;
  {
    Canvas canvas(image);
    PaintPhasorDiagram(canvas, button_face, in);
  }
  Hand(label, image, shown);
  return shown.plan;
}

}  // namespace shared
