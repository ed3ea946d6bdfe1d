#include "WriteEngine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <cstdint>
#include <limits>

#include "ByteOrder.h"
#include "Dialogs.h"
#include "EditMarks.h"
#include "ExchangeArea.h"
#include "TextConvert.h"

namespace shared {

namespace {

std::optional<int64_t> FieldValue(FieldSource source, const QWidget* editor) {
  switch (source) {
    case FieldSource::Integer:
      if (auto v = ParseIntText(EditorText(editor))) return *v;
      return std::nullopt;
    case FieldSource::Hundredths:
      if (auto v = ParseFloatText(EditorText(editor))) return ScaleToHundredths(*v);
      return std::nullopt;
    case FieldSource::Item:
    case FieldSource::ItemPlusOne: {
      const int item = EditorItem(editor);
      if (item < 0) return std::nullopt;
      return source == FieldSource::Item ? item : item + 1;
    }
    case FieldSource::Checked:
      if (auto* button = qobject_cast<const QAbstractButton*>(editor)) return button->isChecked() ? 1 : 0;
      return std::nullopt;
  }
  return std::nullopt;
}

bool FitsField(int64_t value, uint8_t width) {
  switch (width) {
    case 1: return value >= 0 && value <= 0xFF;
    case 2: return value >= 0 && value <= 0xFFFF;
    case 4: return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<uint32_t>::max();
    default: return false;
  }
}

}  // namespace

std::optional<Payload> BuildFieldRequest(const WriteField& field, const QWidget* editor) {
  const std::optional<int64_t> value = FieldValue(field.source, editor);
  if (!value || !FitsField(*value, field.width)) return std::nullopt;
  Payload p{field.command, WRITE_OPERATION, field.index};
  if (field.sub_index >= 0) p.push_back(static_cast<uint8_t>(field.sub_index));
  const size_t at = p.size();
  p.resize(at + field.width);
  // Two's complement for negative 32-bit values, as the device reads them back.
  const auto bits = static_cast<uint32_t>(static_cast<uint64_t>(*value) & 0xFFFFFFFFu);
  switch (field.width) {
    case 1: p[at] = static_cast<uint8_t>(bits); break;
    case 2: PutU16BE(&p[at], static_cast<uint16_t>(bits)); break;
    default: PutU32BE(&p[at], bits); break;
  }
  return p;
}

WriteRow FieldRow(QWidget* editor, const WriteField& field) {
  return WriteRow{editor, [editor, field] { return BuildFieldRequest(field, editor); }};
}

WriteEngine::WriteEngine(ExchangeArea& area, BusWaiter& waiter, Dialogs& dialogs, WriteProfile profile)
    : area_(area), waiter_(waiter), dialogs_(dialogs), profile_(profile) {}

QString WriteEngine::Text(int entry) const { return hooks_.ui_text ? hooks_.ui_text(entry) : QString(); }

bool WriteEngine::Stopping() const { return area_.thread_stop.load(std::memory_order_acquire) != 0; }

bool WriteEngine::Abandoning() const { return waiter_.CloseRequested() && !operation_acknowledged_; }

bool WriteEngine::PostOnce(const Payload& request, uint16_t first_byte_timeout, std::optional<uint8_t>& status) {
  status.reset();
  if (Stopping() || !PostRawRequest(area_, waiter_, request.data(), request.size(), first_byte_timeout, true) ||
      Stopping())
    return false;
  const bool reply_ok = area_.reply_ok.load(std::memory_order_acquire) == 1;
  status = EchoStatus(area_.rx_buffer, area_.rx_count, reply_ok, request);
  if (status) operation_acknowledged_ = true;
  return true;
}

uint8_t WriteEngine::Send(const Payload& request) {
  for (int attempt = 0; attempt < profile_.attempts; ++attempt) {
    // Refused (too long), the exchange thread gone, or a close that ends the operation:
    // nothing more to try, and no box.
    std::optional<uint8_t> status;
    if (Abandoning() || operation_cut_ || !PostOnce(request, profile_.first_byte_timeout, status))
      return WRITE_NO_ANSWER;
    if (status) {
      write_acknowledged = 1;
      return *status;
    }
    // Unanswered with a close asked: the device is not listening and the window waits to
    // close. No further try, no buffer report, and nothing more of the operation goes out.
    if (waiter_.CloseRequested()) {
      operation_cut_ = true;
      return WRITE_NO_ANSWER;
    }
    if (hooks_.stop_on_error && hooks_.stop_on_error()) BufferErrorBox();
  }
  return WRITE_NO_ANSWER;
}

uint8_t WriteEngine::Command(const Payload& request, uint16_t first_byte_timeout) {
  std::optional<uint8_t> status;
  PostOnce(request, first_byte_timeout, status);
  return status.value_or(WRITE_NO_ANSWER);
}

void WriteEngine::BufferErrorBox() {
  // The poll stays off while the box is open, and inside a frame also after it.
  const bool was_active = poll_timer_ && poll_timer_->isActive();
  if (poll_timer_) poll_timer_->stop();
  const uint8_t* rx = area_.rx_buffer;
  ArrowCursor arrow;  // the frame's hourglass is not for the box
  dialogs_.MessageBox(QStringLiteral("Errore buffer"),
                      QString::asprintf("Buffer: %d,%d,%d,%d,%d,%d,%d", rx[0], rx[1], rx[2], rx[3], rx[4], rx[5], rx[6]),
                      BOX_OK);
  if (was_active && !Stopping()) poll_timer_->start();
}

WriteEngine::Frame::Frame(WriteEngine& engine, Cursor cursor) : engine_(engine) {
  if (engine_.frame_depth_++ == 0) {
    engine_.operation_acknowledged_ = false;
    engine_.operation_cut_ = false;
  }
  if (cursor == Cursor::Hourglass) cursor_.emplace();
  if (engine_.poll_timer_) {
    timer_was_active_ = engine_.poll_timer_->isActive();
    engine_.poll_timer_->stop();
  }
  // A poll still in flight would otherwise be decoded later, in the middle of the writes.
  engine_.waiter_.WaitIdle();
  if (engine_.hooks_.show_reply)
    for (int i = 0; i < 4; ++i) engine_.hooks_.show_reply();
}

WriteEngine::Frame::~Frame() {
  --engine_.frame_depth_;
  // A window closing after the send stays stopped.
  if (engine_.poll_timer_ && timer_was_active_ && !engine_.Stopping() && !engine_.waiter_.CloseRequested())
    engine_.poll_timer_->start();
}

WriteEngine::PageResult WriteEngine::SendPage(const std::vector<WriteRow>& rows, EditMarks& marks, bool reread) {
  Frame frame(*this);
  return SendPageInFrame(rows, marks, reread);
}

WriteEngine::PageResult WriteEngine::SendPageInFrame(const std::vector<WriteRow>& rows, EditMarks& marks, bool reread) {
  PageResult result;
  SendVerdict verdict;
  write_acknowledged = 0;
  for (const WriteRow& row : rows) {
    if (Abandoning() || operation_cut_) break;
    if (!marks.IsMarked(row.editor) || (row.applies && !row.applies())) continue;
    const std::optional<Payload> request = row.build ? row.build() : std::nullopt;
    if (!request) {
      verdict.AddUnacceptable();
      result.unacceptable.push_back(row.editor);
      continue;
    }
    result.sent_any = true;
    verdict.AddWrite(Send(*request));
  }
  // A run a close cut short asks for no store: the device did not hear its last write.
  if (write_acknowledged && !operation_cut_) verdict.AddStore(Send(StoreRequest()));
  // An operation ended by a close has nothing to report: the device took none of it.
  if (!Abandoning()) result.message = verdict.MessageEntry();
  if (result.message) ShowBox(TEXT_SEND_CAPTION, *result.message, BOX_OK | BOX_ICON_EXCLAMATION);
  if (reread) ClearDeviceDataKeeping(marks, result.unacceptable);
  return result;
}

int WriteEngine::ShowBox(int caption_entry, int text_entry, unsigned flags) {
  return ShowBox(Text(caption_entry), Text(text_entry), flags);
}

int WriteEngine::ShowBox(const QString& caption, const QString& text, unsigned flags) {
  if (Stopping() || Abandoning()) return ANSWER_CANCEL;
  ArrowCursor arrow;  // the frame's hourglass is not for the box
  return dialogs_.MessageBox(caption, text, flags);
}

bool WriteEngine::AskText(const QString& caption, const QString& prompt, QString& value) {
  if (Stopping() || Abandoning()) return false;
  ArrowCursor arrow;
  return dialogs_.InputBox(caption, prompt, value);
}

void WriteEngine::ClearDeviceDataKeeping(EditMarks& marks, const std::vector<QWidget*>& keep) {
  std::vector<EditorState> states;
  states.reserve(keep.size());
  for (QWidget* w : keep) states.push_back(SaveEditor(w));
  if (hooks_.clear_device_data) hooks_.clear_device_data();
  for (size_t i = 0; i < keep.size(); ++i) {
    RestoreEditor(keep[i], states[i]);
    marks.Mark(keep[i]);
  }
}

}  // namespace shared
