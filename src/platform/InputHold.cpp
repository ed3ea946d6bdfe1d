#include "InputHold.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputEvent>
#include <QObject>
#include <QPointer>
#include <QPointingDevice>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <private/qcoreapplication_p.h>

#include "TickBlocker.h"

namespace shared {

namespace {

bool IsMouseEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
      return true;
    default:
      return false;
  }
}

// User input as it reaches a top-level window from the window system. The window hands it
// on to its widgets, so holding it here keeps it from every widget.
bool IsWindowInput(QEvent::Type type) {
  if (IsMouseEvent(type)) return true;
  switch (type) {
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

// Builds a kept event when its turn comes.
using EventMaker = std::function<std::shared_ptr<QEvent>()>;

// The device a pointer event came from, or the primary one if it has gone since.
class DeviceRef {
 public:
  explicit DeviceRef(const QPointingDevice* device) : device_(device) {}
  const QPointingDevice* get() const { return device_ ? device_.data() : QPointingDevice::primaryPointingDevice(); }

 private:
  QPointer<const QPointingDevice> device_;
};

// Keeps what `event` carries. A pointer event shares its point with its device, and every
// later event of that device (those Qt makes while kept events are delivered too) rewrites
// it: a copy would be delivered where the pointer is by then, a release outside its button.
// So a pointer event is kept as its values and built afresh from them; other input carries
// no point and is kept as a copy.
EventMaker Keep(const QEvent* event) {
  const QEvent::Type type = event->type();
  if (IsMouseEvent(type)) {
    const auto* e = static_cast<const QMouseEvent*>(event);
    return [type, local = e->position(), scene = e->scenePosition(), global = e->globalPosition(),
            button = e->button(), buttons = e->buttons(), modifiers = e->modifiers(), source = e->source(),
            device = DeviceRef(e->pointingDevice()), time = e->timestamp()] {
      auto made = std::make_shared<QMouseEvent>(type, local, scene, global, button, buttons, modifiers, source,
                                                device.get());
      made->setTimestamp(time);
      return made;
    };
  }
  if (type == QEvent::Wheel) {
    const auto* e = static_cast<const QWheelEvent*>(event);
    return [local = e->position(), global = e->globalPosition(), pixels = e->pixelDelta(), angle = e->angleDelta(),
            buttons = e->buttons(), modifiers = e->modifiers(), phase = e->phase(), inverted = e->inverted(),
            source = e->source(), device = DeviceRef(e->pointingDevice()), time = e->timestamp()] {
      auto made = std::make_shared<QWheelEvent>(local, global, pixels, angle, buttons, modifiers, phase, inverted,
                                                source, device.get());
      made->setTimestamp(time);
      return made;
    };
  }
  if (type == QEvent::TabletPress || type == QEvent::TabletMove || type == QEvent::TabletRelease) {
    const auto* e = static_cast<const QTabletEvent*>(event);
    return [type, local = e->position(), global = e->globalPosition(), pressure = e->pressure(),
            x_tilt = static_cast<float>(e->xTilt()), y_tilt = static_cast<float>(e->yTilt()),
            tangential = static_cast<float>(e->tangentialPressure()), rotation = e->rotation(),
            z = static_cast<float>(e->z()), modifiers = e->modifiers(), button = e->button(), buttons = e->buttons(),
            device = DeviceRef(e->pointingDevice()), time = e->timestamp()] {
      auto made = std::make_shared<QTabletEvent>(type, device.get(), local, global, pressure, x_tilt, y_tilt,
                                                 tangential, rotation, z, modifiers, button, buttons);
      made->setTimestamp(time);
      return made;
    };
  }
  if (type == QEvent::TouchBegin || type == QEvent::TouchUpdate || type == QEvent::TouchEnd ||
      type == QEvent::TouchCancel) {
    const auto* e = static_cast<const QTouchEvent*>(event);
    struct Point {
      int id;
      QEventPoint::State state;
      QPointF scene;
      QPointF global;
    };
    std::vector<Point> points;
    for (const QEventPoint& p : e->points()) points.push_back({p.id(), p.state(), p.scenePosition(), p.globalPosition()});
    return [type, points = std::move(points), modifiers = e->modifiers(), device = DeviceRef(e->pointingDevice()),
            time = e->timestamp()] {
      QList<QEventPoint> made_points;
      for (const Point& p : points) made_points.append(QEventPoint(p.id, p.state, p.scene, p.global));
      auto made = std::make_shared<QTouchEvent>(type, device.get(), modifiers, made_points);
      made->setTimestamp(time);
      return made;
    };
  }
  std::shared_ptr<QEvent> copy(event->clone());
  return [copy] { return copy; };
}

struct Held {
  QPointer<QObject> receiver;
  QEvent::Type type;
  EventMaker make;
  // A close asked inside a wait: the operation that waited ends as a close requires. Only
  // that one: the mark goes as soon as it has returned and kept input begins to move.
  bool ends_operation = false;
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
    held_.push_back({window, QEvent::Close, [] { return std::make_shared<QCloseEvent>(); }, depth_ > 0});
    if (depth_ == 0) replay_.start(0);
  }

  bool CloseAsked(const QWindow* window) const {
    if (!window) return false;
    for (const Held& h : held_)
      if (h.ends_operation && h.receiver.data() == window) return true;
    return false;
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
      if (last.receiver == receiver && last.type == QEvent::MouseMove) {
        last.make = Keep(event);
        return true;
      }
    }
    held_.push_back({receiver, type, Keep(event)});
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
      // Whatever operation a close ended has returned by now: what the kept input starts
      // runs as it would without the close, which comes in its turn after it.
      for (Held& h : held_) h.ends_operation = false;
      Held next = std::move(held_.front());
      held_.pop_front();
      if (!next.receiver) continue;  // its window is gone
      if (QWindow* window = WindowOf(next.receiver); window && !window->isVisible()) continue;
      delivering_ = true;
      struct Delivered {
        bool& flag;
        ~Delivered() { flag = false; }
      } delivered{delivering_};
      // Spontaneous, as the window system sent it: Qt hands a wheel turn on to the parents of
      // the widget under the pointer, and focuses a clicked widget, only for such input.
      const std::shared_ptr<QEvent> event = next.make();
      QCoreApplicationPrivate::setEventSpontaneous(event.get(), true);
      QCoreApplication::instance()->notify(next.receiver, event.get());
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

bool CloseAsked(const QWindow* window) { return TheKeeper().CloseAsked(window); }

size_t HeldCount() { return TheKeeper().Count(); }

}  // namespace InputHold

}  // namespace shared
