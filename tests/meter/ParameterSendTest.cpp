// Sending the Parameters and Alarms pages to the simulated meter through the window.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <mutex>

#include "BoxChecks.h"
#include "EditorValues.h"
#include "InputHold.h"
#include "meter/FormFixture.h"

using namespace shared;
using namespace ampolux;

namespace {

void Type(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(edit, &press);
}

class ParameterSend : public SimFormFixture {
 protected:
  // The pages show the meter's settings once a parameters poll has come back.
  bool PagesFilled() {
    return PumpUntil([&] { return !form->TXT_p02->text().isEmpty() && !form->COM_valall5->currentText().isEmpty(); });
  }
  std::vector<std::vector<uint8_t>> Writes() const {
    std::vector<std::vector<uint8_t>> w;
    for (const SimFrame& f : sim->Frames())
      if (f.payload.size() > 1 && f.payload[1] == 0) w.push_back(f.payload);
    return w;
  }
};

TEST_F(ParameterSend, EditedValuesAreWrittenStoredAndReadBackUnmarked) {
  SetPage(PAGE_PARAMETERS);
  ASSERT_TRUE(PagesFilled());
  EXPECT_EQ(form->TXT_p02->text(), "1.00");
  // The poll goes on while the user types: the edit is not overwritten.
  Type(form->TXT_p02, "0.57");
  ASSERT_TRUE(PumpFrames(3));
  EXPECT_EQ(form->TXT_p02->text(), "0.57");
  EXPECT_TRUE(form->edit_marks.IsMarked(form->TXT_p02));

  sim->ClearFrames();
  form->BOT_senddevice->click();
  EXPECT_EQ(Writes(), (std::vector<std::vector<uint8_t>>{{20, 0, 30, 0, 0, 0, 57}, {20, 0, 200, 0}}));
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_TRUE(form->Timer1->isActive());
  EXPECT_FALSE(form->edit_marks.IsMarked(form->TXT_p02));
  EXPECT_TRUE(form->TXT_p02->text().isEmpty());  // cleared for the re-read
  ASSERT_TRUE(PumpUntil([&] { return form->TXT_p02->text() == "0.57"; }));
  EXPECT_FALSE(form->edit_marks.IsMarked(form->TXT_p02));

  SetPage(PAGE_ALARMS);
  ASSERT_TRUE(PagesFilled());
  form->COM_valall5->setEditText("0.90");
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(form->COM_valall5->lineEdit(), &key);
  sim->ClearFrames();
  form->BOT_senddeviceall->click();
  EXPECT_EQ(Writes(), (std::vector<std::vector<uint8_t>>{{20, 0, 10, 5, 0, 90}, {20, 0, 200, 0}}));
  ASSERT_TRUE(PumpUntil([&] { return form->COM_valall5->currentText() == "0.90"; }));
  EXPECT_FALSE(form->edit_marks.IsMarked(form->COM_valall5));
  EXPECT_TRUE(dialogs.Messages().empty());
  std::lock_guard<std::mutex> lock(model->mutex);
  EXPECT_EQ(model->params.stores, 2);
}

TEST_F(ParameterSend, RefusedValueIsReportedAndTheMeterKeepsItsOwn) {
  SetPage(PAGE_PARAMETERS);
  ASSERT_TRUE(PagesFilled());
  model->SetOption("refuse_index", "34");
  Type(form->TXT_p03, "0");
  Type(form->TXT_p04, "abc");  // not a number: never sent
  sim->ClearFrames();
  form->BOT_senddevice->click();
  EXPECT_EQ(Writes(), (std::vector<std::vector<uint8_t>>{{20, 0, 34, 0, 0}, {20, 0, 200, 0}}));
  EXPECT_EQ(BoxesShown(dialogs), (std::vector<Box>{{"Send parameters to device", "Data not acceptable on one or more parameters",
                                                     BOX_OK | BOX_ICON_EXCLAMATION}}));
  // The meter's own value comes back; the text that could not be sent stays, marked.
  ASSERT_TRUE(PumpUntil([&] { return form->TXT_p03->text() == "15"; }));
  EXPECT_EQ(form->TXT_p04->text(), "abc");
  EXPECT_TRUE(form->edit_marks.IsMarked(form->TXT_p04));
}

TEST_F(ParameterSend, AWindowSystemCloseEndsASendToASilentMeterAtTheNextPass) {
  SetPage(PAGE_PARAMETERS);
  ASSERT_TRUE(PagesFilled());
  Type(form->TXT_p02, "0.57");
  Type(form->TXT_p03, "0");
  sim->InjectFault(SimFault::Silence, -1);  // each attempt: 1.5 s of waiting, then 1 s of pause
  sim->ClearFrames();
  AskWindowSystemCloseAfter(500);
  form->BOT_senddevice->click();  // two rows of three attempts would take 15 s
  const auto ended = std::chrono::steady_clock::now();
  ASSERT_NE(close_asked.time_since_epoch().count(), 0);
  EXPECT_LT(ended - close_asked, std::chrono::milliseconds(4000));
  // The meter took nothing: the send ends at once, without a word about it.
  EXPECT_EQ(Writes().size(), 1u);
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_FALSE(form->Timer1->isActive());
  // Then the window closes as usual.
  ASSERT_TRUE(PumpUntilClosed());
  EXPECT_TRUE(files.ReadSettings().contains("[Configuration]"));
  EXPECT_EQ(Writes().size(), 1u);
}

TEST_F(ParameterSend, AWindowSystemCloseLetsASendTheMeterHasBegunToTakeEndWithItsStore) {
  SetPage(PAGE_PARAMETERS);
  ASSERT_TRUE(PagesFilled());
  Type(form->TXT_p02, "0.57");
  Type(form->TXT_p03, "0");
  Type(form->TXT_p04, "7");
  sim->SetReplyDelayMs(400);  // each write answered late, well within the wait for it
  sim->ClearFrames();
  AskWindowSystemCloseAfter(0);  // comes in after the first write was answered
  form->BOT_senddevice->click();
  ASSERT_NE(close_asked.time_since_epoch().count(), 0);
  // Every marked editor and the store went out, and the window is still there ...
  EXPECT_EQ(Writes(), (std::vector<std::vector<uint8_t>>{
                          {20, 0, 30, 0, 0, 0, 57}, {20, 0, 34, 0, 0}, {20, 0, 35, 0, 7}, {20, 0, 200, 0}}));
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_TRUE(form->isVisible());
  {
    std::lock_guard<std::mutex> lock(model->mutex);
    EXPECT_EQ(model->params.stores, 1);
  }
  // ... until the send has returned: then it closes, and nothing more goes out.
  ASSERT_TRUE(PumpUntilClosed());
  EXPECT_FALSE(form->Timer1->isActive());
  EXPECT_EQ(Writes().size(), 4u);
}

TEST_F(ParameterSend, ClicksAndKeysDuringASendComeAfterItInTheirOrder) {
  SetPage(PAGE_PARAMETERS);
  ASSERT_TRUE(PagesFilled());
  Type(form->TXT_p02, "0.57");
  Type(form->TXT_p03, "0");
  sim->SetReplyDelayMs(400);
  sim->ClearFrames();
  form->show();
  // After the first write the user clicks into another editor, types, and picks the
  // Alarms tab, all while the send goes on.
  QTimer::singleShot(0, [&] {
    SystemClick(form->TXT_p04);
    SystemType("4.25");
    SystemClickTab(PAGE_ALARMS);
  });
  form->BOT_senddevice->click();
  // The send was whole, and none of that input reached the window during it.
  EXPECT_EQ(Writes(), (std::vector<std::vector<uint8_t>>{{20, 0, 30, 0, 0, 0, 57}, {20, 0, 34, 0, 0}, {20, 0, 200, 0}}));
  EXPECT_EQ(form->PGT_tab->currentIndex(), PAGE_PARAMETERS);
  EXPECT_EQ(form->TXT_p04->text(), "");  // cleared for the re-read
  EXPECT_GE(InputHold::HeldCount(), 12u);  // two clicks and four keys, pressed and released
  // Back in the event loop, it comes as it was given.
  ASSERT_TRUE(PumpUntil([&] { return form->PGT_tab->currentIndex() == PAGE_ALARMS; }));
  EXPECT_EQ(form->TXT_p04->text(), "4.25");
  EXPECT_TRUE(form->edit_marks.IsMarked(form->TXT_p04));
  EXPECT_EQ(InputHold::HeldCount(), 0u);
}

TEST_F(ParameterSend, TwoButtonsClickedDuringASendEachActOnceAfterItInTheirOrder) {
  SetPage(PAGE_PARAMETERS);
  ASSERT_TRUE(PagesFilled());
  Type(form->TXT_p02, "0.57");
  sim->SetReplyDelayMs(400);
  sim->ClearFrames();
  QObject counting;
  std::vector<QString> clicked;
  for (QPushButton* b : {form->BOT_defaultpar, form->BOT_readpar})
    QObject::connect(b, &QPushButton::clicked, &counting, [&clicked, b] { clicked.push_back(b->objectName()); });
  // After the first write the user clicks "Default", moves on, clicks "Read" and moves on:
  // each release comes where its own press was, not where the pointer went next.
  QTimer::singleShot(0, [&] {
    SystemClick(form->BOT_defaultpar);
    SystemMove(form->TXT_p01);
    SystemClick(form->BOT_readpar);
    SystemMove(form->TXT_p03);
  });
  form->BOT_senddevice->click();
  EXPECT_EQ(Writes(), (std::vector<std::vector<uint8_t>>{{20, 0, 30, 0, 0, 0, 57}, {20, 0, 200, 0}}));
  EXPECT_TRUE(clicked.empty());
  ASSERT_TRUE(PumpUntil([&] { return InputHold::HeldCount() == 0 && clicked.size() == 2; }));
  EXPECT_EQ(clicked, (std::vector<QString>{"BOT_defaultpar", "BOT_readpar"}));
  // "Read" came second: it dropped what "Default" had marked, and the meter's values return.
  EXPECT_FALSE(form->edit_marks.IsMarked(form->TXT_p01));
  ASSERT_TRUE(PumpUntil([&] { return form->TXT_p02->text() == "0.57"; }));
  EXPECT_EQ(Writes().size(), 2u);
  EXPECT_TRUE(dialogs.Messages().empty());
}

// During a send of the Parameters page's defaults to a late meter, the user clicks into
// P02, types 3.25, clicks "Send to device" and moves on; `then_close`: then the window
// manager's close comes. The value goes out after the first send either way.
class TypedAndSentDuringASend : public ParameterSend {
 protected:
  void Run(bool then_close) {
    SetPage(PAGE_PARAMETERS);
    ASSERT_TRUE(PagesFilled());
    form->BOT_defaultpar->click();
    sim->SetReplyDelayMs(250);
    sim->ClearFrames();
    form->show();
    QTimer::singleShot(0, [this, then_close] {
      SystemClick(form->TXT_p02);
      SystemType("3.25");
      SystemClick(form->BOT_senddevice);
      SystemMove(form->TXT_p04);
      if (then_close) QWindowSystemInterface::handleCloseEvent(form->windowHandle());
    });
    form->BOT_senddevice->click();
    // The first send is whole: the defaults and their store.
    ASSERT_EQ(Writes().size(), 13u);
    EXPECT_EQ(Writes().back(), (std::vector<uint8_t>{20, 0, 200, 0}));
    EXPECT_TRUE(form->isVisible());
    // Then the kept input: P02 alone, in hundredths, and its store.
    if (then_close) {
      ASSERT_TRUE(PumpUntilClosed());
      EXPECT_TRUE(files.ReadSettings().contains("[Configuration]"));
    } else {
      ASSERT_TRUE(PumpUntil([&] { return Writes().size() == 15; }));
    }
    const std::vector<std::vector<uint8_t>> writes = Writes();
    ASSERT_EQ(writes.size(), 15u);
    EXPECT_EQ(writes[13], (std::vector<uint8_t>{20, 0, 30, 0, 0, 1, 0x45}));
    EXPECT_EQ(writes[14], (std::vector<uint8_t>{20, 0, 200, 0}));
    std::lock_guard<std::mutex> lock(model->mutex);
    EXPECT_EQ(model->params.stores, 2);
    EXPECT_TRUE(dialogs.Messages().empty());
  }
};

TEST_F(TypedAndSentDuringASend, TheValueIsWrittenAndStoredAfterTheFirstSend) { Run(false); }

TEST_F(TypedAndSentDuringASend, ACloseAfterItWaitsUntilTheValueIsWrittenAndStored) { Run(true); }

TEST_F(ParameterSend, ReadButtonDropsEditsAndRereads) {
  SetPage(PAGE_ALARMS);
  ASSERT_TRUE(PagesFilled());
  form->COM_rele2->setCurrentIndex(3);
  form->edit_marks.Mark(form->COM_rele2);
  form->BOT_readalarm->click();
  EXPECT_EQ(form->COM_rele2->currentIndex(), -1);
  EXPECT_FALSE(form->edit_marks.IsMarked(form->COM_rele2));
  ASSERT_TRUE(PumpUntil([&] { return form->COM_rele2->currentIndex() == 1; }));
  EXPECT_TRUE(Writes().empty());
}

// One write as the meter sees it: command, index, sub-index (-1: none), field width and value.
struct Wire {
  uint8_t command;
  uint8_t index;
  int sub_index;
  int width;
  int64_t value;
};

std::vector<std::vector<uint8_t>> WireFrames(std::initializer_list<Wire> rows) {
  std::vector<std::vector<uint8_t>> frames;
  for (const Wire& w : rows) {
    std::vector<uint8_t> p = {w.command, 0, w.index};
    if (w.sub_index >= 0) p.push_back(static_cast<uint8_t>(w.sub_index));
    for (int shift = 8 * (w.width - 1); shift >= 0; shift -= 8) p.push_back(static_cast<uint8_t>(w.value >> shift));
    frames.push_back(p);
  }
  return frames;
}

TEST_F(ParameterSend, DefaultsAndOneValueOfEachKindGoOutAtTheirIndexes) {
  SetPage(PAGE_PARAMETERS);
  ASSERT_TRUE(PagesFilled());
  sim->ClearFrames();
  form->BOT_defaultpar->click();
  form->BOT_senddevice->click();
  form->BOT_defaultall->click();
  form->BOT_senddeviceall->click();
  EXPECT_EQ(Writes(), WireFrames({
                          {20, 0, -1, 4, 5},    // P01
                          {20, 30, -1, 4, 100},  // P02 "1" in hundredths
                          {20, 34, -1, 2, 90},   // P03
                          {20, 35, -1, 2, 4},    // P04
                          {20, 5, -1, 1, 0},     // A01 three-phase
                          {20, 20, -1, 2, 400},  // A02
                          {20, 6, 0, 1, 1},      // A03 L1 direct
                          {20, 6, 1, 1, 1},      // A03 L2
                          {20, 6, 2, 1, 1},      // A03 L3
                          {20, 7, -1, 1, 1},     // A04 50 Hz
                          {20, 8, -1, 1, 1},     // A05 address 1
                          {20, 16, -1, 1, 0},    // A06 °C
                          {20, 200, -1, 1, 0},   // store
                          {20, 10, 0, 2, 110},   // thresholds AL00 .. AL06
                          {20, 10, 1, 2, 95},
                          {20, 10, 2, 2, 100},
                          {20, 10, 3, 2, 60},
                          {20, 10, 4, 2, 120},
                          {20, 10, 5, 2, 90},  // "0.90" in hundredths
                          {20, 10, 6, 2, 5},
                          {20, 9, 0, 2, 10},  // delays
                          {20, 9, 1, 2, 10},
                          {20, 9, 2, 2, 10},
                          {20, 9, 3, 2, 10},
                          {20, 9, 4, 2, 10},
                          {20, 9, 5, 2, 10},
                          {20, 9, 6, 2, 10},
                          {20, 12, 0, 1, 0},  // units: sec
                          {20, 12, 1, 1, 0},
                          {20, 12, 2, 1, 0},
                          {20, 12, 3, 1, 0},
                          {20, 12, 4, 1, 0},
                          {20, 12, 5, 1, 0},
                          {20, 12, 6, 1, 0},
                          {20, 29, 0, 1, 1},  // relays: 1
                          {20, 29, 1, 1, 1},
                          {20, 29, 2, 1, 1},
                          {20, 29, 3, 1, 1},
                          {20, 29, 4, 1, 1},
                          {20, 29, 5, 1, 1},
                          {20, 29, 6, 1, 1},
                          {20, 200, -1, 1, 0},
                      }));
  EXPECT_TRUE(dialogs.Messages().empty());

  // One value off its default for each kind of editor and field. A send ends by emptying
  // both pages, marks included, so each page is edited just before its own send.
  using Edit = std::pair<const char*, EditorValue>;
  const auto edit = [&](std::initializer_list<Edit> edits) {
    for (const auto& [name, value] : edits) {
      QWidget* w = form->findChild<QWidget*>(name);
      ASSERT_TRUE(w) << name;
      ApplyEditorValue(w, value);
      form->edit_marks.Mark(w);
    }
  };
  ASSERT_TRUE(PagesFilled());
  sim->ClearFrames();
  edit({
      {"TXT_p01", EditorValue::WithText("-7")},    // signed 32 bits
      {"TXT_p02", EditorValue::WithText("2.57")},  // hundredths, 32 bits
      {"TXT_p03", EditorValue::WithText("7")},     // 16 bits
      {"COM_a01", EditorValue::WithItem(1)},       // the item itself
      {"COM_a02", EditorValue::WithText("230")},   // a list typed as text
      {"COM_a03B", EditorValue::WithItem(1)},      // item + 1 under a sub-index
      {"COM_a05", EditorValue::WithItem(41)},      // item + 1
  });
  form->BOT_senddevice->click();
  edit({
      {"TXT_valall2", EditorValue::WithText("250")},   // a threshold typed in an edit
      {"COM_valall5", EditorValue::WithText("0.85")},  // a threshold in hundredths
      {"COM_delayA3", EditorValue::WithText("30")},
      {"COM_secminA4", EditorValue::WithItem(1)},
      {"COM_rele6", EditorValue::WithItem(3)},
  });
  form->BOT_senddeviceall->click();
  EXPECT_EQ(Writes(), WireFrames({
                          {20, 0, -1, 4, 0xFFFFFFF9},
                          {20, 30, -1, 4, 257},
                          {20, 34, -1, 2, 7},
                          {20, 5, -1, 1, 1},
                          {20, 20, -1, 2, 230},
                          {20, 6, 1, 1, 2},
                          {20, 8, -1, 1, 42},
                          {20, 200, -1, 1, 0},
                          {20, 10, 2, 2, 250},
                          {20, 10, 5, 2, 85},
                          {20, 9, 3, 2, 30},
                          {20, 12, 4, 1, 1},
                          {20, 29, 6, 1, 3},
                          {20, 200, -1, 1, 0},
                      }));
  EXPECT_TRUE(dialogs.Messages().empty());
}

}  // namespace
