/*
 * Gives the program two ways to answer its dialog calls. QtDialogs opens real Qt dialogs over
 * parent_, while ScriptedDialogs records each call in calls and answers from queues filled
 * beforehand, falling back to a default when a queue is empty. Message boxes take packed flags:
 * the low four bits choose the buttons, the next four the icon, and other bits the default button.
 */
#include "Dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace shared {

// Only the pair "\n\r" is folded, so "a\n\rb" becomes "a\nb"; "\r\n" is left as it is.
QString DisplayText(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  return t;
}

int QtDialogs::MessageBox(const QString& caption, const QString& text, unsigned flags) {
  QMessageBox box(parent_);
  box.setWindowTitle(caption);
  box.setText(DisplayText(text));
  switch (flags & 0xF0) {
    case BOX_ICON_STOP: box.setIcon(QMessageBox::Critical); break;
    case BOX_ICON_QUESTION: box.setIcon(QMessageBox::Question); break;
    case BOX_ICON_EXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case BOX_ICON_INFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  // Kept in display order: the default-button bits index into this list, and the pairs map Qt's
  // buttons back to the program's answer codes.
  std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
  switch (flags & 0x0F) {
    case BOX_OKCANCEL: buttons = {{QMessageBox::Ok, ANSWER_OK}, {QMessageBox::Cancel, ANSWER_CANCEL}}; break;
    case BOX_YESNOCANCEL:
      buttons = {{QMessageBox::Yes, ANSWER_YES}, {QMessageBox::No, ANSWER_NO}, {QMessageBox::Cancel, ANSWER_CANCEL}};
      break;
    case BOX_YESNO: buttons = {{QMessageBox::Yes, ANSWER_YES}, {QMessageBox::No, ANSWER_NO}}; break;
    default: buttons = {{QMessageBox::Ok, ANSWER_OK}}; break;
  }
  QMessageBox::StandardButtons set;
  for (auto& b : buttons) set |= b.first;
  box.setStandardButtons(set);
  // Button 3 takes precedence over button 2, and an index past the list falls back to the first,
  // so BUTTON3 on a yes/no box selects Yes.
  size_t def = (flags & BOX_DEFAULT_BUTTON3) ? 2 : (flags & BOX_DEFAULT_BUTTON2) ? 1 : 0;
  if (def >= buttons.size()) def = 0;
  box.setDefaultButton(buttons[def].first);
  const int result = box.exec();
  for (auto& b : buttons)
    if (b.first == result) return b.second;
  // Closed with Escape or the window button.
  return buttons.size() > 1 ? (flags & 0x0F) == BOX_YESNO ? ANSWER_NO : ANSWER_CANCEL : ANSWER_OK;
}

// value carries the starting text in and the typed text out, and stays unchanged on Cancel.
bool QtDialogs::InputBox(const QString& caption, const QString& prompt, QString& value) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent_, caption, DisplayText(prompt), QLineEdit::Normal, value, &ok);
  if (ok) value = text;
  return ok;
}

QString QtDialogs::OpenFileName(const QString& caption, const QString& filter, const QString& dir) {
  return QFileDialog::getOpenFileName(parent_, caption, dir, filter);
}

QString QtDialogs::SaveFileName(const QString& caption, const QString& filter, const QString& dir) {
  // The callers ask before replacing a file; Qt would ask a second time.
  return QFileDialog::getSaveFileName(parent_, caption, dir, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

QString QtDialogs::FolderName(const QString& caption, const QString& dir) {
  return QFileDialog::getExistingDirectory(parent_, caption, dir);
}

bool QtDialogs::PrintDialog(QPrinter& printer) {
  QPrintDialog dialog(&printer, parent_);
  return dialog.exec() == QDialog::Accepted;
}

// Each call is recorded before on_box runs. With no scripted answer, yes/no boxes answer Yes and
// all others OK, so an unscripted OK/Cancel box is accepted.
int ScriptedDialogs::MessageBox(const QString& caption, const QString& text, unsigned flags) {
  calls.push_back({"message", caption, text, flags});
  if (on_box) on_box();
  if (box_answers.empty()) {
    switch (flags & 0x0F) {
      case BOX_YESNO:
      case BOX_YESNOCANCEL: return ANSWER_YES;
      default: return ANSWER_OK;
    }
  }
  const int a = box_answers.front();
  box_answers.pop_front();
  return a;
}

bool ScriptedDialogs::InputBox(const QString& caption, const QString& prompt, QString& value) {
  calls.push_back({"input", caption, prompt, 0});
  if (on_box) on_box();
  if (input_answers.empty()) return false;
  const QString a = input_answers.front();
  input_answers.pop_front();
  // A queued null string stands for Cancel; any other string, including an empty one, is taken as
  // typed.
  if (a.isNull()) return false;
  value = a;
  return true;
}

namespace {
// An empty queue gives a null string, the result of a file dialog closed without a choice.
QString NextFile(std::deque<QString>& answers) {
  if (answers.empty()) return QString();
  QString a = answers.front();
  answers.pop_front();
  return a;
}
}  // namespace

// Open, save and folder requests draw from the one file_answers queue in call order; the folder
// entry records dir where the others record the filter.
QString ScriptedDialogs::OpenFileName(const QString& caption, const QString& filter, const QString&) {
  calls.push_back({"open", caption, filter, 0});
  return NextFile(file_answers);
}

QString ScriptedDialogs::SaveFileName(const QString& caption, const QString& filter, const QString&) {
  calls.push_back({"save", caption, filter, 0});
  return NextFile(file_answers);
}

QString ScriptedDialogs::FolderName(const QString& caption, const QString& dir) {
  calls.push_back({"folder", caption, dir, 0});
  return NextFile(file_answers);
}

bool ScriptedDialogs::PrintDialog(QPrinter& printer) {
  calls.push_back({"print", QString(), QString(), 0});
  if (print_answers.empty()) return false;
  const bool a = print_answers.front();
  print_answers.pop_front();
  // An accepted print with print_file set goes to a PDF file, so a scripted run writes its pages
  // there.
  if (a && !print_file.isNull()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(print_file);
  }
  return a;
}

// Only message-box calls, in the order they were made.
std::vector<ScriptedDialogs::Call> ScriptedDialogs::Messages() const {
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.kind == "message") out.push_back(c);
  return out;
}

}  // namespace shared
