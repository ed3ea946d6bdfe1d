#include "QuietUpdates.h"

#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

bool SetTextIfChanged(QLabel* label, const QString& text) {
  if (label == nullptr || label->text() == text) return false;
  label->setText(text);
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
    if (event->type() == QEvent::Paint && view_->scene() != nullptr) {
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
};

}  // namespace

void KeepStillItemsCached(QGraphicsView* view) { view->viewport()->installEventFilter(new StillItemCacher(view)); }

void KeepTabFrameStill(QTabWidget* tabs) { tabs->installEventFilter(new TabLayoutFilter(tabs)); }
