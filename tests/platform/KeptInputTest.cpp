// Input that comes while the program waits for the bus must act, once delivered, exactly as
// the same input acts on an idle program. Each row is one kind of input, queued as the
// platform hands it to Qt (through the window system interface, with its own times), and
// run twice, each time in a fresh window: live, handled by the event loop; and kept, taken
// in by a wait (InputHold::ProcessEventsHoldingInput), where nothing of it may reach a
// control, then delivered from the event loop. Both runs must leave the same outcome, and
// the controls must receive the same input events, in the same order, with the same
// buttons, modifiers and keys, at the same spot of the receiving control. So a kept pointer
// event acts on the control that was under the pointer when it was made, even when the
// window was resized or moved during the wait. Enter, leave and hover are not compared:
// they follow where the pointer rests, and a window resized under it changes them whatever
// the input does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPointingDevice>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabletEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "InputHold.h"
#include "Waits.h"

using namespace shared;

namespace {

// A slider that tells where its handle is.
class Slider : public QSlider {
 public:
  Slider() : QSlider(Qt::Horizontal) {}
  QRect HandleRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  }
};

// A control that takes the pen itself: no mouse is made from a pen on it.
class Pad : public QWidget {
 public:
  int pen_presses = 0;
  int mouse_presses = 0;

 protected:
  void tabletEvent(QTabletEvent* event) override {
    if (event->type() == QEvent::TabletPress) ++pen_presses;
    event->accept();
  }
  void mousePressEvent(QMouseEvent* event) override {
    ++mouse_presses;
    QWidget::mousePressEvent(event);
  }
};

// Queues a click as the window system hands it over, at the middle of `w` in its own window.
void QueueClickOn(QWidget* w) {
  QWindow* window = w->window()->windowHandle();
  const QPointF local(w->mapTo(w->window(), w->rect().center()));
  const QPointF global(w->mapToGlobal(w->rect().center()));
  QWindowSystemInterface::handleMouseEvent(window, local, global, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
  QWindowSystemInterface::handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                           QEvent::MouseButtonPress);
  QWindowSystemInterface::handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton,
                                           QEvent::MouseButtonRelease);
}

// A control that, dragged, runs a loop of its own until the button is let go, watching the
// whole application's pointer as a drag does. It gives up after a while, so that a release
// that never comes shows.
class Dragger : public QWidget {
 public:
  int moves_in_loop = 0;
  int released_in_loop = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override { pressed_at_ = event->position(); }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    if ((event->position() - pressed_at_).manhattanLength() < QApplication::startDragDistance()) return;
    dragging_ = true;
    QEventLoop loop;
    loop_ = &loop;
    qApp->installEventFilter(this);
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    qApp->removeEventFilter(this);
    loop_ = nullptr;
    dragging_ = false;
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseMove) {
      ++moves_in_loop;
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      ++released_in_loop;
      loop_->quit();
      return true;
    }
    return false;
  }

 private:
  QPointF pressed_at_;
  bool dragging_ = false;
  QEventLoop* loop_ = nullptr;
};

// The window every row works in, laid out the same each time:
//   [ wide (stretches)               ][ count (fixed width, at the right edge) ]
//   [ slider                                                                   ]
//   [ edit                                                                     ]
//   [ toggle ][ menu (context menu) ][ pad (takes the pen) ][ scroll (vertical) ]
//   [ dialog (opens one that waits for the bus) ][ dragger ][ list (ten buttons, scrolled) ]
// plus a window shortcut, Ctrl+R.
struct Fixture {
  QWidget window;
  QPushButton* wide = new QPushButton(QStringLiteral("Wide"));
  QPushButton* count = new QPushButton(QStringLiteral("Count"));
  Slider* slider = new Slider;
  QLineEdit* edit = new QLineEdit(QStringLiteral("hello world"));
  QPushButton* toggle = new QPushButton(QStringLiteral("Toggle"));
  QLabel* menu = new QLabel(QStringLiteral("Menu"));
  Pad* pad = new Pad;
  QScrollBar* scroll = new QScrollBar(Qt::Vertical);
  QShortcut* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+R")), &window);
  QPushButton* dialog = new QPushButton(QStringLiteral("Dialog"));
  Dragger* dragger = new Dragger;
  QScrollArea* list = new QScrollArea;
  std::vector<QPushButton*> items;
  int wide_clicks = 0, count_clicks = 0, menus = 0, shortcuts = 0, item_clicked = -1;
  QString dialog_outcome = QStringLiteral("none");

  Fixture() {
    window.setObjectName(QStringLiteral("window"));
    auto* layout = new QVBoxLayout(&window);
    auto* top = new QHBoxLayout;
    top->addWidget(wide, 1);
    top->addWidget(count);
    count->setFixedWidth(100);
    layout->addLayout(top);
    layout->addWidget(slider);
    layout->addWidget(edit);
    auto* bottom = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{toggle, menu, pad, scroll}) bottom->addWidget(w);
    layout->addLayout(bottom);
    auto* last = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{dialog, dragger, list}) last->addWidget(w);
    layout->addLayout(last);
    layout->addStretch();
    dragger->setFixedSize(80, 40);
    auto* column = new QWidget;
    auto* column_layout = new QVBoxLayout(column);
    column_layout->setContentsMargins(0, 0, 0, 0);
    column_layout->setSpacing(0);
    for (int i = 0; i < 10; ++i) {
      auto* item = new QPushButton(QStringLiteral("item %1").arg(i));
      item->setFixedHeight(20);
      item->setObjectName(QStringLiteral("item%1").arg(i));
      QObject::connect(item, &QPushButton::clicked, [this, i] { item_clicked = i; });
      column_layout->addWidget(item);
      items.push_back(item);
    }
    list->setWidget(column);
    list->setWidgetResizable(true);
    list->setFixedSize(120, 60);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QObject::connect(dialog, &QPushButton::clicked, [this] { OpenDialog(); });
    toggle->setCheckable(true);
    menu->setContextMenuPolicy(Qt::CustomContextMenu);
    menu->setFrameShape(QFrame::Box);
    pad->setFixedSize(60, 40);
    scroll->setFixedHeight(60);
    scroll->setRange(0, 1000);
    slider->setRange(0, 100);
    slider->setPageStep(10);
    shortcut->setObjectName(QStringLiteral("shortcut"));
    const std::pair<QWidget*, const char*> names[] = {
        {wide, "wide"}, {count, "count"},   {slider, "slider"}, {edit, "edit"},    {toggle, "toggle"}, {menu, "menu"},
        {pad, "pad"},   {scroll, "scroll"}, {dialog, "dialog"}, {dragger, "dragger"}, {list, "list"}};
    for (const auto& [w, name] : names) w->setObjectName(QString::fromLatin1(name));
    QObject::connect(wide, &QPushButton::clicked, [this] { ++wide_clicks; });
    QObject::connect(count, &QPushButton::clicked, [this] { ++count_clicks; });
    QObject::connect(menu, &QWidget::customContextMenuRequested, [this] { ++menus; });
    QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcuts; });
    window.setGeometry(160, 120, 440, 340);
  }

  // A dialog that, once up, waits for the bus for a few passes; its OK is clicked during the
  // second one. It gives up after a while, so that a click that never reaches it shows.
  void OpenDialog() {
    QDialog box(&window);
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setGeometry(20, 20, 80, 30);
    box.resize(160, 80);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    QTimer::singleShot(0, &box, [&box, ok] {
      if (!PumpUntil([&] { return box.windowHandle() && box.windowHandle()->isExposed(); })) return;
      for (int pass = 0; pass < 5; ++pass) {
        if (pass == 1) QueueClickOn(ok);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        InputHold::ProcessEventsHoldingInput(&box);
      }
    });
    QTimer::singleShot(3000, &box, &QDialog::reject);
    dialog_outcome = box.exec() == QDialog::Accepted ? QStringLiteral("ok") : QStringLiteral("gave-up");
  }

  // Shown, exposed and active, the text field focused.
  bool Show() {
    window.show();
    window.activateWindow();
    if (!PumpUntil(
            [&] { return window.windowHandle() && window.windowHandle()->isExposed() && window.isActiveWindow(); }))
      return false;
    edit->setFocus();
    return PumpUntil([&] { return QGuiApplication::focusObject() == edit; });
  }

  std::string Outcome() const {
    return QStringLiteral(
               "wide=%1 count=%2 slider=%3 scroll=%4 toggle=%5 menu=%6 pad: pen=%7 mouse=%8 shortcut=%9 "
               "text='%10' selected='%11' dialog=%12 drag: moves=%13 released=%14 item=%15")
        .arg(wide_clicks)
        .arg(count_clicks)
        .arg(slider->value())
        .arg(scroll->value())
        .arg(toggle->isChecked())
        .arg(menus)
        .arg(pad->pen_presses)
        .arg(pad->mouse_presses)
        .arg(shortcuts)
        .arg(edit->text(), edit->selectedText(), dialog_outcome)
        .arg(dragger->moves_in_loop)
        .arg(dragger->released_in_loop)
        .arg(item_clicked)
        .toStdString();
  }

  // A point of `w`, in the window.
  QPointF At(QWidget* w, QPointF in_w) const { return QPointF(w->mapTo(&window, in_w.toPoint())); }
  QPointF Center(QWidget* w) const { return At(w, QPointF(w->rect().center())); }
};

// Every input event a control of the window receives, one line each, as the control sees
// it: a control's own filter comes after the application's, where a wait keeps its input.
// The shortcut override Qt asks the focus control for before a key press is part of it.
class Recorder : public QObject {
 public:
  explicit Recorder(Fixture& f) {
    f.window.installEventFilter(this);
    for (QWidget* w : f.window.findChildren<QWidget*>()) w->installEventFilter(this);
    f.shortcut->installEventFilter(this);
  }
  std::string Text() const { return text_; }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    const QString line = Describe(event);
    if (!line.isEmpty())
      text_ += (QString::fromLatin1(QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type())) + QLatin1Char(' ') +
                receiver->objectName() + line + QLatin1Char('\n'))
                   .toStdString();
    return false;
  }

 private:
  template <typename T>
  static QString Keys(T value) {
    return QString::fromLatin1(QMetaEnum::fromType<T>().valueToKeys(int(value)));
  }
  static QString Point(QPointF p) { return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y()); }

  // What the event carries, or nothing for an event that is not input.
  static QString Describe(QEvent* event) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        const auto* e = static_cast<QMouseEvent*>(event);
        return QStringLiteral(" button=%1 buttons=%2 %3 at %4%5")
            .arg(Keys<Qt::MouseButtons>(e->button()), Keys(e->buttons()), Keys(e->modifiers()), Point(e->position()),
                 e->source() == Qt::MouseEventNotSynthesized ? QString() : QStringLiteral(" made by Qt"));
      }
      case QEvent::Wheel: {
        const auto* e = static_cast<QWheelEvent*>(event);
        return QStringLiteral(" angle=%1 pixels=%2 %3 buttons=%4 %5 at %6")
            .arg(Point(e->angleDelta()), Point(e->pixelDelta()),
                 QString::fromLatin1(QMetaEnum::fromType<Qt::ScrollPhase>().valueToKey(e->phase())), Keys(e->buttons()),
                 Keys(e->modifiers()), Point(e->position()));
      }
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride: {
        const auto* e = static_cast<QKeyEvent*>(event);
        return QStringLiteral(" key=%1 %2%3")
            .arg(QKeySequence(e->key()).toString(), Keys(e->modifiers()),
                 e->isAutoRepeat() ? QStringLiteral(" autorepeat") : QString());
      }
      case QEvent::Shortcut:
        return QLatin1Char(' ') + static_cast<QShortcutEvent*>(event)->key().toString();
      case QEvent::InputMethod: {
        const auto* e = static_cast<QInputMethodEvent*>(event);
        return QStringLiteral(" preedit='%1' commit='%2'").arg(e->preeditString(), e->commitString());
      }
      case QEvent::ContextMenu: {
        const auto* e = static_cast<QContextMenuEvent*>(event);
        return QStringLiteral(" reason=%1 %2 at %3").arg(e->reason()).arg(Keys(e->modifiers()), Point(e->pos()));
      }
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TouchCancel: {
        QString points;
        for (const QEventPoint& p : static_cast<QTouchEvent*>(event)->points())
          points += QStringLiteral(" %1:%2 at %3").arg(p.id()).arg(int(p.state())).arg(Point(p.position()));
        return points;
      }
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease: {
        const auto* e = static_cast<QTabletEvent*>(event);
        return QStringLiteral(" button=%1 buttons=%2 at %3")
            .arg(Keys<Qt::MouseButtons>(e->button()), Keys(e->buttons()), Point(e->position()));
      }
      default:
        return QString();
    }
  }

  std::string text_;
};

// A touch screen and a pen, known to Qt as the platform registers its devices.
const QPointingDevice* TouchScreen() {
  static const auto* device = [] {
    auto* d = new QPointingDevice(QStringLiteral("kept input touch screen"), 9001,
                                  QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                                  QInputDevice::Capability::Position | QInputDevice::Capability::Area, 10, 0, QString(),
                                  QPointingDeviceUniqueId(), qApp);
    QWindowSystemInterface::registerInputDevice(d);
    return d;
  }();
  return device;
}

const QPointingDevice* Pen() {
  static const auto* device = [] {
    auto* d = new QPointingDevice(QStringLiteral("kept input pen"), 9002, QInputDevice::DeviceType::Stylus,
                                  QPointingDevice::PointerType::Pen,
                                  QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3,
                                  QString(), QPointingDeviceUniqueId(), qApp);
    QWindowSystemInterface::registerInputDevice(d);
    return d;
  }();
  return device;
}

// Queues input as the platform hands it to Qt. Its clock starts far after the previous
// run's, so no click pairs with one of an earlier run into a double click; within a run
// the times are the same in both runs, 20 ms apart.
class Input {
 public:
  explicit Input(Fixture& f) : f_(f), window_(f.window.windowHandle()) {
    static ulong next_start = 0;
    now_ = next_start += 1000000;
  }

  QPointF Global(QPointF local) const { return QPointF(f_.window.mapToGlobal(local.toPoint())); }

  void Move(QPointF at) { Mouse(at, Qt::NoButton, QEvent::MouseMove, {}); }
  void Press(QPointF at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {}) {
    NotePress(at);
    buttons_ |= button;
    Mouse(at, button, QEvent::MouseButtonPress, modifiers);
  }
  void Release(QPointF at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {}) {
    buttons_ &= ~button;
    Mouse(at, button, QEvent::MouseButtonRelease, modifiers);
  }
  void Click(QPointF at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {}) {
    Press(at, button, modifiers);
    Release(at, button, modifiers);
  }

  void Wheel(QPointF at, QPoint angle, QPoint pixels = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase) {
    QWindowSystemInterface::handleWheelEvent(window_, Tick(), at, Global(at), pixels, angle, Qt::NoModifier, phase);
  }

  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text = {},
           bool autorepeat = false) {
    QWindowSystemInterface::handleKeyEvent(window_, Tick(), type, key, modifiers, text, autorepeat);
  }

  void Touch(QPointF at, QEventPoint::State state) {
    if (state == QEventPoint::State::Pressed) NotePress(at);
    QWindowSystemInterface::TouchPoint point;
    point.id = 1;
    point.state = state;
    point.pressure = state == QEventPoint::State::Released ? 0 : 1;
    point.area = QRectF(Global(at) - QPointF(2, 2), QSizeF(4, 4));
    point.normalPosition = QPointF(0.5, 0.5);
    QWindowSystemInterface::handleTouchEvent(window_, Tick(), TouchScreen(), {point});
  }

  void PenTap(QPointF at) {
    for (const Qt::MouseButtons buttons : {Qt::MouseButtons(Qt::LeftButton), Qt::MouseButtons()})
      QWindowSystemInterface::handleTabletEvent(window_, Tick(), Pen(), at, Global(at), buttons, buttons ? 0.5 : 0, 0,
                                                0, 0, 0, 0);
  }

  // The window as the window system resizes or moves it.
  void Geometry(const QRect& to) {
    geometry_changed_ = true;
    QWindowSystemInterface::handleGeometryChange(window_, to);
  }

  // What the platform sends straight to an object while the event loop runs (text from an
  // input method goes to the focus object); posted, so that it comes inside the wait.
  void Send(std::function<void()> send) { QTimer::singleShot(0, qApp, std::move(send)); }

  // For a row that changes the window's geometry: whether the last press, at its old window
  // position or at its old place on the screen, now points at another control than it did.
  bool GeometryChanged() const { return geometry_changed_; }
  bool PressedSpotChanged() const {
    return f_.window.childAt(pressed_at_.toPoint()) != pressed_ ||
           f_.window.childAt(f_.window.mapFromGlobal(pressed_global_.toPoint())) != pressed_;
  }

 private:
  ulong Tick() { return now_ += 20; }
  void NotePress(QPointF at) {
    pressed_at_ = at;
    pressed_global_ = Global(at);
    pressed_ = f_.window.childAt(at.toPoint());
  }
  void Mouse(QPointF at, Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers modifiers) {
    QWindowSystemInterface::handleMouseEvent(window_, Tick(), at, Global(at), buttons_, button, type, modifiers);
  }

  Fixture& f_;
  QWindow* window_;
  ulong now_ = 0;
  Qt::MouseButtons buttons_;
  QPointF pressed_at_, pressed_global_;
  QWidget* pressed_ = nullptr;
  bool geometry_changed_ = false;
};

struct Row {
  const char* name;
  // What the input does when the program is idle: part of the live run's outcome.
  const char* live;
  std::function<void(Fixture&, Input&)> input;
};

// A groove spot of the slider far from its handle (at 0): each press there pages up by 10.
QPointF FarGroove(Fixture& f) { return f.At(f.slider, QPointF(f.slider->width() - 6, f.slider->height() / 2)); }

std::vector<Row> Rows() {
  using S = QEventPoint::State;
  return {
      {"click", "count=1", [](Fixture& f, Input& in) { in.Click(f.Center(f.count)); }},
      {"double click", "slider=20",
       [](Fixture& f, Input& in) {
         for (int i = 0; i < 2; ++i) in.Click(FarGroove(f));
       }},
      {"triple click", "slider=30",
       [](Fixture& f, Input& in) {
         for (int i = 0; i < 3; ++i) in.Click(FarGroove(f));
       }},
      {"press, drag, release", "slider=100",
       [](Fixture& f, Input& in) {
         // The handle, from 0 to past the slider's end.
         const QPointF handle = f.At(f.slider, QPointF(f.slider->HandleRect().center()));
         const QPointF step(f.slider->width() / 4, 0);
         in.Press(handle);
         for (int i = 1; i <= 5; ++i) in.Move(handle + i * step);
         in.Release(handle + 5 * step);
       }},
      {"wheel", "scroll=6",
       [](Fixture& f, Input& in) {
         for (int i = 0; i < 2; ++i) in.Wheel(f.Center(f.scroll), QPoint(0, -120));
       }},
      {"wheel with scroll phases", "scroll=4",
       [](Fixture& f, Input& in) {
         const QPointF at = f.Center(f.scroll);
         in.Wheel(at, {}, {}, Qt::ScrollBegin);
         for (int i = 0; i < 3; ++i) in.Wheel(at, QPoint(0, -60), QPoint(0, -30), Qt::ScrollUpdate);
         in.Wheel(at, {}, {}, Qt::ScrollEnd);
       }},
      {"keys with autorepeat", "text='hello worldaaa'",
       [](Fixture&, Input& in) {
         // As X11 repeats a held key: a release and a press, both marked.
         in.Key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
         for (int i = 0; i < 2; ++i) {
           in.Key(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
           in.Key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
         }
         in.Key(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
       }},
      {"a key that is a shortcut", "shortcut=1",
       [](Fixture&, Input& in) {
         in.Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
         in.Key(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier, QStringLiteral("\x12"));
         in.Key(QEvent::KeyRelease, Qt::Key_R, Qt::ControlModifier, QStringLiteral("\x12"));
         in.Key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
       }},
      {"text from an input method", "text='hello world\u00e9'",
       [](Fixture&, Input& in) {
         in.Send([] {
           QInputMethodEvent composing(QStringLiteral("e"), {});
           QCoreApplication::sendEvent(QGuiApplication::focusObject(), &composing);
         });
         in.Send([] {
           QInputMethodEvent done;
           done.setCommitString(QStringLiteral("\u00e9"));
           QCoreApplication::sendEvent(QGuiApplication::focusObject(), &done);
         });
       }},
      {"touch tap", "count=1",
       [](Fixture& f, Input& in) {
         // The button takes no touch: Qt makes a click of the tap.
         in.Touch(f.Center(f.count), S::Pressed);
         in.Touch(f.Center(f.count), S::Released);
       }},
      {"pen tap on a button, then on a control that takes the pen", "toggle=1 menu=0 pad: pen=1 mouse=0",
       [](Fixture& f, Input& in) {
         in.PenTap(f.Center(f.toggle));
         in.PenTap(f.Center(f.pad));
       }},
      {"shift-click", "selected='ello world'",
       [](Fixture& f, Input& in) {
         // Selects from the text cursor, at the end, to the click.
         in.Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
         in.Click(f.At(f.edit, QPointF(12, f.edit->height() / 2)), Qt::LeftButton, Qt::ShiftModifier);
         in.Key(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
       }},
      {"context-menu click", "menu=1", [](Fixture& f, Input& in) { in.Click(f.Center(f.menu), Qt::RightButton); }},
      {"click, then the window is resized", "count=1",
       [](Fixture& f, Input& in) {
         // The count button keeps to the right edge: where it was, the wide button is now.
         in.Click(f.Center(f.count));
         in.Geometry(f.window.windowHandle()->geometry().adjusted(0, 0, 200, 0));
       }},
      {"touch tap, then the window is resized", "count=1",
       [](Fixture& f, Input& in) {
         in.Touch(f.Center(f.count), S::Pressed);
         in.Touch(f.Center(f.count), S::Released);
         in.Geometry(f.window.windowHandle()->geometry().adjusted(0, 0, 200, 0));
       }},
      {"one wheel notch over a scrolled list, then a click at the same spot", "item=3",
       [](Fixture& f, Input& in) {
         // The notch scrolls the list three items on: the click hits what the scroll brought there.
         const QPointF at = f.Center(f.items[0]);
         in.Wheel(at, QPoint(0, -120));
         in.Click(at);
       }},
      {"a click opens a dialog that waits for the bus, OK clicked during that wait", "dialog=ok",
       [](Fixture& f, Input& in) { in.Click(f.Center(f.dialog)); }},
      {"press, drag and release on a control whose drag runs a loop of its own", "drag: moves=2 released=1",
       [](Fixture& f, Input& in) {
         const QPointF from = f.Center(f.dragger);
         const QPointF step(QApplication::startDragDistance() + 2, 0);
         in.Press(from);
         for (int i = 1; i <= 3; ++i) in.Move(from + i * step);
         in.Release(from + 3 * step);
       }},
      {"click, then the window is moved", "toggle=1",
       [](Fixture& f, Input& in) {
         // Where the toggle was on the screen, the text field is now.
         in.Click(f.Center(f.toggle));
         const QPointF by = f.Center(f.toggle) - f.Center(f.edit);
         in.Geometry(f.window.windowHandle()->geometry().translated(by.toPoint()));
       }},
  };
}

// Runs the event loop until what is queued is handled: no window-system event waiting, no
// kept input left, and a zero-time tick posted behind it all has come (twice, for what
// the handling itself posted).
bool Settle() {
  for (int quiet = 0, round = 0; quiet < 2; ++round) {
    if (round > 1000) return false;
    auto came = std::make_shared<bool>(false);
    QTimer::singleShot(0, qApp, [came] { *came = true; });
    if (!PumpUntil([came] { return *came; })) return false;
    const bool idle = QWindowSystemInterface::windowSystemEventsQueued() == 0 && InputHold::HeldCount() == 0;
    quiet = idle ? quiet + 1 : 0;
  }
  return true;
}

struct Result {
  std::string record;
  std::string outcome;
};

// One run of `row` in a fresh window; inside a wait when `kept`. False if it could not run.
bool RunRow(const Row& row, bool kept, Result* result) {
  Fixture f;
  if (!f.Show()) {
    ADD_FAILURE() << "the window did not come up";
    return false;
  }
  Input in(f);
  // The pointer starts at the same spot in every run, so Qt makes the same moves before a press.
  in.Move(QPointF(2, 2));
  if (!Settle()) {
    ADD_FAILURE() << "the event loop did not settle before the input";
    return false;
  }
  const Recorder recorder(f);
  row.input(f, in);
  if (kept) {
    const std::string before = f.Outcome();
    InputHold::ProcessEventsHoldingInput(&f.window);
    EXPECT_EQ(f.Outcome(), before) << "the input acted during the wait";
    EXPECT_EQ(recorder.Text(), "") << "the input reached a control during the wait";
    EXPECT_GT(InputHold::HeldCount(), 0u) << "the wait kept nothing";
  }
  if (!Settle()) {
    ADD_FAILURE() << "the input was not handled";
    return false;
  }
  if (!kept && in.GeometryChanged()) {
    EXPECT_TRUE(in.PressedSpotChanged()) << "the row's geometry change leaves the clicked control where it was";
  }
  *result = {recorder.Text(), f.Outcome()};
  return true;
}

// As on X11 with XInput 2, and on Wayland: the window system sends a pen's events and no
// mouse's with them; what no control takes of them, Qt makes mouse events of.
class PenWithoutMouse {
 public:
  PenWithoutMouse() { QWindowSystemInterfacePrivate::TabletEvent::setPlatformSynthesizesMouse(false); }
  ~PenWithoutMouse() { QWindowSystemInterfacePrivate::TabletEvent::setPlatformSynthesizesMouse(was_); }

 private:
  const bool was_ = QWindowSystemInterfacePrivate::TabletEvent::platformSynthesizesMouse;
};

TEST(KeptInput, ActsAsTheSameInputActsLive) {
  const PenWithoutMouse pen_as_on_x11;
  std::vector<std::string> unlike;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    Result live, kept;
    if (!RunRow(row, false, &live) || !RunRow(row, true, &kept)) {
      unlike.push_back(row.name);
      continue;
    }
    EXPECT_NE(live.outcome.find(row.live), std::string::npos)
        << "the live run does not do what the row means (" << row.live << "): " << live.outcome << "\n" << live.record;
    EXPECT_EQ(live.outcome, kept.outcome);
    EXPECT_EQ(live.record, kept.record);
    if (live.outcome != kept.outcome || live.record != kept.record) unlike.push_back(row.name);
  }
  std::string names;
  for (const std::string& name : unlike) names += "\n  " + name;
  EXPECT_TRUE(unlike.empty()) << "kept input unlike live:" << names;
}

// What the wait itself takes away: a click kept on a control that the operation hides or
// deletes, showing another in its place, acts on neither.
TEST(KeptInput, IsDroppedWhenTheWaitHidesOrDeletesItsControl) {
  const std::pair<const char*, std::function<void(QPushButton*)>> rows[] = {
      {"hidden", [](QPushButton* start) { start->hide(); }},
      {"deleted", [](QPushButton* start) { delete start; }},
  };
  for (const auto& [name, take_away] : rows) {
    SCOPED_TRACE(name);
    QWidget window;
    window.setGeometry(160, 120, 240, 120);
    auto* start = new QPushButton(QStringLiteral("Start"), &window);
    auto* stop = new QPushButton(QStringLiteral("Stop"), &window);
    for (QPushButton* b : {start, stop}) b->setGeometry(20, 20, 120, 40);
    stop->hide();
    int starts = 0, stops = 0;
    QObject::connect(start, &QPushButton::clicked, [&] { ++starts; });
    QObject::connect(stop, &QPushButton::clicked, [&] { ++stops; });
    window.show();
    ASSERT_TRUE(PumpUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));

    QueueClickOn(start);
    InputHold::ProcessEventsHoldingInput(&window);
    ASSERT_GT(InputHold::HeldCount(), 0u) << "the wait kept nothing";
    // The operation goes on: Stop takes Start's place, and the wait lets the window system in again.
    take_away(start);
    stop->show();
    InputHold::ProcessEventsHoldingInput(&window);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(stops, 0) << "a control the user never clicked acted";
  }
}

// A box that something opens while a wait runs (a queued call, a socket) takes its own input at
// once, as any box does; a click kept for the window behind it acts once the box is gone.
TEST(KeptInput, ABoxOpenedInsideAWaitTakesItsOwnInputAtOnce) {
  Fixture f;
  ASSERT_TRUE(f.Show());
  QString answer = QStringLiteral("none");
  QElapsedTimer open_for;
  QTimer::singleShot(0, qApp, [&] {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Box"), QStringLiteral("Opened inside a wait"),
                    QMessageBox::Ok, &f.window);
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
      if (!box.windowHandle() || !box.windowHandle()->isExposed()) return;
      clicker.stop();
      QueueClickOn(box.button(QMessageBox::Ok));
    });
    clicker.start(10);
    QTimer::singleShot(5000, &box, [&box] { box.done(QMessageBox::Cancel); });
    open_for.start();
    answer = box.exec() == QMessageBox::Ok ? QStringLiteral("ok") : QStringLiteral("gave up");
  });
  QueueClickOn(f.count);

  InputHold::ProcessEventsHoldingInput(&f.window);
  EXPECT_EQ(answer.toStdString(), "ok") << "the box did not take its own click";
  EXPECT_LT(open_for.elapsed(), 2500);
  EXPECT_EQ(f.count_clicks, 0) << "the click on the window behind acted inside the wait";
  ASSERT_TRUE(Settle());
  EXPECT_EQ(f.count_clicks, 1);
}

}  // namespace
