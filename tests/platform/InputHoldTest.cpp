// Input that comes while the program waits is kept and delivered afterwards, each pointer
// event where it was made, however the pointer moved on meanwhile.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include "InputHold.h"
#include "Waits.h"

using namespace shared;

namespace {

TEST(InputHold, ClicksAndWheelTurnsKeptDuringAWaitActWhereTheyWereMade) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* first = new QPushButton(QStringLiteral("First"));
  auto* spin = new QSpinBox;
  auto* box = new QPushButton(QStringLiteral("Toggle"));
  box->setCheckable(true);
  auto* elsewhere = new QPushButton(QStringLiteral("Elsewhere"));
  for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(spin), static_cast<QWidget*>(box), static_cast<QWidget*>(elsewhere)})
    layout->addWidget(w);
  window.show();
  ASSERT_TRUE(PumpUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
  QWindow* handle = window.windowHandle();
  int first_clicks = 0;
  int elsewhere_clicks = 0;
  QObject::connect(first, &QPushButton::clicked, [&] { ++first_clicks; });
  QObject::connect(elsewhere, &QPushButton::clicked, [&] { ++elsewhere_clicks; });

  const auto local = [&](QWidget* w) { return QPointF(w->mapTo(&window, w->rect().center())); };
  const auto click = [&](QWidget* w) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
      QWindowSystemInterface::handleMouseEvent(handle, local(w), window.mapToGlobal(local(w)),
                                               type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                               Qt::LeftButton, type);
  };
  const auto move_to = [&](QWidget* w) {
    QWindowSystemInterface::handleMouseEvent(handle, local(w), window.mapToGlobal(local(w)), Qt::NoButton, Qt::NoButton,
                                             QEvent::MouseMove);
  };
  // A click, the pointer on to the spin box, one wheel step up there, a click on the
  // checkable button, and the pointer left over another button.
  click(first);
  move_to(spin);
  QWindowSystemInterface::handleWheelEvent(handle, local(spin), window.mapToGlobal(local(spin)), QPoint(), QPoint(0, 120));
  click(box);
  move_to(elsewhere);

  // As a wait for the bus lets the window system in: all of it is kept.
  InputHold::ProcessEventsHoldingInput(&window);
  EXPECT_EQ(first_clicks, 0);
  EXPECT_EQ(spin->value(), 0);
  EXPECT_FALSE(box->isChecked());
  EXPECT_GE(InputHold::HeldCount(), 6u);

  // Back in the event loop each acts once, where it was made.
  ASSERT_TRUE(PumpUntil([] { return InputHold::HeldCount() == 0; }));
  EXPECT_EQ(first_clicks, 1);
  EXPECT_EQ(spin->value(), 1);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(elsewhere_clicks, 0);
}

}  // namespace
