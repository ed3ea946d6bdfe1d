#pragma once
// The one simulated bus of the tests and tools: an instrument on a pseudo-terminal that the
// programs know as COM1, every other COM name a missing device, so nothing ever touches a
// real port. A window reaches it through its settings file (WriteSettingsFile with
// Com1Line), a link without a window through the COM name mapping (SimLink).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Port.h"
#include "SimInstrument.h"
#include "Thread.h"

// Where every COM name that no test means points.
inline const char* const MISSING_DEVICE = "/nonexistent";

// The "Ports" line that puts `sim` on COM1.
inline QByteArray Com1Line(const SimInstrument& sim) { return "COM1=" + QByteArray::fromStdString(sim.PortPath()) + "\n"; }

// Writes the settings file at `path`: the "Ports" section from `ports` ("COMn=device"
// lines) with every COM name they leave out a missing device, then `configuration` as the
// body of the "Configuration" section when there is one.
inline bool WriteSettingsFile(const QString& path, const QByteArray& configuration,
                              const QByteArray& ports = "COM1=" + QByteArray(MISSING_DEVICE) + "\n") {
  QByteArray all = ports;
  for (int n = 1; n <= 256; ++n) {
    const QByteArray key = "COM" + QByteArray::number(n) + "=";
    if (!ports.startsWith(key) && !ports.contains("\n" + key)) all += key + MISSING_DEVICE + "\n";
  }
  QByteArray text = "[Ports]\n" + all + "\n";
  if (!configuration.isEmpty()) text += "[Configuration]\n" + configuration;
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// Starts `sim`; false, with the reason on stderr, when there is no pseudo-terminal for it.
inline bool StartSim(SimInstrument& sim) {
  if (sim.Start()) return true;
  std::fprintf(stderr, "no pseudo-terminal for the simulated instrument\n");
  return false;
}

// Starts `sim` and writes the settings file at `path` that puts it on COM1, with
// `configuration` as the body of "Configuration". False, with the reason on stderr, when
// either fails.
inline bool StartOnCom1(SimInstrument& sim, const QString& path, const QByteArray& configuration) {
  if (!StartSim(sim)) return false;
  if (!WriteSettingsFile(path, configuration, Com1Line(sim))) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// A link without a window: the simulated instrument on COM1, opened, with an exchange area
// for address 1 and, once started, the exchange thread over it.
class SimLink {
 public:
  explicit SimLink(uint8_t marker, std::vector<uint8_t> addresses = {1}, std::shared_ptr<SimModel> model = nullptr)
      : sim(marker, std::move(addresses), std::move(model)) {}
  ~SimLink() { Close(); }
  SimLink(const SimLink&) = delete;
  SimLink& operator=(const SimLink&) = delete;

  // Starts the instrument, points COM1 at it and opens it at `baud`. False, with the
  // reason on stderr, when a step fails.
  bool Open(int32_t baud) {
    if (!StartSim(sim)) return false;
    // Asked at each open: a restarted instrument has a new terminal.
    shared::SetComPathResolver([this](int port) { return port == 1 ? sim.PortPath() : std::string(MISSING_DEVICE); });
    const int32_t opened = shared::OpenComPort(1, baud);
    if (opened != shared::PORT_OK) {
      std::fprintf(stderr, "COM1 (%s) did not open: %d\n", sim.PortPath().c_str(), static_cast<int>(opened));
      return false;
    }
    area.InitTiming();
    area.device_address = 1;
    return true;
  }
  void StartThread(const shared::LinkProfile& link) { thread = std::make_unique<shared::TFPthread>(area, link); }
  // Joins the thread, closes the port and gives the COM names back. Safe to call twice.
  void Close() {
    thread.reset();
    shared::CloseComPort();
    shared::SetComPathResolver(nullptr);
  }

  SimInstrument sim;
  shared::ExchangeArea area;
  std::unique_ptr<shared::TFPthread> thread;
};
