#include "ShellApplication.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "Dialogs.h"
#include "IniFile.h"
#include "SupervisorWindow.h"

namespace {

QString exception_caption;

void ShowException(const QString& message) { QMessageBox::critical(nullptr, exception_caption, message); }

// An exception that escapes an event handler is shown and the program goes on,
// instead of unwinding through Qt's event loop.
class Application : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      ShowException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
      ShowException(QString());
    }
    return false;
  }
};

}  // namespace

int RunProgram(int argc, char** argv, const ProgramStart& start) {
  Application app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(start.program));
  exception_caption = QString::fromLatin1(start.title ? start.title : start.program);
  // No application display name: X11 and Wayland append it to every window title, and the
  // window and its message boxes must carry their own captions only.
  try {
    QtDialogs dialogs;
    // QApplication has removed its own options; the first remaining argument is the service word.
    std::unique_ptr<SupervisorWindow> form =
        start.make(dialogs, QApplication::arguments().mid(1), QString::fromStdString(SettingsPath(start.program)));
    dialogs.SetParent(form.get());
    start.create(*form);
    SizeAndCentre(*form);
    // The program's title names the window's icon.
    if (start.title) form->setWindowIconText(QString::fromLatin1(start.title));
    form->show();
    return app.exec();
  } catch (const std::exception& e) {
    ShowException(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    ShowException(QString());
  }
  return 0;
}
