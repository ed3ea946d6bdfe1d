// The bus scan, the device buttons and the port choice.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "BusScan.h"
#include "Port.h"
#include "SupervisorWindow.h"
#include "TickBlocker.h"
#include "WaitCursor.h"

namespace shared {

namespace {

// The port list names why a port could not be opened, so that a technician sees the
// cause (no permission, in use, absent) where the port is chosen.
void ShowPortResult(QComboBox* list, int16_t port, int32_t result) {
  if (port < 1 || port > list->count()) return;
  const int item = port - 1;
  const std::string device = ComPortPath(port);
  QString tip = device.empty() ? QStringLiteral("no device") : QString::fromStdString(device);
  if (result == PORT_ABSENT) {
    const char* reason = PortFailureText(LastPortFailure());
    if (*reason) tip += QStringLiteral(": ") + QString::fromLatin1(reason);
  } else if (result != PORT_OK) {
    tip += QStringLiteral(": cannot be set up (code %1)").arg(result);
  }
  list->setItemData(item, tip, Qt::ToolTipRole);
}

}  // namespace

void SupervisorWindow::BOT_scanClick() {
  if (bus_waiter.InErrorBox() || scanning) return;
  const int answer =
      dialogs.MessageBox(ui_texts[65], ui_texts[64], BOX_OKCANCEL | BOX_ICON_QUESTION | BOX_DEFAULT_BUTTON2);
  if (answer == ANSWER_OK) ScanDevices(99);
}

void SupervisorWindow::ScanDevices(int max_address) {
  if (bus_waiter.InErrorBox() || scanning) return;
  for (const auto& hook : before_link_change) hook();
  WaitCursor hourglass;
  scanning = true;
  Timer1->stop();
  FlushPendingReplies();
  for (QPushButton* b : device_buttons) b->hide();
  repaint();

  // Between probes the window repaints and may be asked to close (the bus waiter lets the
  // window system in after each probe: a close ends the scan at the next probe); clicks and
  // keys wait for the end of the scan and the window's own timers do not tick meanwhile.
  TickBlocker no_ticks(this);
  ScanView view;
  view.progress = [this](int port, unsigned address) {
    BOT_scan->setText(QString::asprintf("%u/%u", static_cast<unsigned>(port), address));
    BOT_scan->repaint();
  };
  view.select_port = [this](int item) { COM_comport->setCurrentIndex(item); };
  view.show_button = [this](int button, uint8_t address) {
    QPushButton* b = device_buttons[button - 1];
    b->setText(QString::asprintf("%d", address));
    b->show();
  };
  ScanPorts ports;
  ports.open = [this](int16_t port) {
    const int32_t result = OpenComPort(port, 9600);
    ShowPortResult(COM_comport, port, result);
    return result;
  };
  ports.close = [] { return CloseComPort(); };
  ScanRequest request;
  request.max_address = static_cast<uint8_t>(max_address);
  request.chosen_port = chosen_port;
  request.com_port = com_port;
  const ScanOutcome outcome = RunBusScan(exchange, bus_waiter, bus_profile, request, view, ports);
  port_result = outcome.port_result;

  TXT_numdevice->setText(QString::asprintf("Device: %d", exchange.device_address.load()));
  BOT_scan->setText(ui_texts[63]);
  scanning = false;
  // A window closing after the scan stays stopped.
  if (!exchange.thread_stop.load() && !bus_waiter.CloseRequested()) Timer1->start();
}

void SupervisorWindow::BOT_devClick(int n) {
  if (n < 1 || n > 10 || bus_waiter.InErrorBox() || scanning) return;
  bool ok = false;
  const int address = device_buttons[n - 1]->text().toInt(&ok, 10);
  if (((ok ? address : 1) & 0xFF) != exchange.device_address.load())
    for (const auto& hook : before_link_change) hook();
  exchange.device_address.store(static_cast<uint8_t>((ok ? address : 1) & 0xFF));
  ClearDeviceData();
}

void SupervisorWindow::COM_comportSelect(int index) {
  if (index < 0 || index > 255 || bus_waiter.InErrorBox() || scanning) return;
  for (const auto& hook : before_link_change) hook();
  // The port changes only between exchanges, so no pass of the old port reads the new one.
  bus_waiter.WaitIdle();
  CloseComPort();
  ClearDeviceData();
  port_result = OpenComPort(static_cast<int16_t>(index + 1), 9600);
  ShowPortResult(COM_comport, static_cast<int16_t>(index + 1), port_result);
  chosen_port = static_cast<int16_t>(index + 1);
  com_port = static_cast<uint8_t>((index + 1) & 0xFF);
}

}  // namespace shared
