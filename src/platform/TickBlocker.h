#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

namespace shared {

// While it lives, the ticks of the QTimer children of `owner` are dropped, so that
// a long operation can let paint and close events in without its own timers
// re-entering it. The timers keep running; their next tick after this scope comes as usual.
class TickBlocker : public QObject {
 public:
  explicit TickBlocker(QObject* owner) : owner_(owner) { QCoreApplication::instance()->installEventFilter(this); }
  ~TickBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }
  TickBlocker(const TickBlocker&) = delete;
  TickBlocker& operator=(const TickBlocker&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    return event->type() == QEvent::Timer && watched->parent() == owner_ && qobject_cast<QTimer*>(watched);
  }

 private:
  QObject* owner_;
};

}  // namespace shared
