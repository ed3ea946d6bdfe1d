#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

#include "BoxChecks.h"
#include "Dialogs.h"
#include "EditMarks.h"
#include "SimBusSetup.h"
#include "SimMeter.h"
#include "WriteEngine.h"
#include "meter/MeterTables.h"

using namespace shared;

namespace {

// Records whether the poll timer was running whenever a box came up.
class WatchingDialogs : public ScriptedDialogs {
 public:
  int MessageBox(const QString& caption, const QString& text, unsigned flags) override {
    timer_active_at_box.push_back(timer && timer->isActive());
    const QCursor* cursor = QApplication::overrideCursor();
    cursor_at_box.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
    if (on_box) on_box();
    return ScriptedDialogs::MessageBox(caption, text, flags);
  }
  QTimer* timer = nullptr;
  std::function<void()> on_box;  // what the user does while the box is up
  std::vector<bool> timer_active_at_box;
  std::vector<Qt::CursorShape> cursor_at_box;
};

// A page of three editors sent through the write engine to the simulated meter over a
// pseudo-terminal, with the real exchange thread in between.
class WriteEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(link.Open(38400));
    link.StartThread(AMPOLUX_LINK);

    delay = new QLineEdit(&page);
    ratio = new QLineEdit(&page);
    relay = new QComboBox(&page);
    relay->addItems({"0", "1", "2", "3"});
    for (QWidget* w : {static_cast<QWidget*>(delay), static_cast<QWidget*>(ratio), static_cast<QWidget*>(relay)})
      marks.Register(w);
    rows = {FieldRow(delay, {20, 9, 3, 2, FieldSource::Integer}),     // delay of alarm row 3
            FieldRow(ratio, {20, 30, -1, 4, FieldSource::Hundredths}),  // P02
            FieldRow(relay, {20, 29, 3, 1, FieldSource::Item})};        // relay of alarm row 3

    poll_timer.setInterval(100);
    poll_timer.start();
    dialogs.timer = &poll_timer;
    engine.SetPollTimer(&poll_timer);
    engine.SetHooks({[this] { ShowReply(); },
                     [this] {
                       ++clears;
                       for (QWidget* w : marks.Editors()) EmptyEditor(w);
                       marks.ClearMarks();
                     },
                     [](int entry) { return QString("text %1").arg(entry); },
                     [this] { return stop_on_error; }});
  }
  void TearDown() override { link.Close(); }
  void ShowReply() {
    shown_while_busy += area.Idle() ? 0 : 1;
    if (area.reply_ok.exchange(0) == 1) shown_echoes.push_back(area.rx_buffer[3]);
  }
  std::vector<Payload> Sent() const {
    std::vector<Payload> out;
    for (const SimFrame& f : sim.Frames()) out.push_back(f.payload);
    return out;
  }
  // Answers every write of command 20 with the status chosen for its index (0 otherwise).
  void ScriptStatuses(std::map<uint8_t, uint8_t> statuses) {
    sim.SetHandler(20, [statuses](uint8_t, const std::vector<uint8_t>& q) -> std::optional<std::vector<uint8_t>> {
      auto it = statuses.find(q[2]);
      return std::vector<uint8_t>{20, 1, q[2], it == statuses.end() ? uint8_t{0} : it->second};
    });
  }

  std::shared_ptr<SimMeterModel> model = std::make_shared<SimMeterModel>();
  SimLink link{2, {1}, model};
  SimInstrument& sim = link.sim;
  ExchangeArea& area = link.area;
  std::unique_ptr<TFPthread>& thread = link.thread;
  BusWaiter waiter{area};
  WatchingDialogs dialogs;
  WriteEngine engine{area, waiter, dialogs, METER_WRITES};
  QTimer poll_timer;
  QWidget page;
  EditMarks marks;
  QLineEdit* delay;
  QLineEdit* ratio;
  QComboBox* relay;
  std::vector<WriteRow> rows;
  bool stop_on_error = false;
  int clears = 0;
  int shown_while_busy = 0;
  std::vector<uint8_t> shown_echoes;
};

TEST_F(WriteEngineTest, NoMarksSendsNothingAndShowsNothing) {
  delay->setText("10");
  const auto result = engine.SendPage(rows, marks, true);
  EXPECT_FALSE(result.sent_any);
  EXPECT_EQ(sim.FrameCount(), 0u);
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_EQ(clears, 1);
  EXPECT_TRUE(poll_timer.isActive());
}

TEST_F(WriteEngineTest, MarkedRowsGoOutInOrderThenTheStore) {
  delay->setText("30");
  ratio->setText("0.57");  // rounded, not truncated to 56
  relay->setCurrentIndex(2);
  marks.Mark(ratio);
  marks.Mark(delay);
  marks.Mark(relay);
  const auto result = engine.SendPage(rows, marks, true);
  EXPECT_EQ(Sent(), (std::vector<Payload>{{20, 0, 9, 3, 0, 30}, {20, 0, 30, 0, 0, 0, 57}, {20, 0, 29, 3, 2}, {20, 0, 200, 0}}));
  EXPECT_FALSE(result.message);
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_EQ(engine.write_acknowledged, 1);
  // The meter kept the values; the page is cleared and unmarked for the re-read.
  std::vector<uint8_t> kept;
  {
    std::lock_guard<std::mutex> lock(model->mutex);
    EXPECT_EQ(model->params.stores, 1);
    kept = model->params.ReadReply();
  }
  EXPECT_EQ(kept[39 + 6 - 3], 0);
  EXPECT_EQ(kept[39 + 7 - 3], 30);
  EXPECT_EQ(kept[79 - 3], 57);
  EXPECT_EQ(kept[61 + 3 - 3], 2);
  EXPECT_EQ(clears, 1);
  EXPECT_FALSE(marks.IsMarked(ratio));
  EXPECT_TRUE(delay->text().isEmpty());
}

TEST_F(WriteEngineTest, WithoutRereadTheMarksStay) {
  delay->setText("30");
  marks.Mark(delay);
  engine.SendPage(rows, marks, false);
  EXPECT_EQ(clears, 0);
  EXPECT_TRUE(marks.IsMarked(delay));
  EXPECT_EQ(sim.FrameCount(), 2u);
}

TEST_F(WriteEngineTest, WrongEchoIsTriedThreeTimesThenReportedAsCommunicationProblem) {
  sim.SetHandler(20, [](uint8_t, const std::vector<uint8_t>&) { return std::vector<uint8_t>{20, 1, 99, 0}; });
  stop_on_error = true;
  delay->setText("30");
  marks.Mark(delay);
  const auto result = engine.SendPage(rows, marks, true);
  // Three identical frames, no store (nothing was acknowledged).
  EXPECT_EQ(Sent(), (std::vector<Payload>(3, Payload{20, 0, 9, 3, 0, 30})));
  EXPECT_EQ(engine.write_acknowledged, 0);
  std::vector<Box> boxes(3, Box{"Errore buffer", "Buffer: 200,2,4,20,1,99,0", 0u});
  boxes.push_back({"text 68", "text 66", BOX_OK | BOX_ICON_EXCLAMATION});
  ASSERT_EQ(BoxesShown(dialogs), boxes);
  EXPECT_EQ(result.message, TEXT_COMMUNICATION_PROBLEM);
  // No poll may run while any box of the send is open, and no box shows the hourglass.
  EXPECT_EQ(dialogs.timer_active_at_box, std::vector<bool>(4, false));
  EXPECT_EQ(dialogs.cursor_at_box, std::vector<Qt::CursorShape>(4, Qt::ArrowCursor));
  EXPECT_TRUE(poll_timer.isActive());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WriteEngineTest, BuilderReturnsTheStatusOfTheAcceptedEcho) {
  ScriptStatuses({{7, 2}});
  EXPECT_EQ(engine.SendByteRequest(20, 0, 7, 1), 2);
  EXPECT_EQ(engine.write_acknowledged, 1);
  EXPECT_EQ(engine.SendIndexedWordRequest(20, 0, 10, 0, 440), 0);
  EXPECT_EQ(Sent(), (std::vector<Payload>{{20, 0, 7, 1}, {20, 0, 10, 0, 0x01, 0xB8}}));
  EXPECT_EQ(area.first_byte_timeout.load(), 1500);
}

TEST_F(WriteEngineTest, StatusesOneAndTwoTogetherAreNotSuccess) {
  ScriptStatuses({{9, 1}, {30, 2}});
  delay->setText("30");
  ratio->setText("2.5");
  marks.Mark(delay);
  marks.Mark(ratio);
  engine.SendPage(rows, marks, true);
  // Refusals are still echoes: the store follows.
  EXPECT_EQ(Sent().back(), StoreRequest());
  EXPECT_EQ(BoxTexts(dialogs), std::vector<QString>{"text 69"});
}

TEST_F(WriteEngineTest, RefusedStoreIsACommunicationProblem) {
  ScriptStatuses({{200, 1}});
  relay->setCurrentIndex(1);
  marks.Mark(relay);
  engine.SendPage(rows, marks, true);
  EXPECT_EQ(sim.FrameCount(), 2u);
  EXPECT_EQ(BoxTexts(dialogs), std::vector<QString>{"text 66"});
}

TEST_F(WriteEngineTest, UnacceptableValuesAreNotSentAndStayMarked) {
  delay->setText("70000");  // over a two-byte field
  ratio->setText("abc");
  relay->setCurrentIndex(1);
  marks.Mark(delay);
  marks.Mark(ratio);
  marks.Mark(relay);
  const auto result = engine.SendPage(rows, marks, true);
  EXPECT_EQ(Sent(), (std::vector<Payload>{{20, 0, 29, 3, 1}, {20, 0, 200, 0}}));
  EXPECT_EQ(BoxTexts(dialogs), std::vector<QString>{"text 70"});
  EXPECT_EQ(result.unacceptable, (std::vector<QWidget*>{delay, ratio}));
  // After the re-read clear the user still sees what was not sent, marked.
  EXPECT_EQ(delay->text(), "70000");
  EXPECT_EQ(ratio->text(), "abc");
  EXPECT_TRUE(marks.IsMarked(delay));
  EXPECT_TRUE(marks.IsMarked(ratio));
  EXPECT_FALSE(marks.IsMarked(relay));
}

TEST_F(WriteEngineTest, EmptySelectionIsNotSent) {
  relay->setCurrentIndex(-1);
  marks.Mark(relay);
  engine.SendPage(rows, marks, true);
  EXPECT_EQ(sim.FrameCount(), 0u);
  EXPECT_EQ(BoxTexts(dialogs), std::vector<QString>{"text 70"});
  EXPECT_TRUE(marks.IsMarked(relay));
}

// The window closed while a box of the send is up (its timer stopped, the exchange
// thread joined): the send ends without another request, box or poll tick.
TEST_F(WriteEngineTest, ClosingTheWindowDuringASendEndsIt) {
  sim.SetHandler(20, [](uint8_t, const std::vector<uint8_t>&) { return std::vector<uint8_t>{20, 1, 99, 0}; });
  stop_on_error = true;
  dialogs.on_box = [this] {
    dialogs.on_box = nullptr;
    poll_timer.stop();
    thread.reset();
  };
  delay->setText("30");
  ratio->setText("1.00");
  marks.Mark(delay);
  marks.Mark(ratio);
  engine.SendPage(rows, marks, true);
  EXPECT_EQ(sim.FrameCount(), 1u);
  EXPECT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_FALSE(poll_timer.isActive());
}

// A close asked while a write of the send waits in vain, after the meter took the one before:
// the send ends there, with no second try of it, no further write and no store, and shows
// the one box of a failed send (no buffer report of the unanswered try, "Stop on error"
// ticked though it is).
TEST_F(WriteEngineTest, ACloseEndsASendAtItsFirstUnansweredWriteWithoutFurtherTries) {
  auto close_asked = std::make_shared<std::atomic<bool>>(false);
  waiter.SetCloseQuery([close_asked] { return close_asked->load(); });
  sim.SetHandler(20, [this, close_asked](uint8_t address,
                                         const std::vector<uint8_t>& q) -> std::optional<std::vector<uint8_t>> {
    if (q[2] != 30) return model->Answer(address, q);
    *close_asked = true;  // P02 goes unanswered, and the window is asked to close meanwhile
    return std::nullopt;
  });
  stop_on_error = true;
  delay->setText("30");
  ratio->setText("0.57");
  relay->setCurrentIndex(2);
  marks.Mark(delay);
  marks.Mark(ratio);
  marks.Mark(relay);
  const auto result = engine.SendPage(rows, marks, true);
  EXPECT_EQ(Sent(), (std::vector<Payload>{{20, 0, 9, 3, 0, 30}, {20, 0, 30, 0, 0, 0, 57}}));
  EXPECT_EQ(result.message, TEXT_COMMUNICATION_PROBLEM);
  EXPECT_EQ(BoxesShown(dialogs), (std::vector<Box>{{"text 68", "text 66", BOX_OK | BOX_ICON_EXCLAMATION}}));
  std::lock_guard<std::mutex> lock(model->mutex);
  EXPECT_EQ(model->params.stores, 0);
}

TEST_F(WriteEngineTest, FrameDecodesAPollInFlightOnlyAfterItEnded) {
  sim.SetReplyDelayMs(60);
  area.poll_page = 1;  // parameters
  area.RaisePoll();
  { WriteEngine::Frame frame(engine); }
  EXPECT_EQ(shown_while_busy, 0);
  EXPECT_EQ(shown_echoes, std::vector<uint8_t>{20});
  EXPECT_TRUE(poll_timer.isActive());
}

}  // namespace
