#include "ShellApplication.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <unistd.h>

#include "Dialogs.h"
#include "IniFile.h"
#include "SupervisorWindow.h"

namespace shared {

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

// The caption of the program's failure boxes.
QString FailureCaption(const ProgramStart& start) { return QString::fromLatin1(start.title ? start.title : start.program); }

QtMessageHandler platform_handler = nullptr;

// While the application starts, a fatal message (no display, no platform plugin) ends the
// program with a failure status once it is written, rather than with an abort.
void StartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (platform_handler) platform_handler(type, context, message);
  if (type != QtFatalMsg) return;
  std::fflush(stderr);
  _exit(EXIT_FAILURE);
}

}  // namespace

std::unique_ptr<SupervisorWindow> StartWindow(Dialogs& dialogs, const QStringList& arguments,
                                              const ProgramStart& start) {
  // The program's own boxes belong to its window, from its creation on.
  QtDialogs* on_screen = dynamic_cast<QtDialogs*>(&dialogs);
  QString reason;
  try {
    std::unique_ptr<SupervisorWindow> form =
        start.make(dialogs, arguments, QString::fromStdString(SettingsPath(start.program)));
    if (on_screen) on_screen->SetParent(form.get());
    start.create(*form);
    SizeAndCentre(*form);
    // The program's title names the window's icon.
    if (start.title) form->setWindowIconText(QString::fromLatin1(start.title));
    form->show();
    return form;
  } catch (const std::exception& e) {
    reason = QString::fromLocal8Bit(e.what());
  } catch (...) {
    reason = QStringLiteral("unknown exception");
  }
  if (on_screen) on_screen->SetParent(nullptr);  // the window is gone
  // For a script or a launcher as well as for the user.
  std::fprintf(stderr, "%s: %s\n", start.program, reason.toLocal8Bit().constData());
  std::fflush(stderr);
  dialogs.MessageBox(FailureCaption(start), reason, BOX_OK | BOX_ICON_STOP);
  return nullptr;
}

int RunProgram(int argc, char** argv, const ProgramStart& start) {
  platform_handler = qInstallMessageHandler(StartMessage);
  Application app(argc, argv);
  qInstallMessageHandler(platform_handler);
  QApplication::setApplicationName(QString::fromLatin1(start.program));
  exception_caption = FailureCaption(start);
  // No application display name: X11 and Wayland append it to every window title, and the
  // window and its message boxes must carry their own captions only.
  QtDialogs dialogs;
  // QApplication has removed its own options; the first remaining argument is the service word.
  std::unique_ptr<SupervisorWindow> form = StartWindow(dialogs, QApplication::arguments().mid(1), start);
  if (!form) return EXIT_FAILURE;
  return app.exec();
}

}  // namespace shared
