#include "SerialErrorBoxes.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace shared {

// The wake-up runs on the exchange thread and may outlive us, so the queued call
// holds only this relay; it is read and cleared on the GUI thread alone.
struct SerialErrorBoxes::Relay {
  SerialErrorBoxes* owner = nullptr;
};

namespace {

template <class Relay>
void QueueServe(std::weak_ptr<Relay> weak) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(
      app,
      [weak] {
        if (auto relay = weak.lock(); relay && relay->owner) relay->owner->ServePending();
      },
      Qt::QueuedConnection);
}

}  // namespace

SerialErrorBoxes::SerialErrorBoxes(ExchangeArea& area, BusWaiter& waiter, Dialogs& dialogs)
    : area_(area), waiter_(waiter), dialogs_(dialogs), relay_(std::make_shared<Relay>()) {
  relay_->owner = this;
  waiter_.SetPresenter([this](const ErrorBox& box) {
    ++shown_;
    dialogs_.MessageBox(QString::fromStdString(box.caption), QString::fromStdString(box.text), BOX_OK);
  });
  std::weak_ptr<Relay> weak = relay_;
  area_.error_boxes.SetWakeup([weak] { QueueServe(weak); });
  // A box posted before we were installed.
  if (area_.error_boxes.Pending()) QueueServe(weak);
}

SerialErrorBoxes::~SerialErrorBoxes() {
  area_.error_boxes.SetWakeup(nullptr);
  relay_->owner = nullptr;
  waiter_.SetPresenter(nullptr);
}

bool SerialErrorBoxes::ServePending() {
  // A box already on screen serves no second one; the spin or the loop comes back for it.
  if (waiter_.InErrorBox()) return false;
  return waiter_.ServeErrorBox();
}

}  // namespace shared
