#include "QuietUpdates.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPaintEvent>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

namespace shared {

namespace {

// Set while SetTextIfChanged changes a text that leaves every size hint as it was.
bool text_change_keeps_sizes = false;

// True when `text` leaves the label's size hint at its minimum size: one line of plain
// text narrower than the minimum width less the label's frame, margins and indent. The
// width is bounded by the advances of its characters (rounded up), which is cheap and
// never short of the laid-out width by more than the slack.
bool FitsInMinimumSize(const QLabel& label, const QString& text) {
  if (text.isEmpty() || label.wordWrap() || label.textFormat() == Qt::RichText || label.minimumWidth() <= 0) return false;
  if (label.textFormat() == Qt::AutoText && text.contains(u'<')) return false;
  const QFontMetricsF fm(label.font());
  const QMargins m = label.contentsMargins();
  qreal width = 2 * label.margin() + m.left() + m.right() + std::max(label.indent(), 0) + fm.horizontalAdvance(u'x') + 2;
  for (const QChar c : text) {
    if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == u'&') return false;
    width += std::ceil(fm.horizontalAdvance(c));
    if (width > label.minimumWidth()) return false;
  }
  return true;
}

}  // namespace

bool TextChangeKeepsSizes() { return text_change_keeps_sizes; }

bool SetTextIfChanged(QLabel* label, const QString& text) {
  if (label == nullptr || label->text() == text) return false;
  const bool keeps = FitsInMinimumSize(*label, label->text()) && FitsInMinimumSize(*label, text);
  text_change_keeps_sizes = keeps;
  label->setText(text);
  text_change_keeps_sizes = false;
  return true;
}

bool SetToolTipIfChanged(QWidget* widget, const QString& tip) {
  if (widget == nullptr || widget->toolTip() == tip) return false;
  widget->setToolTip(tip);
  return true;
}

namespace {

class TabLayoutFilter : public QObject {
 public:
  explicit TabLayoutFilter(QTabWidget* tabs) : QObject(tabs), tabs_(tabs) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != tabs_ || event->type() != QEvent::LayoutRequest) return false;
    const Hints now{tabs_->tabBar()->sizeHint(), tabs_->sizeHint(), tabs_->minimumSizeHint()};
    if (now == last_) return true;  // nothing of the tab widget's own layout changed
    last_ = now;
    return false;
  }

 private:
  struct Hints {
    QSize bar;
    QSize size;
    QSize minimum;
    bool operator==(const Hints&) const = default;
  };
  QTabWidget* tabs_;
  Hints last_;
};

// Lines and rectangles are what a chart draws still: its background, plot area and grid.
// (Its axis texts are left alone: they are cheap, and kept as pictures they can come out
// stale.)
class StillItemCacher : public QObject {
 public:
  explicit StillItemCacher(QGraphicsView* view) : QObject(view), view_(view) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Paint || view_->scene() == nullptr) return false;
    // A new trace repaints the same plot area each time; new items (grid lines of another
    // scale) come with a repaint of another area, which is when they are looked for.
    const QRect area = static_cast<QPaintEvent*>(event)->rect();
    if (area != last_area_) {
      last_area_ = area;
      for (QGraphicsItem* item : view_->scene()->items()) {
        const int type = item->type();
        const bool still = type == QGraphicsLineItem::Type || type == QGraphicsRectItem::Type;
        if (still && item->cacheMode() == QGraphicsItem::NoCache)
          item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
      }
    }
    return false;
  }

 private:
  QGraphicsView* view_;
  QRect last_area_;
};

}  // namespace

void KeepStillItemsCached(QGraphicsView* view) { view->viewport()->installEventFilter(new StillItemCacher(view)); }

void KeepTabFrameStill(QTabWidget* tabs) { tabs->installEventFilter(new TabLayoutFilter(tabs)); }

}  // namespace shared
