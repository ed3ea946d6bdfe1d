// A reading that changes repaints its own label, not the tab widget around the page, while
// a change of the tab widget's own layout still reaches it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "QuietUpdates.h"

namespace {

class PaintCount : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void Settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
  }
}

TEST(QuietUpdates, ChangedTextRepaintsTheLabelNotTheTabFrame) {
  QWidget window;
  auto* outer = new QVBoxLayout(&window);
  auto* tabs_owned = new QTabWidget;
  QTabWidget& tabs = *tabs_owned;
  outer->addWidget(tabs_owned);
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* value = new QLabel(QStringLiteral("230.1"));
  value->setMinimumWidth(80);
  value->setAutoFillBackground(true);  // opaque, as the readings are: nothing behind it is painted
  layout->addWidget(value);
  layout->addStretch(1);
  tabs.addTab(page, QStringLiteral("Status"));
  KeepTabFrameStill(&tabs);
  window.resize(400, 300);
  window.show();
  Settle();

  PaintCount frame, label;
  tabs.installEventFilter(&frame);
  value->installEventFilter(&label);
  for (const char* text : {"230.4", "231.0", "229.9"}) {
    EXPECT_TRUE(SetTextIfChanged(value, QString::fromLatin1(text)));
    Settle();
  }
  EXPECT_FALSE(SetTextIfChanged(value, QStringLiteral("229.9")));
  Settle();
  EXPECT_EQ(label.paints, 3);
  EXPECT_EQ(frame.paints, 0);

  // A longer tab title still lays the tab bar out again.
  tabs.setTabText(0, QStringLiteral("A much longer title for the status page"));
  Settle();
  EXPECT_GE(tabs.tabBar()->width(), tabs.tabBar()->sizeHint().width());
  EXPECT_GT(frame.paints, 0);

  // And a page that needs more room still gets it: the window grows.
  value->setMinimumWidth(1000);
  Settle();
  EXPECT_GE(value->width(), 1000);
  EXPECT_GT(window.width(), 1000);
}

}  // namespace
