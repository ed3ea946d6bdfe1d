#pragma once
// The write engine of both programs: one write request with its echo check and
// attempts, the modal frame that button-started writes and commands run in (not the
// fire-and-forget resets and mode switches), and the sending of a page's marked editors
// from that page's row table.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "WaitCursor.h"
#include "WriteRequests.h"

class QTimer;
class QWidget;

namespace shared {

class BusWaiter;
class Dialogs;
class EditMarks;
struct ExchangeArea;

struct WriteProfile {
  int attempts;
  uint16_t first_byte_timeout;  // ms
};

// How a row's value is taken from its editor.
enum class FieldSource {
  Integer,     // the text as a whole number
  Hundredths,  // the text as a decimal number, sent in hundredths
  Item,        // the chosen list entry
  ItemPlusOne, // the chosen list entry + 1
  Checked,     // 1 when ticked
};

// One editor's write request: command 20-style [command][0][index][sub-index][value].
struct WriteField {
  uint8_t command;
  uint8_t index;
  int sub_index;  // -1: none
  uint8_t width;  // value bytes: 1, 2 or 4
  FieldSource source;
};

// The request for the editor's present value; nothing when the value is not a number,
// does not fit the field (1 and 2 bytes unsigned, 4 bytes a 32-bit integer of either
// sign) or no list entry is chosen.
std::optional<Payload> BuildFieldRequest(const WriteField& field, const QWidget* editor);

// One row of a page's send table: its editor and how its request is built.
struct WriteRow {
  QWidget* editor;
  std::function<std::optional<Payload>()> build;
  // Asked at send time: a row that does not apply now (a setting the connected device
  // lacks, a step that is not fitted) is passed over, marked or not, with no message.
  std::function<bool()> applies = nullptr;
};
WriteRow FieldRow(QWidget* editor, const WriteField& field);

class WriteEngine {
 public:
  struct Hooks {
    std::function<void()> show_reply;         // decodes and consumes a pending reply
    std::function<void()> clear_device_data;  // empties the shown data and every mark
    std::function<QString(int)> ui_text;      // the interface text table
    std::function<bool()> stop_on_error;      // "Stop seriale su errore" ticked
  };

  WriteEngine(ExchangeArea& area, BusWaiter& waiter, Dialogs& dialogs, WriteProfile profile);
  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }
  // The form's poll timer, kept off for the whole frame and while a box of ours is open.
  void SetPollTimer(QTimer* timer) { poll_timer_ = timer; }

  // One write: posts it (up to the profile's attempts, fewer once the window is asked to
  // close: see Abandoning) and returns the device's status from an accepted echo, or
  // WRITE_NO_ANSWER.
  uint8_t Send(const Payload& request);
  uint8_t SendByteRequest(uint8_t command, uint8_t operation, uint8_t index, uint8_t value) {
    return Send(ByteRequest(command, operation, index, value));
  }
  uint8_t SendIndexedByteRequest(uint8_t command, uint8_t operation, uint8_t index, uint8_t sub_index, uint8_t value) {
    return Send(IndexedByteRequest(command, operation, index, sub_index, value));
  }
  uint8_t SendWordRequest(uint8_t command, uint8_t operation, uint8_t index, uint16_t value) {
    return Send(WordRequest(command, operation, index, value));
  }
  uint8_t SendIndexedWordRequest(uint8_t command, uint8_t operation, uint8_t index, uint8_t sub_index, uint16_t value) {
    return Send(IndexedWordRequest(command, operation, index, sub_index, value));
  }
  uint8_t SendLongRequest(uint8_t command, uint8_t operation, uint8_t index, uint32_t value) {
    return Send(LongRequest(command, operation, index, value));
  }
  uint8_t SendIndexedLongRequest(uint8_t command, uint8_t operation, uint8_t index, uint8_t sub_index, uint32_t value) {
    return Send(IndexedLongRequest(command, operation, index, sub_index, value));
  }
  uint8_t SendStepRequest(uint8_t command, uint8_t operation, uint8_t index, uint8_t step, uint8_t code, uint32_t value) {
    return Send(StepRequest(command, operation, index, step, code, value));
  }
  // One command whose answer is only a status, sent once with its own first-byte time-out
  // (left so afterwards): the device's status from an accepted echo, or WRITE_NO_ANSWER.
  // An answered command counts as taken, so its box is shown even if the window is closing.
  uint8_t Command(const Payload& request, uint16_t first_byte_timeout);
  // Set by every accepted echo; the senders clear it.
  uint8_t write_acknowledged = 0;
  // The window was asked to close during this operation and the device has taken none of
  // its writes or commands: the operation ends at its next pass and shows nothing. Once
  // one was taken it goes on while the device answers, through its last write and its
  // store, so that a device that listens never keeps half of it. The first write left
  // unanswered with the close asked ends it (no further try of that write, no further
  // write, no store: the device is not listening, the run cannot complete), and it shows
  // its one message, as the device may hold part of the new values.
  bool Abandoning() const;

  // Hourglass, poll timer off, pending replies consumed once the bus is idle; undone
  // at the end of the scope. A counter edit keeps the arrow: it is mostly questions.
  // Frames may nest (a load-and-send sends two pages in one); the outermost one is the
  // operation whose writes count together when the window is asked to close.
  class Frame {
   public:
    enum class Cursor { Hourglass, Unchanged };
    explicit Frame(WriteEngine& engine, Cursor cursor = Cursor::Hourglass);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

   private:
    WriteEngine& engine_;
    std::optional<WaitCursor> cursor_;  // the hourglass, from first to last
    bool timer_was_active_ = false;
  };

  struct PageResult {
    std::optional<int> message;          // the text entry shown, if any
    std::vector<QWidget*> unacceptable;  // marked editors whose value could not be sent
    bool sent_any = false;
  };
  // Sends every marked row in order, asks the device to store them after an accepted
  // write, shows at most one message and, with `reread`, clears the shown data (the
  // editors that could not be sent keep their text and mark). Runs in its own frame.
  PageResult SendPage(const std::vector<WriteRow>& rows, EditMarks& marks, bool reread);
  // The same without the frame, for callers that send more than one page in theirs.
  PageResult SendPageInFrame(const std::vector<WriteRow>& rows, EditMarks& marks, bool reread);
  // ClearDeviceData, then the `keep` editors get their text back, marked.
  void ClearDeviceDataKeeping(EditMarks& marks, const std::vector<QWidget*>& keep);
  // A box of a send, with interface texts, under the arrow cursor. None once the window
  // is closing (the answer is then Cancel).
  int ShowBox(int caption_entry, int text_entry, unsigned flags);
  int ShowBox(const QString& caption, const QString& text, unsigned flags);
  // An input box in the frame, under the arrow cursor; false when cancelled or closing.
  bool AskText(const QString& caption, const QString& prompt, QString& value);
  // "Errore buffer" with the first seven bytes received; the poll stays off meanwhile.
  void BufferErrorBox();

 private:
  bool Stopping() const;  // the window is closing: the exchange thread is gone
  // Posts `request` once and waits for the answer; false when it could not be posted (too
  // long, or the thread is gone). `status` is the device's status from an accepted echo,
  // which counts the operation as taken.
  bool PostOnce(const Payload& request, uint16_t first_byte_timeout, std::optional<uint8_t>& status);
  QString Text(int entry) const;

  ExchangeArea& area_;
  BusWaiter& waiter_;
  Dialogs& dialogs_;
  WriteProfile profile_;
  Hooks hooks_;
  QTimer* poll_timer_ = nullptr;
  int frame_depth_ = 0;
  bool operation_acknowledged_ = false;  // some write of the outermost frame was taken
  bool operation_cut_ = false;           // a write of it went unanswered after a close: nothing more goes out
};

}  // namespace shared
