#pragma once
// Every dialog the programs show goes through this interface: production uses Qt,
// tests install ScriptedDialogs, which records each call and answers as told.
#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QPrinter;
class QWidget;

namespace shared {

// Message box flags: buttons | icon | default button.
enum BoxFlags : unsigned {
  BOX_OK = 0x00,
  BOX_OKCANCEL = 0x01,
  BOX_YESNOCANCEL = 0x03,
  BOX_YESNO = 0x04,
  BOX_ICON_STOP = 0x10,
  BOX_ICON_QUESTION = 0x20,
  BOX_ICON_EXCLAMATION = 0x30,
  BOX_ICON_INFORMATION = 0x40,
  BOX_DEFAULT_BUTTON2 = 0x100,
  BOX_DEFAULT_BUTTON3 = 0x200,
};

// Message box answers.
enum BoxAnswer : int { ANSWER_OK = 1, ANSWER_CANCEL = 2, ANSWER_YES = 6, ANSWER_NO = 7 };

// Texts keep the line break "\n\r" of the text tables; shown, it is one line break.
QString DisplayText(const QString& text);

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual int MessageBox(const QString& caption, const QString& text, unsigned flags) = 0;
  // False when cancelled; `value` holds the typed text on OK.
  virtual bool InputBox(const QString& caption, const QString& prompt, QString& value) = 0;
  // Empty when cancelled.
  virtual QString OpenFileName(const QString& caption, const QString& filter, const QString& dir) = 0;
  // `dir` may end in an initial file name; nothing is asked about an existing file.
  virtual QString SaveFileName(const QString& caption, const QString& filter, const QString& dir) = 0;
  virtual QString FolderName(const QString& caption, const QString& dir) = 0;
  // False when cancelled; the printer is set up as the user chose.
  virtual bool PrintDialog(QPrinter& printer) = 0;
};

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  int MessageBox(const QString& caption, const QString& text, unsigned flags) override;
  bool InputBox(const QString& caption, const QString& prompt, QString& value) override;
  QString OpenFileName(const QString& caption, const QString& filter, const QString& dir) override;
  QString SaveFileName(const QString& caption, const QString& filter, const QString& dir) override;
  QString FolderName(const QString& caption, const QString& dir) override;
  bool PrintDialog(QPrinter& printer) override;

 private:
  QWidget* parent_;
};

// Records every call; answers from queues, else with a default (OK for boxes,
// cancel for the other dialogs).
class ScriptedDialogs : public Dialogs {
 public:
  struct Call {
    QString kind;  // "message", "input", "open", "save", "folder", "print"
    QString caption;
    QString text;
    unsigned flags = 0;
  };
  int MessageBox(const QString& caption, const QString& text, unsigned flags) override;
  bool InputBox(const QString& caption, const QString& prompt, QString& value) override;
  QString OpenFileName(const QString& caption, const QString& filter, const QString& dir) override;
  QString SaveFileName(const QString& caption, const QString& filter, const QString& dir) override;
  QString FolderName(const QString& caption, const QString& dir) override;
  bool PrintDialog(QPrinter& printer) override;

  std::vector<Call> calls;
  // Run as each message or input box comes up: what a test looks at while it is shown.
  std::function<void()> on_box;
  std::deque<int> box_answers;
  std::deque<QString> input_answers;  // a null QString answers Cancel
  std::deque<QString> file_answers;   // open, save and folder dialogs
  std::deque<bool> print_answers;
  // When set, an accepted print dialog sends the job to this PDF file.
  QString print_file;
  // The message boxes shown so far (kind "message").
  std::vector<Call> Messages() const;
};

}  // namespace shared
