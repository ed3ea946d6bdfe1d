// The Test page (manual steps, automatic steps acquisition, the test sequence), the step
// counters of the Status page and the kvar reading of the Debug page.
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "ManualOutputs.h"
#include "pfc/Main.h"
#include "pfc/StepCommands.h"

using namespace shared;
using namespace capriven;

namespace {

// Runs `action` when the label is clicked with the left button.
class LabelClick : public QObject {
 public:
  LabelClick(QLabel* label, std::function<void()> action) : QObject(label), action_(std::move(action)) {
    label->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const auto* label = static_cast<QLabel*>(watched);
      if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
        action_();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void TFRM_powfactcont::ConnectStepHandlers() {
  BOT_startseq->setCheckable(true);
  test_sequence.SetPollTimer(Timer1);
  test_sequence.SetUiText([this](int entry) {
    return entry >= 0 && static_cast<size_t>(entry) < ui_texts.size() ? ui_texts[entry] : QString();
  });
  test_sequence.SetMirroredButtons({{BOT_autostep, ACQUISITION_RUNNING_BIT}, {BOT_startseq, SEQUENCE_RUNNING_BIT}});
  connect(BOT_senddeviceman, &QPushButton::clicked, this, &TFRM_powfactcont::BOT_senddevicemanClick);
  connect(BOT_autostep, &QPushButton::clicked, this, &TFRM_powfactcont::BOT_autostepClick);
  connect(BOT_autosteps, &QPushButton::clicked, this, &TFRM_powfactcont::BOT_autostepsClick);
  connect(BOT_startseq, &QPushButton::clicked, this, &TFRM_powfactcont::BOT_startseqClick);
  connect(BOT_stopseq, &QPushButton::clicked, this, &TFRM_powfactcont::BOT_stopseqClick);
  for (int k = 1; k <= STEP_COUNT; ++k) {
    new LabelClick(LAB_inserzionistep[k], [this, k] { LAB_inserzionistepClick(k); });
    new LabelClick(LAB_tempostep[k], [this, k] { LAB_tempostepClick(k); });
  }
}

void TFRM_powfactcont::BOT_senddevicemanClick() {
  if (bus_waiter.InErrorBox() || scanning) return;
  std::vector<const QAbstractButton*> buttons;
  for (int k = 1; k <= STEP_COUNT; ++k) buttons.push_back(BOT_man_k[k]);
  // A controller in automatic mode ignores the choice; unsent edits of the parameter
  // pages survive the clearing.
  SendManualOutputs(write_engine, ButtonMask(buttons),
                    {[this] { return device_in_auto_mode != 0; }, [this] { ClearShownData(true); }});
}

void TFRM_powfactcont::LAB_inserzionistepClick(int step) { EditInsertionCounter(step); }
void TFRM_powfactcont::LAB_tempostepClick(int step) { EditOnTimeCounter(step); }

void TFRM_powfactcont::EditInsertionCounter(int step) {
  if (step >= 1 && step <= STEP_COUNT) EditCounter(step, INSERTIONS_COUNTER, LAB_inserzionistep[step]);
}

void TFRM_powfactcont::EditOnTimeCounter(int step) {
  if (step >= 1 && step <= STEP_COUNT) EditCounter(step, ON_TIME_COUNTER, LAB_tempostep[step]);
}

void TFRM_powfactcont::EditCounter(int step, const StepCounter& counter, QLabel* label) {
  if (bus_waiter.InErrorBox() || scanning) return;
  // Timer1 stays off from here to the end, whichever way out; no hourglass.
  WriteEngine::Frame frame(write_engine, WriteEngine::Frame::Cursor::Unchanged);
  // The status reply leaves the counters of a step the controller lacks empty.
  if (!label || label->text().isEmpty()) return;
  const auto& t = ui_texts;
  if (write_engine.ShowBox(t[TEXT_COUNTER_CAPTION], CounterQuestion(t[counter.question_entry], step),
                           BOX_OKCANCEL | BOX_ICON_EXCLAMATION) != ANSWER_OK)
    return;
  QString typed;
  if (!write_engine.AskText(t[counter.input_caption_entry], t[counter.input_prompt_entry], typed)) return;
  // A text that is not a count the controller can hold is refused here: sending it as 0
  // would wipe the counter.
  const std::optional<uint32_t> value = CounterValue(typed, counter.factor);
  if (!value) {
    write_engine.ShowBox(TEXT_COUNTER_CAPTION, TEXT_COUNTER_REFUSED, BOX_OK | BOX_ICON_EXCLAMATION);
    return;
  }
  const uint8_t status = write_engine.SendIndexedLongRequest(COUNTER_COMMAND, WRITE_OPERATION, counter.index,
                                                             static_cast<uint8_t>(step), *value);
  if (const std::optional<int> entry = CounterMessage(status))
    write_engine.ShowBox(TEXT_COUNTER_CAPTION, *entry, BOX_OK | BOX_ICON_EXCLAMATION);
  // The counters are shown afresh by the next status reply; unsent edits stay.
  ClearShownData(true);
}

void TFRM_powfactcont::BOT_autostepClick() {
  if (bus_waiter.InErrorBox() || scanning) return;
  WriteEngine::Frame frame(write_engine);
  const uint8_t status = write_engine.Command(AcquisitionRequest(), ACQUISITION_TIMEOUT_MS);
  // The answers of the test command, as for the test sequence's opening.
  if (const std::optional<int> entry = SequenceFailureMessage(status))
    write_engine.ShowBox(TEXT_ACQUISITION_CAPTION, *entry, BOX_OK | BOX_ICON_EXCLAMATION);
}

void TFRM_powfactcont::BOT_autostepsClick() {
  if (bus_waiter.InErrorBox() || scanning) return;
  WriteEngine::Frame frame(write_engine);
  const uint8_t status = write_engine.Command(KvarReadingRequest(), KVAR_READING_TIMEOUT_MS);
  // A close during an unanswered reading ends it without a word.
  if (exchange.thread_stop.load(std::memory_order_acquire) != 0 || write_engine.Abandoning()) return;
  if (CHK_stopsererr->isChecked() && exchange.reply_ok.load(std::memory_order_acquire) == 0)
    write_engine.BufferErrorBox();
  if (const std::optional<QString> text = KvarReadingMessage(status))
    write_engine.ShowBox(QString::fromLatin1(KVAR_READING_CAPTION), *text, BOX_OK | BOX_ICON_EXCLAMATION);
}

void TFRM_powfactcont::BOT_startseqClick() {
  if (!bus_waiter.InErrorBox() && !scanning) test_sequence.StartClick(device_status_bits);
}

void TFRM_powfactcont::BOT_stopseqClick() {
  if (!bus_waiter.InErrorBox() && !scanning) test_sequence.End();
}

void TFRM_powfactcont::TestSequenceTick() { test_sequence.Tick(device_status_bits); }

void TFRM_powfactcont::EndTestSequence() {
  if (!bus_waiter.InErrorBox()) test_sequence.End();
}
