// The poll cycle, reply dispatch and the RS232 test page.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>

#include "Main.h"
#include "PollCycle.h"
#include "Rs232Test.h"

void TFRM_multimeter::Timer1Timer() {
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
}

void TFRM_multimeter::ShowNoCommunication() {
  TXT_alarm->setText(ui_texts[89]);
  TXT_alarm->show();
  SHA_alarm->show();
  IMG_alarm->show();
}

void TFRM_multimeter::ShowReply() {
  const std::vector<ReplyDecoder> decoders = {
      {10, [this] { ShowMeasures(); }},     {20, [this] { ShowParameters(); }},
      {200, [this] { ShowCalibration(); }}, {230, [this] { ShowWaveforms(); }},
      {235, [this] { ShowHarmonics(); }},
  };
  DispatchReply(
      exchange, PGT_tab->currentIndex() == PAGE_RS232_TEST,
      [this] {
        TXT_rx->setPlainText(Rs232Listing(exchange.rx_buffer, exchange.rx_count));
        LAB_numbytes->setText(Rs232ByteCount(exchange.rx_count));
      },
      decoders);
}

void TFRM_multimeter::FlushPendingReplies() {
  // A poll may still be out; its reply is read only once the exchange thread is done.
  bus_waiter.WaitIdle();
  for (int i = 0; i < 4; ++i) ShowReply();
}

void TFRM_multimeter::ClearDeviceData() { ClearShownData(false); }

void TFRM_multimeter::ClearShownData(bool keep_marked_editors) {
  // First, so that a reply still in the area is dropped by the next ShowReply.
  exchange.last_address.store(0);

  for (QLabel* l : {LAB_cosfi,   LAB_cosfiR,     LAB_cosfiS,     LAB_cosfiT,     LAB_cosfizone, LAB_cosfizoneR,
                    LAB_cosfizoneS, LAB_cosfizoneT, TXT_alarm,   LAB_volt,       LAB_voltR,      LAB_voltS,
                    LAB_voltT,   LAB_conc,       LAB_concR,      LAB_concS,      LAB_concT,     LAB_current,
                    LAB_currentR, LAB_currentS,  LAB_currentT,   LAB_temp,       LAB_kvar,      LAB_varR,
                    LAB_varS,    LAB_varT,       LAB_kva,        LAB_vaR,        LAB_vaS,       LAB_vaT,
                    LAB_kw,      LAB_wR,         LAB_wS,         LAB_wT,         LAB_thdI,      LAB_thdIR,
                    LAB_thdIS,   LAB_thdIT,      LAB_thdV,       LAB_thdVR,      LAB_thdVS,     LAB_thdVT,
                    LAB_freq,    LAB_kwh,        LAB_kwhR,       LAB_kwhS,       LAB_kwhT,      LAB_kvarh,
                    LAB_kvarhR,  LAB_kvarhS,     LAB_kvarhT})
    l->clear();
  for (QProgressBar* b : {BAR_current, BAR_currentR, BAR_currentS, BAR_currentT}) b->setValue(0);
  SHA_alarm->hide();
  IMG_alarm->hide();

  for (QLabel* l : {LAB_voltRNM, LAB_voltSNM, LAB_voltTNM, LAB_voltRSM, LAB_voltSTM, LAB_voltTRM, LAB_currentRM,
                    LAB_currentSM, LAB_currentTM, LAB_thdVRM, LAB_thdVSM, LAB_thdVTM, LAB_thdIRM, LAB_thdISM,
                    LAB_thdITM, LAB_tempM})
    l->clear();

  TXT_version->clear();
  TXT_checksum->clear();
  Series1->clear();
  Series2->clear();
  for (QLabel* l : {LAB_Vratio, LAB_Iratio, LAB_Voffset, LAB_Ioffset}) l->clear();
  harmonic_bars_v->remove(0, harmonic_bars_v->count());
  harmonic_bars_i->remove(0, harmonic_bars_i->count());
  for (QLabel* l : {LAB_campioni, LAB_poszeroV, LAB_poszeroI, LAB_VefffondR, LAB_VefffondS, LAB_VefffondT,
                    LAB_IefffondR, LAB_IefffondS, LAB_IefffondT, LAB_offVR, LAB_offVS, LAB_offVT, LAB_offIR,
                    LAB_offIS, LAB_offIT, LAB_rappVR, LAB_rappVS, LAB_rappVT, LAB_rappIR, LAB_rappIS, LAB_rappIT})
    l->clear();

  // The editors of the Parameters and Alarms pages: emptied or unselected, then unmarked.
  // After a failed exchange an edit the user has not sent yet stays as it is.
  ClearParameterPages(keep_marked_editors);
}

void TFRM_multimeter::PGT_tabChange(int index) {
  exchange.poll_page.store(static_cast<uint8_t>(index < 0 ? 0 : index));
  if (index == PAGE_RS232_TEST) {
    Timer1->stop();
  } else {
    Timer1->start();
  }
}

void TFRM_multimeter::BOT_sendClick() {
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
