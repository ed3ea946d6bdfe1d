// A reading that changes repaints its own label, not the tab widget around the page, while
// a change of the tab widget's own layout still reaches it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "QuietUpdates.h"

using namespace shared;

namespace {

class PaintCount : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class LayoutRequestCount : public QObject {
 public:
  int requests = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::LayoutRequest) ++requests;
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

// A value that fits the label's minimum width is only repainted; anything that can change
// a size still lays the group out, so no text is ever cut.
TEST(QuietUpdates, AValueThatFitsSkipsTheLayoutPassAndAnyOtherChangeGetsIt) {
  QWidget box;
  auto* grid = new QuietLayout<QGridLayout>(&box);
  auto* value = new QLabel(QStringLiteral("230.1"));
  value->setMinimumWidth(96);
  value->setFrameShape(QFrame::StyledPanel);
  value->setAlignment(Qt::AlignCenter);
  grid->addWidget(new QLabel(QStringLiteral("V L-N")), 0, 0);
  grid->addWidget(value, 0, 1);
  grid->setColumnStretch(2, 1);
  box.resize(600, 200);  // room for the widest text
  box.show();
  Settle();
  LayoutRequestCount count;
  box.installEventFilter(&count);

  struct Step {
    const char* what;
    QString text;
    bool laid_out;
  };
  const Step steps[] = {
      {"a reading that fits", QStringLiteral("230.4"), false},
      {"another", QStringLiteral("-1.92"), false},
      {"a text wider than the minimum", QStringLiteral("A text much wider than the label's minimum"), true},
      {"back from the wide text", QStringLiteral("229.9"), true},
      {"fits again", QStringLiteral("230.0"), false},
      {"two lines", QStringLiteral("230.0\n231.0"), true},
      {"one line again", QStringLiteral("231.0"), true},
      {"cleared", QString(), true},
      {"the first value after a blank", QStringLiteral("230.2"), true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    count.requests = 0;
    ASSERT_TRUE(SetTextIfChanged(value, s.text));
    Settle();
    EXPECT_EQ(count.requests > 0, s.laid_out);
    EXPECT_GE(value->width(), value->sizeHint().width());
    EXPECT_GE(value->height(), value->sizeHint().height());
  }

  // A text set directly lays the group out as usual.
  count.requests = 0;
  value->setText(QStringLiteral("230.3"));
  Settle();
  EXPECT_GT(count.requests, 0);
}

}  // namespace
