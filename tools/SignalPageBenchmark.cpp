// What one waveform reply and one harmonics reply cost the capriven window: the simulated
// controller's reply is put into the receive buffer, decoded into the page on screen, and
// the page laid out and painted; the median over many replies (each a little different,
// as a live controller's are) is printed, in wall time and in the GUI thread's own time.
//   QT_QPA_PLATFORM=offscreen capriven-signalbench [replies, default 200]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include "Dialogs.h"
#include "Frames.h"
#include "SimBusSetup.h"
#include "SimControllerSignals.h"
#include "pfc/Main.h"

using namespace shared;
using namespace capriven;

namespace {

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Times {
  double parse_wall, redraw_wall, redraw_cpu;
};

Times Measure(TFRM_powfactcont& form, int page, const std::vector<uint8_t>& base, int replies,
              const std::function<void()>& show) {
  form.PGT_tab->setCurrentIndex(page);
  QApplication::processEvents();
  std::vector<double> parse, redraw, cpu;
  for (int i = 0; i < replies; ++i) {
    std::vector<uint8_t> payload = base;
    for (size_t k = 28; k < payload.size(); k += 2) payload[k] = static_cast<uint8_t>(payload[k] + i % 5);
    const std::vector<uint8_t> frame = BuildReplyFrame(1, payload);
    std::copy(frame.begin(), frame.end(), form.exchange.rx_buffer);
    form.exchange.rx_count = static_cast<uint16_t>(frame.size());
    const double cpu0 = ThreadCpuMs();
    QElapsedTimer t;
    t.start();
    show();
    parse.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    QApplication::processEvents();  // layout and paint
    redraw.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    cpu.push_back(ThreadCpuMs() - cpu0);
  }
  return {Median(parse), Median(redraw), Median(cpu)};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int replies = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  // No port: every COM name points at a missing device, so nothing polls the bus.
  QTemporaryDir dir;
  const QString settings = dir.filePath(QStringLiteral("settings.ini"));
  if (!WriteSettingsFile(settings, QByteArray())) return 1;

  ScriptedDialogs dialogs;
  TFRM_powfactcont form(dialogs, {}, settings);
  form.FormCreate();
  form.resize(1100, 760);
  form.show();

  SimControllerSignals sim;
  const Times wave = Measure(form, PAGE_GRAPH, *sim.Answer(1, {230, 2, 0, 0, 0}), replies, [&] { form.ShowWaveforms(); });
  const Times harm =
      Measure(form, PAGE_HARMONICS, *sim.Answer(1, {235, 2, 0, 0, 0}), replies, [&] { form.ShowHarmonics(); });
  std::printf("waveform reply (2 x 128 samples): parsed into the series %.3f ms; laid out and painted %.3f ms "
              "(GUI thread %.3f ms)\n",
              wave.parse_wall, wave.redraw_wall, wave.redraw_cpu);
  std::printf("harmonics reply (2 x 64 orders): parsed into the bars %.3f ms; laid out and painted %.3f ms "
              "(GUI thread %.3f ms)\n",
              harm.parse_wall, harm.redraw_wall, harm.redraw_cpu);
  form.FormClose();
  return 0;
}
