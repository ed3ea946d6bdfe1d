#pragma once
// Keeping a window that shows live readings cheap to repaint: a control is touched only
// when what it shows changes, and a changed text repaints its own label, not the page.
#include <QLayout>

class QGraphicsView;
class QLabel;
class QString;
class QTabWidget;
class QWidget;

namespace shared {

// Each sets the value only when it differs from the one shown; true when it did.
// SetTextIfChanged also spares the label's group its layout pass (see QuietLayout).
bool SetTextIfChanged(QLabel* label, const QString& text);
bool SetToolTipIfChanged(QWidget* widget, const QString& tip);

// A label whose text changes asks the layout of its parent to lay every cell out again,
// though a value that fits in the label's minimum width changes no size at all: the
// label is then simply repainted. A widget of value labels whose layout is a QuietLayout
// (QuietLayout<QGridLayout>, ...) skips that pass when SetTextIfChanged changes a
// single-line text that fits, before and after, in the label's minimum width; any other
// change (a longer text, a shown or hidden cell, a resize) lays it out as usual.
bool TextChangeKeepsSizes();
template <class Layout>
class QuietLayout : public Layout {
 public:
  using Layout::Layout;
  void invalidate() override {
    if (!TextChangeKeepsSizes()) Layout::invalidate();
  }
};

// A tab widget repaints its whole frame and page on every layout request from a page,
// which a label sends each time its text changes. After this, such a request reaches the
// tab widget only when its own layout can change (its tab bar or its size hints).
void KeepTabFrameStill(QTabWidget* tabs);

// A chart view paints its whole plot again whenever a trace changes: the background and
// the grid with it, each line stroked anew. After this, the lines and rectangles of its
// scene are each kept as a picture and only copied then; items the view gains later, as
// new grid lines, are kept the same way. (A changed item paints its picture again.)
void KeepStillItemsCached(QGraphicsView* view);

}  // namespace shared
