// What a running program window costs in CPU on each page: the real window (ampolux by
// default, or capriven) polls its simulated instrument (in a child process, so its own cost
// is not counted) for a while on each visible page and on the RS232 test page (no
// polling), and the CPU of the process and of each of its threads is printed as CPU
// seconds per wall second.
//   QT_QPA_PLATFORM=offscreen ampolux-pagecpu [capriven] [seconds per page, default 20] [page index]...
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "Dialogs.h"
#include "PageShotsWindows.h"
#include "ProcessCpu.h"
#include "SimBusSetup.h"
#include "SimModels.h"
#include "SupervisorWindow.h"

using namespace shared;

namespace {


// CPU seconds of each live thread, keyed by "name tid". The scheduler's own count
// (schedstat, in nanoseconds) is finer than the clock ticks of stat.
std::map<std::string, double> ThreadCpu() {
  std::map<std::string, double> out;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const std::string dir = "/proc/self/task/" + tid.toStdString();
    std::ifstream comm(dir + "/comm");
    std::string name;
    std::getline(comm, name);
    double seconds = -1;
    std::ifstream sched(dir + "/schedstat");
    long long ns = 0;
    if (sched >> ns) {
      seconds = static_cast<double>(ns) / 1e9;
    } else {
      std::ifstream stat(dir + "/stat");
      std::string text;
      std::getline(stat, text);
      std::istringstream rest(text.substr(text.rfind(')') + 2));
      std::string field;
      long ticks = 0;
      for (int i = 3; rest >> field && i <= 15; ++i)
        if (i == 14 || i == 15) ticks += std::stol(field);
      seconds = static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    out[name + " " + tid.toStdString()] = seconds;
  }
  return out;
}

// Runs the event loop (blocking, as the program does) for `ms`.
void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The simulated instrument in a child process; its device path comes back through a pipe
// and closing the other pipe ends it.
struct SimProcess {
  bool meter = true;
  pid_t pid = -1;
  int stop_fd = -1;
  std::string path;

  bool Start() {
    int path_pipe[2], stop_pipe[2];
    if (pipe(path_pipe) != 0 || pipe(stop_pipe) != 0) return false;
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      close(path_pipe[0]);
      close(stop_pipe[1]);
      SimInstrument sim(meter ? 2 : 1, {1}, MakeSimModel(meter));
      const bool ok = sim.Start();
      const std::string line = (ok ? sim.PortPath() : std::string()) + "\n";
      if (write(path_pipe[1], line.data(), line.size()) < 0) _exit(1);
      close(path_pipe[1]);
      char c;
      while (read(stop_pipe[0], &c, 1) > 0) {
      }
      sim.Stop();
      _exit(0);
    }
    close(path_pipe[1]);
    close(stop_pipe[0]);
    stop_fd = stop_pipe[1];
    char c;
    while (read(path_pipe[0], &c, 1) == 1 && c != '\n') path += c;
    close(path_pipe[0]);
    return !path.empty();
  }
  ~SimProcess() {
    if (stop_fd >= 0) close(stop_fd);
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Fork before Qt starts any thread.
  const std::string program = argc > 1 ? argv[1] : "";
  const bool meter = program != "capriven";
  const int first = program == "ampolux" || program == "capriven" ? 2 : 1;  // the seconds
  SimProcess sim;
  sim.meter = meter;
  if (!sim.Start()) {
    std::fprintf(stderr, "no simulated instrument\n");
    return 1;
  }
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  const double seconds = args.size() > first ? args[first].toDouble() : 20.0;
  if (!(seconds > 0)) {
    std::fprintf(stderr, "usage: %s [ampolux|capriven] [seconds per page] [page index]...\n", argv[0]);
    return 2;
  }
  QList<int> pages;
  for (int i = first + 1; i < args.size(); ++i) pages.append(args[i].toInt());

  QTemporaryDir dir;
  const QString settings = dir.filePath(QStringLiteral("settings.ini"));
  // COM1 is the simulated instrument; no other port is probed.
  if (!WriteSettingsFile(settings, "Language=0\n", "COM1=" + QByteArray::fromStdString(sim.path) + "\n")) return 1;

  ScriptedDialogs dialogs;
  const std::unique_ptr<SupervisorWindow> window =
      meter ? MakeCreatedMeterWindow(dialogs, {}, settings) : MakeCreatedControllerWindow(dialogs, {}, settings);
  SupervisorWindow& form = *window;
  form.resize(form.sizeHint());
  form.show();
  RunFor(1000);

  // By default every visible page, then the RS232 test page, where the program is idle.
  if (pages.isEmpty()) {
    const int rs232 = form.PGT_tab->indexOf(form.PAG_test);
    for (int i = 0; i < form.PGT_tab->count(); ++i)
      if (form.PGT_tab->isTabVisible(i) && i != rs232) pages.append(i);
    pages.append(rs232);
  }
  std::printf("%-12s %8s  %s\n", "page", "s/s", "per thread (s/s)");
  for (int page : pages) {
    form.PGT_tab->setCurrentIndex(page);
    RunFor(1500);  // the page's first replies and layout are not the steady cost
    const auto threads0 = ThreadCpu();
    const double c0 = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunFor(static_cast<int>(seconds * 1000));
    const double c1 = ProcessCpuSeconds();
    const double w = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const auto threads1 = ThreadCpu();

    // Threads by name (Qt's pool threads share one), those that ran in the window only.
    std::map<std::string, double> by_name;
    for (const auto& [key, cpu] : threads1) {
      const auto before = threads0.find(key);
      const double used = cpu - (before != threads0.end() ? before->second : 0.0);
      if (used > 0) by_name[key.substr(0, key.rfind(' '))] += used;
    }
    std::string per_thread;
    for (const auto& [name, cpu] : by_name) {
      char item[96];
      std::snprintf(item, sizeof item, "%s%s %.4f", per_thread.empty() ? "" : ", ", name.c_str(), cpu / w);
      per_thread += item;
    }
    const QString title = form.PGT_tab->tabText(page);
    std::printf("%-12s %8.4f  %s\n", qPrintable(title), (c1 - c0) / w, per_thread.c_str());
    std::fflush(stdout);
  }
  form.FormClose();
  return 0;
}
