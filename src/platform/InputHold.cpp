#include "InputHold.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>
#include <deque>
#include <memory>
#include <optional>

#include <private/qeventpoint_p.h>
#include <private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface_p.h>

#include "TickBlocker.h"

namespace shared {

namespace {

using Qpa = QWindowSystemInterfacePrivate;

template <typename Event>
std::unique_ptr<Qpa::WindowSystemEvent> CopyAs(const Qpa::WindowSystemEvent& e) {
  return std::make_unique<Event>(static_cast<const Event&>(e));
}

// A copy of the user's input as the platform handed it over, before Qt has made anything of
// it. Null for the close (it is heard at once) and for whatever is not input.
std::unique_ptr<Qpa::WindowSystemEvent> CopyOfInput(const Qpa::WindowSystemEvent& e) {
  switch (e.type) {
    case Qpa::Mouse:
      return CopyAs<Qpa::MouseEvent>(e);
    case Qpa::Wheel:
      return CopyAs<Qpa::WheelEvent>(e);
    case Qpa::Key: {
      const auto& key = static_cast<const Qpa::KeyEvent&>(e);
      // Qt's own question, asked while it handles a key it let through: answered at once.
      if (key.keyType == QEvent::ShortcutOverride) return nullptr;
      return std::make_unique<Qpa::KeyEvent>(key);
    }
    case Qpa::Touch:
      return CopyAs<Qpa::TouchEvent>(e);
    case Qpa::Tablet:
      return CopyAs<Qpa::TabletEvent>(e);
    case Qpa::TabletEnterProximity:
      return CopyAs<Qpa::TabletEnterProximityEvent>(e);
    case Qpa::TabletLeaveProximity:
      return CopyAs<Qpa::TabletLeaveProximityEvent>(e);
    case Qpa::Enter:
      return CopyAs<Qpa::EnterEvent>(e);
    case Qpa::Leave:
      return CopyAs<Qpa::LeaveEvent>(e);
#ifndef QT_NO_CONTEXTMENU
    case Qpa::ContextMenu:
      return CopyAs<Qpa::ContextMenuEvent>(e);
#endif
#ifndef QT_NO_GESTURES
    case Qpa::Gesture:
      return CopyAs<Qpa::GestureEvent>(e);
#endif
    case Qpa::PlatformPanel:
      return CopyAs<Qpa::PlatformPanelEvent>(e);
    case Qpa::EnterWhatsThisMode:
      return std::make_unique<Qpa::WindowSystemEvent>(e);
    default:
      return nullptr;
  }
}

// The window an event is aimed at; null for one aimed at none (a pen coming into range).
QWindow* TargetOf(const Qpa::WindowSystemEvent& e) {
  switch (e.type) {
    case Qpa::Mouse:
    case Qpa::Wheel:
    case Qpa::Key:
    case Qpa::Touch:
    case Qpa::Tablet:
    case Qpa::TabletEnterProximity:
    case Qpa::TabletLeaveProximity:
#ifndef QT_NO_GESTURES
    case Qpa::Gesture:
#endif
      return static_cast<const Qpa::UserEvent&>(e).window;
    case Qpa::Enter:
      return static_cast<const Qpa::EnterEvent&>(e).enter;
    case Qpa::Leave:
      return static_cast<const Qpa::LeaveEvent&>(e).leave;
#ifndef QT_NO_CONTEXTMENU
    case Qpa::ContextMenu:
      return static_cast<const Qpa::ContextMenuEvent&>(e).window;
#endif
    case Qpa::PlatformPanel:
      return static_cast<const Qpa::PlatformPanelEvent&>(e).window;
    case Qpa::Close:
      return static_cast<const Qpa::CloseEvent&>(e).window;
    default:
      return nullptr;
  }
}

// Where in its window a pointer event was made (window coordinates), when it carries a point.
std::optional<QPointF> PointOf(const Qpa::WindowSystemEvent& e) {
  switch (e.type) {
    case Qpa::Mouse:
      return static_cast<const Qpa::MouseEvent&>(e).localPos;
    case Qpa::Wheel:
      return static_cast<const Qpa::WheelEvent&>(e).localPos;
    case Qpa::Tablet:
      return static_cast<const Qpa::TabletEvent&>(e).local;
    case Qpa::Enter:
      return static_cast<const Qpa::EnterEvent&>(e).localPos;
    case Qpa::Touch: {
      const auto& points = static_cast<const Qpa::TouchEvent&>(e).points;
      if (points.isEmpty()) return std::nullopt;
      return points.first().scenePosition();
    }
#ifndef QT_NO_CONTEXTMENU
    case Qpa::ContextMenu: {
      const auto& menu = static_cast<const Qpa::ContextMenuEvent&>(e);
      if (!menu.mouseTriggered) return std::nullopt;
      return QPointF(menu.pos);
    }
#endif
#ifndef QT_NO_GESTURES
    case Qpa::Gesture:
      return static_cast<const Qpa::GestureEvent&>(e).pos;
#endif
    default:
      return std::nullopt;
  }
}

// Moves the points of a kept pointer event by `local` in its window and `global` on the screen.
void MovePoints(Qpa::WindowSystemEvent& e, QPointF local, QPointF global) {
  switch (e.type) {
    case Qpa::Mouse: {
      auto& m = static_cast<Qpa::MouseEvent&>(e);
      m.localPos += local;
      m.globalPos += global;
      break;
    }
    case Qpa::Wheel: {
      auto& w = static_cast<Qpa::WheelEvent&>(e);
      w.localPos += local;
      w.globalPos += global;
      break;
    }
    case Qpa::Tablet: {
      auto& t = static_cast<Qpa::TabletEvent&>(e);
      t.local += local;
      t.global += global;
      break;
    }
    case Qpa::Touch:
      for (QEventPoint& p : static_cast<Qpa::TouchEvent&>(e).points) {
        QMutableEventPoint::detach(p);
        QMutableEventPoint::setPosition(p, p.position() + local);
        QMutableEventPoint::setScenePosition(p, p.scenePosition() + local);
        QMutableEventPoint::setGlobalPosition(p, p.globalPosition() + global);
      }
      break;
#ifndef QT_NO_CONTEXTMENU
    case Qpa::ContextMenu: {
      auto& c = static_cast<Qpa::ContextMenuEvent&>(e);
      c.pos += local.toPoint();
      c.globalPos += global.toPoint();
      break;
    }
#endif
#ifndef QT_NO_GESTURES
    case Qpa::Gesture: {
      auto& g = static_cast<Qpa::GestureEvent&>(e);
      g.pos += local;
      g.globalPos += global;
      break;
    }
#endif
    default:
      break;
  }
}

// The top-level widget a window shows, if any.
QWidget* WidgetOfWindow(const QWindow* window) {
  if (!window) return nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowHandle() == window) return top;
  return nullptr;
}

// The control under a point of a window, or the window's widget where no control is.
QWidget* ControlAt(const QWindow* window, QPointF point) {
  QWidget* top = WidgetOfWindow(window);
  if (!top) return nullptr;
  QWidget* child = top->childAt(point.toPoint());
  return child ? child : top;
}

// The control a pointer event was made on, and where that control stood then. If the window is
// moved or resized while the event is kept, the event is delivered where the control stands
// when its turn comes: at the same spot of the same control.
class Anchor {
 public:
  Anchor() = default;
  explicit Anchor(QWidget* control)
      : control_(control),
        in_window_(control->mapTo(control->window(), QPointF(0, 0))),
        on_screen_(control->mapToGlobal(QPointF(0, 0))) {}

  void Apply(Qpa::WindowSystemEvent& e) const {
    if (!control_ || !control_->isVisible()) return;
    const QPointF local = control_->mapTo(control_->window(), QPointF(0, 0)) - in_window_;
    const QPointF global = control_->mapToGlobal(QPointF(0, 0)) - on_screen_;
    if (!local.isNull() || !global.isNull()) MovePoints(e, local, global);
  }

 private:
  QPointer<QWidget> control_;
  QPointF in_window_;
  QPointF on_screen_;
};

// One piece of kept input: a window-system event (a close among them), or text an input
// method sent straight to an object.
struct Held {
  std::unique_ptr<Qpa::WindowSystemEvent> event;
  bool aimed = false;  // at a window, which must still be there when its turn comes
  Anchor anchor;
  QPointer<QObject> receiver;
  std::unique_ptr<QEvent> object_event;
  // A close asked inside a wait: the operation that waited ends as a close requires. Only
  // that one: the mark goes as soon as it has returned and kept input begins to move.
  bool ends_operation = false;

  QWindow* Window() const {
    if (event) return TargetOf(*event);
    if (auto* window = qobject_cast<QWindow*>(receiver)) return window;
    if (auto* widget = qobject_cast<QWidget*>(receiver)) return widget->window()->windowHandle();
    return nullptr;
  }
  // False when what it was aimed at has gone or is hidden.
  bool Deliverable() const {
    if (event) {
      QWindow* window = TargetOf(*event);
      return !aimed || (window && window->isVisible());
    }
    if (!receiver) return false;
    QWindow* window = Window();
    return !window || window->isVisible();
  }
  void Deliver() {
    if (event) {
      anchor.Apply(*event);
      // Through Qt's own handling of window-system input, as if it had just come.
      QGuiApplicationPrivate::processWindowSystemEvent(event.get());
    } else {
      QCoreApplication::sendEvent(receiver, object_event.get());
    }
  }
};

class Keeper : public QObject, public QWindowSystemEventHandler {
 public:
  Keeper() : QObject(QCoreApplication::instance()) {
    replay_.setSingleShot(true);
    replay_.setInterval(0);
    connect(&replay_, &QTimer::timeout, this, &Keeper::Replay);
    QCoreApplication::instance()->installEventFilter(this);
    Qpa::installWindowSystemEventHandler(this);
    if (Qpa::eventHandler != this) qWarning("Input cannot be kept during waits: another window-system handler is installed");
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
    Held close;
    close.event = std::make_unique<Qpa::CloseEvent>(window);
    close.aimed = true;
    close.ends_operation = depth_ > 0;
    held_.push_back(std::move(close));
    if (depth_ == 0) replay_.start(0);
  }

  bool CloseAsked(const QWindow* window) const {
    if (!window) return false;
    for (const Held& h : held_)
      if (h.ends_operation && h.Window() == window) return true;
    return false;
  }

  size_t Count() const { return held_.size(); }

  // Every event the window system hands to Qt comes here first, in order.
  bool sendEvent(Qpa::WindowSystemEvent* event) override {
    if (Holding() && (event->type & Qpa::UserInputEvent) && event->type != Qpa::Close) {
      if (auto copy = CopyOfInput(*event)) {
        Keep(std::move(copy));
        return true;
      }
    }
    return QWindowSystemEventHandler::sendEvent(event);
  }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowUnblocked && !held_.empty() && receiver->isWindowType()) {
      replay_.start(0);  // a box has gone: what waited behind it may follow
      return false;
    }
    // An input method sends its text to the focus object itself, not through the window system.
    if (type == QEvent::InputMethod && Holding()) {
      Held text;
      text.receiver = receiver;
      text.object_event.reset(event->clone());
      held_.push_back(std::move(text));
      return true;
    }
    return false;
  }

 private:
  // Inside a wait; or kept input is waiting for its turn and this would overtake it. A
  // modal window up meanwhile is one the kept input waits for: its own input goes on.
  bool Holding() const {
    if (depth_ > 0) return true;
    return !held_.empty() && !delivering_ && !QGuiApplication::modalWindow();
  }

  void Keep(std::unique_ptr<Qpa::WindowSystemEvent> event) {
    Held held;
    QWindow* window = TargetOf(*event);
    held.aimed = window != nullptr;
    if (const std::optional<QPointF> point = PointOf(*event); point && window) {
      QWidget* control = ControlAt(window, *point);
      if (event->type == Qpa::Mouse) {
        // A button held down keeps its control (as Qt gives the whole press to the widget
        // pressed) until the last button is up again.
        const auto& mouse = static_cast<const Qpa::MouseEvent&>(*event);
        if (mouse.buttonType == QEvent::MouseButtonPress && (mouse.buttons & ~mouse.button) == Qt::NoButton)
          pressed_control_ = control;
        if ((mouse.buttons != Qt::NoButton || mouse.buttonType == QEvent::MouseButtonRelease) && pressed_control_)
          control = pressed_control_;
        if (mouse.buttons == Qt::NoButton) pressed_control_ = nullptr;
      }
      if (control) held.anchor = Anchor(control);
    }
    held.event = std::move(event);
    held_.push_back(std::move(held));
  }

  // True while a modal window is up that is neither `window` nor one of its owners.
  static bool BlockedByModal(QWindow* window) {
    QWindow* modal = QGuiApplication::modalWindow();
    if (!modal) return false;
    return !window || (window != modal && !modal->isAncestorOf(window, QWindow::IncludeTransients));
  }

  void Replay() {
    // Inside a wait (its end starts this again), or already delivering further up the stack.
    if (depth_ > 0 || delivering_) return;
    while (!held_.empty()) {
      if (held_.front().aimed || held_.front().receiver) {
        if (BlockedByModal(held_.front().Window())) {
          // A box is up; its going (WindowUnblocked) brings this back, and a slow look
          // covers a platform that does not say so.
          replay_.start(250);
          return;
        }
      }
      // Whatever operation a close ended has returned by now: what the kept input starts
      // runs as it would without the close, which comes in its turn after it.
      for (Held& h : held_) h.ends_operation = false;
      Held next = std::move(held_.front());
      held_.pop_front();
      if (!next.Deliverable()) continue;  // its window is gone
      delivering_ = true;
      struct Delivered {
        bool& flag;
        ~Delivered() { flag = false; }
      } delivered{delivering_};
      next.Deliver();
    }
  }

  std::deque<Held> held_;
  QPointer<QWidget> pressed_control_;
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

bool CloseAsked(const QWindow* window) { return TheKeeper().CloseAsked(window); }

size_t HeldCount() { return TheKeeper().Count(); }

}  // namespace InputHold

}  // namespace shared
