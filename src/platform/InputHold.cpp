#include "InputHold.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <deque>
#include <memory>

#include "TickBlocker.h"

namespace shared {

namespace {

// User input as it reaches a top-level window from the window system. The window hands it
// on to its widgets, so holding it here keeps it from every widget.
bool IsWindowInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

// Input that goes to an object directly: a matched shortcut, text from an input method.
bool IsObjectInput(QEvent::Type type) { return type == QEvent::Shortcut || type == QEvent::InputMethod; }

struct Held {
  QPointer<QObject> receiver;
  std::unique_ptr<QEvent> event;
};

class Keeper : public QObject {
 public:
  Keeper() : QObject(QCoreApplication::instance()) {
    replay_.setSingleShot(true);
    replay_.setInterval(0);
    connect(&replay_, &QTimer::timeout, this, &Keeper::Replay);
    QCoreApplication::instance()->installEventFilter(this);
  }

  void ProcessEvents(QObject* owner) {
    const TickBlocker no_ticks(owner);
    ++depth_;
    struct Leave {
      Keeper& k;
      ~Leave() {
        if (--k.depth_ == 0 && !k.held_.empty()) k.replay_.start(0);
      }
    } leave{*this};
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }

  bool Busy() const { return depth_ > 0 || (!held_.empty() && !delivering_); }

  void DeferClose(QWindow* window) {
    held_.push_back({window, std::make_unique<QCloseEvent>()});
    if (depth_ == 0) replay_.start(0);
  }

  size_t Count() const { return held_.size(); }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowUnblocked && !held_.empty() && receiver->isWindowType()) {
      replay_.start(0);  // a box has gone: what waited behind it may follow
      return false;
    }
    if (!Holding()) return false;
    if (type == QEvent::ShortcutOverride) {
      // Taken as overridden, so the key comes on as a key press and is kept below. When it
      // is delivered, Qt looks for a shortcut first, as for a key of its own.
      event->accept();
      return true;
    }
    const bool window_input = receiver->isWindowType() && IsWindowInput(type);
    if (!window_input && !IsObjectInput(type)) return false;
    if (type == QEvent::MouseMove && !held_.empty()) {
      // Only where the pointer ended up matters between two clicks.
      Held& last = held_.back();
      if (last.receiver == receiver && last.event->type() == QEvent::MouseMove) {
        last.event.reset(event->clone());
        return true;
      }
    }
    held_.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
    return true;
  }

 private:
  // Inside a wait; or kept input is waiting for its turn and this would overtake it. A
  // modal window up meanwhile is one the kept input waits for: its own input goes on.
  bool Holding() const {
    if (depth_ > 0) return true;
    return !held_.empty() && !delivering_ && !QGuiApplication::modalWindow();
  }

  // The window an input goes to: a window itself, or the window of a widget.
  static QWindow* WindowOf(QObject* receiver) {
    if (auto* window = qobject_cast<QWindow*>(receiver)) return window;
    if (auto* widget = qobject_cast<QWidget*>(receiver)) return widget->window()->windowHandle();
    return nullptr;
  }

  // True while a modal window is up that is neither `receiver`'s window nor one of its owners.
  static bool BlockedByModal(QObject* receiver) {
    QWindow* modal = QGuiApplication::modalWindow();
    if (!modal) return false;
    QWindow* window = WindowOf(receiver);
    return !window || (window != modal && !modal->isAncestorOf(window, QWindow::IncludeTransients));
  }

  void Replay() {
    // Inside a wait (its end starts this again), or already delivering further up the stack.
    if (depth_ > 0 || delivering_) return;
    while (!held_.empty()) {
      if (held_.front().receiver && BlockedByModal(held_.front().receiver)) {
        // A box is up; its going (WindowUnblocked) brings this back, and a slow look
        // covers a platform that does not say so.
        replay_.start(250);
        return;
      }
      Held next = std::move(held_.front());
      held_.pop_front();
      if (!next.receiver) continue;  // its window is gone
      if (QWindow* window = WindowOf(next.receiver); window && !window->isVisible()) continue;
      delivering_ = true;
      struct Delivered {
        bool& flag;
        ~Delivered() { flag = false; }
      } delivered{delivering_};
      QCoreApplication::sendEvent(next.receiver, next.event.get());
    }
  }

  std::deque<Held> held_;
  QTimer replay_;
  int depth_ = 0;
  bool delivering_ = false;
};

Keeper& TheKeeper() {
  // Owned by the application object, so it goes with it; made on first use.
  static QPointer<Keeper> keeper;
  if (!keeper) keeper = new Keeper();
  return *keeper;
}

}  // namespace

namespace InputHold {

void ProcessEventsHoldingInput(QObject* owner) { TheKeeper().ProcessEvents(owner); }

bool Busy() { return TheKeeper().Busy(); }

void DeferClose(QWindow* window) { TheKeeper().DeferClose(window); }

size_t HeldCount() { return TheKeeper().Count(); }

}  // namespace InputHold

}  // namespace shared
