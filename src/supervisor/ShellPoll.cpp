// The poll tick, reply dispatch, the RS232 test page and the clearing of shown data.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <QtCharts/QBarSet>
#include <QtCharts/QLineSeries>

#include "Rs232Test.h"
#include "SupervisorWindow.h"

namespace shared {

void SupervisorWindow::Timer1Timer() {
  // While an error box is up (or a scan lets paint events in), ticks return at once.
  if (bus_waiter.InErrorBox() || scanning) return;
  // A port that hung up (a pulled adapter) counts as failed to open from here on: blank once.
  if (ComPortLost(port_result)) ClearShownData(true);
  PollActions act;
  act.port_closed = [this] { ShowNoCommunication(); };
  act.comm_failed = [this] {
    ClearShownData(true);
    ShowNoCommunication();
  };
  act.posted = [this](uint8_t address) {
    TXT_numdevice->setText(QStringLiteral("%1: %2").arg(ui_texts[6]).arg(address));
  };
  act.answered = [this] { ShowReply(); };
  PollTick(exchange, poll_state, {port_result == 0, CHK_fondamentali->isChecked(), CHK_stopsererr->isChecked()}, act);
  for (const auto& hook : after_poll) hook();
}

void SupervisorWindow::ShowNoCommunication() {
  TXT_alarm->setText(ui_texts[89]);
  TXT_alarm->show();
  alarm_marker->show();
  IMG_alarm->show();
}

void SupervisorWindow::ShowReply() {
  DispatchReply(
      exchange, PGT_tab->currentIndex() == bus_profile.rs232_test_page,
      [this] {
        TXT_rx->setPlainText(Rs232Listing(exchange.rx_buffer, exchange.rx_count));
        LAB_numbytes->setText(Rs232ByteCount(exchange.rx_count));
      },
      reply_decoders);
}

void SupervisorWindow::FlushPendingReplies() {
  // A poll may still be out; its reply is read only once the exchange thread is done.
  bus_waiter.WaitIdle();
  for (int i = 0; i < 4; ++i) ShowReply();
}

void SupervisorWindow::ClearDeviceData() { ClearShownData(false); }

void SupervisorWindow::ClearShownData(bool keep_marked_editors) {
  // First, so that a reply still in the area is dropped by the next ShowReply.
  exchange.last_address.store(0);
  const ShownDataTable& t = shown_data;
  if (t.reset_state) t.reset_state();
  for (QLabel* l : t.captions) l->clear();
  for (QProgressBar* b : t.gauges) b->setValue(0);
  for (QWidget* w : t.hidden) w->hide();
  for (QLineSeries* s : t.series) s->clear();
  for (QBarSet* b : t.bar_sets) b->remove(0, b->count());
  // After a failed exchange an edit the user has not sent yet stays as it is.
  if (t.editors) t.editors(keep_marked_editors);
}

void SupervisorWindow::PGT_tabChange(int index) {
  exchange.poll_page.store(static_cast<uint8_t>(index < 0 ? 0 : index));
  if (index == bus_profile.rs232_test_page) {
    Timer1->stop();
  } else {
    Timer1->start();
  }
}

void SupervisorWindow::BOT_sendClick() {
  if (bus_waiter.InErrorBox() || scanning) return;
  const std::vector<uint8_t> payload = ParseRs232Payload(TXT_tx->toPlainText());
  bus_waiter.WaitIdle();
  // The count goes with the listing: a request left unanswered shows neither.
  TXT_rx->clear();
  LAB_numbytes->clear();
  if (!PostRawRequest(exchange, bus_waiter, payload.data(), payload.size(), -1, true)) return;
  ShowReply();
  TXT_rx->repaint();
}

}  // namespace shared
