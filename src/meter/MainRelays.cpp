// The Test page (manual relay outputs and the test sequence), the resets of the
// Record page and the watchdog test of the Debug page.
#include <QPushButton>

#include "ManualOutputs.h"
#include "meter/Main.h"
#include "meter/Relays.h"

using namespace shared;

namespace {
// Builds the byte requests for the meter's reset and watchdog commands and connects the Test,
// Record and Debug buttons to the handlers that send them. Each button handler first asks BusFree,
// so it does nothing while an error box is open or a bus scan runs. Resets go through SendReset,
// which may ask for confirmation and then posts the request. Manual outputs and the watchdog word
// go to the write engine instead. The test sequence object keeps its own state, and clicks,
// TestSequenceTick and EndTestSequence drive it, the first and third of these passing it the
// latest device status bits.
constexpr uint8_t PARAMETERS_COMMAND = 20;
constexpr uint8_t RESET_INDEX = 33;
constexpr uint8_t WATCHDOG_INDEX = 31;
// Index into ui_texts of the caption shared by every reset confirmation box; each click handler
// supplies the message entry.
constexpr int TEXT_RESET_CAPTION = 165;
}  // namespace

// Five bytes: command, write operation, parameter index, the reset mask and a trailing zero. Each
// bit of the mask selects one group of values, so the all-counters mask 192 is 64 | 128.
Payload ResetRequest(uint8_t mask) { return {PARAMETERS_COMMAND, WRITE_OPERATION, RESET_INDEX, mask, 0}; }

// Returns nothing unless the word is exactly eight characters and each one is from A to Z; lower
// case, digits or accented letters make it fail. A valid word gives the three header bytes plus
// eight letter codes, eleven bytes in all.
std::optional<Payload> WatchdogRequest(const QString& word) {
  if (word.size() != 8) return std::nullopt;
  Payload p{PARAMETERS_COMMAND, WRITE_OPERATION, WATCHDOG_INDEX};
  for (const QChar c : word) {
    if (c < QLatin1Char('A') || c > QLatin1Char('Z')) return std::nullopt;
    p.push_back(static_cast<uint8_t>(c.unicode()));
  }
  return p;
}

void TFRM_multimeter::ConnectRelayHandlers() {
  // Checkable, so its checked state can follow the running bit registered below.
  BOT_startseq->setCheckable(true);
  test_sequence.SetPollTimer(Timer1);
  test_sequence.SetUiText([this](int entry) {
    // An out-of-range entry gives an empty string instead of indexing past ui_texts.
    return entry >= 0 && static_cast<size_t>(entry) < ui_texts.size() ? ui_texts[entry] : QString();
  });
  // The start button's checked state is tied to SEQUENCE_RUNNING_BIT of the device status bits.
  test_sequence.SetMirroredButtons({{BOT_startseq, SEQUENCE_RUNNING_BIT}});
  connect(BOT_senddeviceman, &QPushButton::clicked, this, &TFRM_multimeter::BOT_senddevicemanClick);
  connect(BOT_startseq, &QPushButton::clicked, this, &TFRM_multimeter::BOT_startseqClick);
  connect(BOT_stopseq, &QPushButton::clicked, this, &TFRM_multimeter::BOT_stopseqClick);
  connect(BOT_testwatchdog, &QPushButton::clicked, this, &TFRM_multimeter::BOT_testwatchdogClick);
  connect(BOT_resetV, &QPushButton::clicked, this, &TFRM_multimeter::BOT_resetVClick);
  connect(BOT_resetI, &QPushButton::clicked, this, &TFRM_multimeter::BOT_resetIClick);
  connect(BOT_resetT, &QPushButton::clicked, this, &TFRM_multimeter::BOT_resetTClick);
  connect(BOT_resetC, &QPushButton::clicked, this, &TFRM_multimeter::BOT_resetCClick);
  connect(BOT_resetTV, &QPushButton::clicked, this, &TFRM_multimeter::BOT_resetTVClick);
  connect(BOT_resetVLL, &QPushButton::clicked, this, &TFRM_multimeter::BOT_resetVLLClick);
  connect(BOT_resetKWH, &QPushButton::clicked, this, &TFRM_multimeter::BOT_resetKWHClick);
  connect(BOT_resetKVARH, &QPushButton::clicked, this, &TFRM_multimeter::BOT_resetKVARHClick);
  connect(BOT_resetAllcounters, &QPushButton::clicked, this, &TFRM_multimeter::BOT_resetAllcountersClick);
}

bool TFRM_multimeter::BusFree() const { return !bus_waiter.InErrorBox() && !scanning; }

void TFRM_multimeter::BOT_senddevicemanClick() {
  if (!BusFree()) return;
  const uint16_t mask = ButtonMask({BOT_man1, BOT_man2, BOT_man3});
  // Unsent edits of the parameter pages survive the clearing.
  SendManualOutputs(write_engine, mask, {nullptr, [this] { ClearShownData(true); }});
}

// A negative confirmation_entry skips the dialog; otherwise only an OK answer lets the request go
// out, and Cancel is the default button.
void TFRM_multimeter::SendReset(uint8_t mask, int confirmation_entry) {
  if (!BusFree()) return;
  if (confirmation_entry >= 0 &&
      dialogs.MessageBox(ui_texts[TEXT_RESET_CAPTION], ui_texts[confirmation_entry],
                         BOX_OKCANCEL | BOX_ICON_QUESTION | BOX_DEFAULT_BUTTON2) != ANSWER_OK)
    return;
  // Posted once the bus is free and not awaited: the next status polls show the result.
  const Payload request = ResetRequest(mask);
  PostRawRequest(exchange, bus_waiter, request.data(), request.size(), -1, false);
}

// Single bits for the maximum-value groups; only the energy-counter resets below pass a
// confirmation entry.
void TFRM_multimeter::BOT_resetVClick() { SendReset(1); }
void TFRM_multimeter::BOT_resetIClick() { SendReset(2); }
void TFRM_multimeter::BOT_resetTClick() { SendReset(4); }
void TFRM_multimeter::BOT_resetCClick() { SendReset(8); }
void TFRM_multimeter::BOT_resetTVClick() { SendReset(16); }
void TFRM_multimeter::BOT_resetVLLClick() { SendReset(32); }
void TFRM_multimeter::BOT_resetKWHClick() { SendReset(64, 167); }
void TFRM_multimeter::BOT_resetKVARHClick() { SendReset(128, 168); }
void TFRM_multimeter::BOT_resetAllcountersClick() { SendReset(192, 166); }

void TFRM_multimeter::BOT_testwatchdogClick() {
  if (!BusFree()) return;
  const std::optional<Payload> request = WatchdogRequest(watchdog_word);
  if (!request) {
    dialogs.MessageBox(QStringLiteral("Test Watchdog"),
                       QStringLiteral("The watchdog word \"%1\" of the settings file (key %2) is not eight upper-case "
                                      "letters A to Z. Nothing was sent.")
                           .arg(watchdog_word, QLatin1String(KEY_WATCHDOG_WORD)),
                       BOX_OK | BOX_ICON_EXCLAMATION);
    return;
  }
  // Hourglass and no polls until the meter has answered; nothing is reported.
  WriteEngine::Frame frame(write_engine);
  write_engine.Command(*request, WATCHDOG_TIMEOUT_MS);
}

void TFRM_multimeter::BOT_startseqClick() {
  if (BusFree()) test_sequence.StartClick(device_status_bits);
}

void TFRM_multimeter::BOT_stopseqClick() {
  if (BusFree()) test_sequence.End();
}

void TFRM_multimeter::TestSequenceTick() { test_sequence.Tick(device_status_bits); }

void TFRM_multimeter::EndTestSequence() {
  // Unlike the button handlers, this ignores a running scan and only waits out an open error box.
  if (!bus_waiter.InErrorBox()) test_sequence.End();
}
