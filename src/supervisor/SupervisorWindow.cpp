// Start-up steps, the settings store, service words, language and close of the shell.
#include "SupervisorWindow.h"

#include "ParameterFile.h"
#include "WriteEngine.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QtCharts/QBarSet>
#include <QtGlobal>

#include "IniFile.h"
#include "InputHold.h"
#include "Port.h"
#include "SerialErrorBoxes.h"

namespace shared {

// An integer key reads and writes under the same name and has text left false.
ConfigKey ConfigKey::Integer(const std::string& name, int def, std::function<void(int)> set, std::function<int()> get) {
  ConfigKey k;
  k.read_name = name;
  k.write_name = name;
  k.default_int = def;
  k.set_int = std::move(set);
  k.get_int = std::move(get);
  return k;
}

// A text key may read and write under different names; an empty write name keeps it out of
// WriteConfiguration.
ConfigKey ConfigKey::Text(const std::string& read_name, const std::string& write_name, const std::string& def,
                          std::function<void(const std::string&)> set, std::function<std::string()> get) {
  ConfigKey k;
  k.read_name = read_name;
  k.write_name = write_name;
  k.text = true;
  k.default_text = def;
  k.set_text = std::move(set);
  k.get_text = std::move(get);
  return k;
}

SupervisorWindow::SupervisorWindow(Dialogs& dialogs_, QStringList args_, QString settings_path_,
                                   const SupervisorProfile& profile, size_t text_count, QWidget* parent)
    : QMainWindow(parent),
      dialogs(dialogs_),
      args(std::move(args_)),
      settings_path(std::move(settings_path_)),
      ui_texts(text_count),
      bus_profile(profile) {
  // The working timeout is set before any exchange thread exists; StartLink sets it again.
  exchange.first_byte_timeout.store(profile.working_timeout);
  // Boxes the exchange thread asks for are shown on this thread, from the event loop
  // or from any handshake wait.
  serial_error_boxes = std::make_unique<SerialErrorBoxes>(exchange, bus_waiter, dialogs);
  // While the window waits for the bus it repaints and hears a close request after each
  // pass; clicks and keys are kept for after the operation.
  bus_waiter.SetAfterPass([this] { InputHold::ProcessEventsHoldingInput(this); });
  bus_waiter.SetCloseQuery([this] { return InputHold::CloseAsked(windowHandle()); });
}

SupervisorWindow::~SupervisorWindow() {
  // Destroyed without a close (tests, an aborted start): stop the thread, write nothing.
  if (exchange_thread) exchange_thread->Stop();
  // The boxes are released only after the exchange thread has been told to stop.
  serial_error_boxes.reset();
}

// Both settings default to 0 and keep only the low byte of the read value, so 300 becomes 44.
std::vector<ConfigKey> SupervisorWindow::CommonConfigKeys() {
  return {
      ConfigKey::Integer(
          "Language", 0, [this](int v) { language = static_cast<uint8_t>(v & 0xFF); }, [this] { return int{language}; }),
      ConfigKey::Integer(
          "Com_port", 0, [this](int v) { com_port = static_cast<uint8_t>(v & 0xFF); }, [this] { return int{com_port}; }),
  };
}

// config_keys must already be filled. Each setter gets either the file's value or the key's
// default, after the port names are installed from the same file.
void SupervisorWindow::ReadConfiguration() {
  IniFile ini;
  if (!ini.Load(settings_path.toStdString())) ini.Clear();  // unreadable or missing: every key takes its default
  InstallComPortNames(ini);
  const std::string s = CONFIGURATION_SECTION;
  for (const ConfigKey& k : config_keys) {
    if (k.text) {
      k.set_text(ini.ReadString(s, k.read_name, k.default_text));
    } else {
      k.set_int(ini.ReadInteger(s, k.read_name, k.default_int));
    }
  }
}

void SupervisorWindow::WriteConfiguration() {
  // Other sections (the port names) are kept as they are.
  IniFile ini;
  const std::string path = settings_path.toStdString();
  std::string why;
  // `why` is filled by whichever Load or Save call failed before report runs.
  auto report = [&] {
    dialogs.MessageBox(QStringLiteral("Settings not saved"),
                       QStringLiteral("The settings could not be saved to %1: %2.")
                           .arg(settings_path, QString::fromStdString(why)),
                       BOX_OK | BOX_ICON_EXCLAMATION);
  };
  // When Load fails, nothing is written and the message box reports why.
  if (!ini.Load(path, &why)) {
    // A file that exists but cannot be read is left alone rather than replaced without its other sections.
    report();
    return;
  }
  const std::string s = CONFIGURATION_SECTION;
  for (const ConfigKey& k : config_keys) {
    // Keys with an empty write name are read at start-up but never saved.
    if (k.write_name.empty()) continue;
    if (k.text) {
      ini.Write(s, k.write_name, k.get_text());
    } else {
      ini.WriteInteger(s, k.write_name, k.get_int());
    }
  }
  // A failed Save reports its reason in the same box.
  if (!ini.Save(path, &why)) report();
}

void SupervisorWindow::ApplyServiceWords(const QString& word) {
  // Only this word is lowered before comparing; the other words must match exactly.
  if (word.toLower() == QLatin1String(SERVICE_WORD_CALIBRATION)) {
    GRB_calibration->show();
    GRB_debug1->show();
  }
  if (word == QLatin1String(SERVICE_WORD_DEBUG)) GRB_debug1->show();
  // The service word shows everything the calibration and sequence words show, plus the debug tab.
  if (word == QLatin1String(SERVICE_WORD_SERVICE)) {
    GRB_calibration->show();
    GRB_debug1->show();
    PGT_tab->setTabVisible(bus_profile.debug_page, true);
    BOT_startseq->show();
    BOT_stopseq->show();
  }
  if (word == QLatin1String(SERVICE_WORD_SEQUENCE)) {
    BOT_startseq->show();
    BOT_stopseq->show();
  }
}

// creating is 1 from BeginCreate until StartExchange resets it. A language chosen during that span
// is stored without the restart box.
void SupervisorWindow::ChooseLanguage(uint8_t chosen) {
  language = chosen;
  if (creating != 1) {
    dialogs.MessageBox(QStringLiteral("Language change"),
                       QStringLiteral("Close and restart program to enable new language."),
                       BOX_OK | BOX_ICON_INFORMATION);
  }
}

// Tabs are hidden after the service word is applied, so a tab listed in hidden_tabs stays hidden
// even when the word would show it.
void SupervisorWindow::BeginCreate(std::initializer_list<int> hidden_tabs) {
  creating = 1;
  if (language == 1) OPT_espanol->setChecked(true);
  ApplyServiceWords(args.isEmpty() ? QString() : args.first());
  PGT_tab->setCurrentIndex(0);
  for (int tab : hidden_tabs) PGT_tab->setTabVisible(tab, false);
}

// Adds items COM1 to COM256, so item p-1 is port p. Each tooltip holds the device path, or "no
// device" when ComPortPath returns an empty string.
void SupervisorWindow::FillPortList() {
  for (unsigned p = 1; p <= 256; ++p) {
    COM_comport->addItem(QString::asprintf("COM%u", p));
    const std::string device = ComPortPath(static_cast<int>(p));
    COM_comport->setItemData(static_cast<int>(p - 1),
                             device.empty() ? QStringLiteral("no device") : QString::fromStdString(device),
                             Qt::ToolTipRole);
  }
}

// Always opens port 1 at 9600 with device address 1, then resets both harmonic orders to 1 and
// clears the reply and raw-request flags.
void SupervisorWindow::StartLink() {
  poll_state = 0;
  port_result = OpenComPort(1, 9600);
  chosen_port = 0;
  exchange.device_address.store(1);
  exchange.first_byte_timeout.store(bus_profile.working_timeout);
  selected_harmonic_v = 1;
  selected_harmonic_i = 1;
  exchange.InitTiming();
  exchange.reply_ok.store(0);
  exchange.raw_request_pending.store(0);
}

// The poll page and error flag are stored before the thread is created. Scanning happens before
// creating goes to 0, so language boxes appear only after it.
void SupervisorWindow::StartExchange(const LinkProfile& link) {
  exchange.poll_page.store(static_cast<uint8_t>(PGT_tab->currentIndex()));
  exchange.comm_error.store(0);
  exchange_thread = std::make_unique<TFPthread>(exchange, link);
  ScanDevices(10);
  creating = 0;
}

// closed_ makes this run only once, whether it is reached from closeEvent or directly. Settings
// are written first and the thread is stopped last.
void SupervisorWindow::FormClose() {
  if (closed_) return;
  closed_ = true;
  WriteConfiguration();
  Timer1->stop();
  if (on_close) on_close();
  if (exchange_thread) exchange_thread->Stop();
}

void SupervisorWindow::closeEvent(QCloseEvent* event) {
  if (InputHold::Busy() && windowHandle()) {
    // Asked while the window waits for the bus: the operation under way hears of it at
    // its next pass and ends as it must; what was clicked or typed before runs next, and
    // the close comes in its turn after it.
    InputHold::DeferClose(windowHandle());
    event->ignore();
    return;
  }
  // Reached only when no bus wait is under way or there is no window handle.
  FormClose();
  event->accept();
}

void SupervisorWindow::ConnectShellHandlers() {
  connect(Timer1, &QTimer::timeout, this, &SupervisorWindow::Timer1Timer);
  connect(PGT_tab, &QTabWidget::currentChanged, this, &SupervisorWindow::PGT_tabChange);
  connect(BOT_scan, &QPushButton::clicked, this, &SupervisorWindow::BOT_scanClick);
  // Buttons 0 to 9 report devices 1 to 10.
  for (int i = 0; i < 10; ++i) {
    connect(device_buttons[i], &QPushButton::clicked, this, [this, i] { BOT_devClick(i + 1); });
  }
  // A choice by the user only: the scan selects items without running the handler.
  connect(COM_comport, &QComboBox::activated, this, &SupervisorWindow::COM_comportSelect);
  connect(BOT_send, &QPushButton::clicked, this, &SupervisorWindow::BOT_sendClick);
  connect(BOT_armR, &QPushButton::clicked, this, &SupervisorWindow::BOT_armRClick);
  connect(BOT_armS, &QPushButton::clicked, this, &SupervisorWindow::BOT_armSClick);
  connect(BOT_armT, &QPushButton::clicked, this, &SupervisorWindow::BOT_armTClick);
  connect(harmonic_bars_v, &QBarSet::clicked, this, &SupervisorWindow::GRA_armVClickSeries);
  connect(harmonic_bars_i, &QBarSet::clicked, this, &SupervisorWindow::GRA_armIClickSeries);
  connect(BOT_armVgiu, &QPushButton::clicked, this, &SupervisorWindow::BOT_armVgiuClick);
  connect(BOT_armVsu, &QPushButton::clicked, this, &SupervisorWindow::BOT_armVsuClick);
  connect(BOT_armIgiu, &QPushButton::clicked, this, &SupervisorWindow::BOT_armIgiuClick);
  connect(BOT_armIsu, &QPushButton::clicked, this, &SupervisorWindow::BOT_armIsuClick);
}

// Without a primary screen, the window only takes its size hint. Otherwise it is shrunk to the
// available area and centred in it.
void SizeAndCentre(QWidget& window) {
  window.resize(window.sizeHint());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window.resize(window.size().boundedTo(area.size()));
    window.move(area.center() - window.rect().center());
  }
}

QString SupervisorWindow::UiText(int entry) const {
  // Negative or too-large entries give an empty string rather than indexing outside ui_texts.
  return entry >= 0 && static_cast<size_t>(entry) < ui_texts.size() ? ui_texts[entry] : QString();
}

void SupervisorWindow::ConnectWriteEngine(WriteEngine& engine) {
  engine.SetPollTimer(Timer1);
  // The hooks, in order: show the reply, clear the device data, look up an interface text, and
  // read the stop-on-serial-error check box.
  engine.SetHooks({[this] { ShowReply(); }, [this] { ClearDeviceData(); }, [this](int entry) { return UiText(entry); },
                   [this] { return CHK_stopsererr->isChecked(); }});
}

void SupervisorWindow::ConnectSettingPages(WriteEngine& engine, const std::vector<QWidget*>& editors,
                                           std::function<void()> send_parameters, std::function<void()> send_alarms) {
  for (QWidget* w : editors) {
    // Enter in a typed list would otherwise add the typed value to the list for good.
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
      combo->setInsertPolicy(QComboBox::NoInsert);
  }
  ConnectWriteEngine(engine);
  // The callbacks are stored for the two send buttons; an empty callback makes its button do
  // nothing.
  send_parameter_changes = std::move(send_parameters);
  send_alarm_changes = std::move(send_alarms);
  connect(BOT_senddevice, &QPushButton::clicked, this, &SupervisorWindow::BOT_senddeviceClick);
  connect(BOT_senddeviceall, &QPushButton::clicked, this, &SupervisorWindow::BOT_senddeviceallClick);
  connect(BOT_readpar, &QPushButton::clicked, this, &SupervisorWindow::BOT_readparClick);
  connect(BOT_readalarm, &QPushButton::clicked, this, &SupervisorWindow::BOT_readalarmClick);
}

void SupervisorWindow::BOT_senddeviceClick() {
  // Each click here is ignored while an error box is shown or a scan is running.
  if (!bus_waiter.InErrorBox() && !scanning && send_parameter_changes) send_parameter_changes();
}
void SupervisorWindow::BOT_senddeviceallClick() {
  if (!bus_waiter.InErrorBox() && !scanning && send_alarm_changes) send_alarm_changes();
}
// Both read buttons only clear the device data here.
void SupervisorWindow::BOT_readparClick() {
  if (!bus_waiter.InErrorBox() && !scanning) ClearDeviceData();
}
void SupervisorWindow::BOT_readalarmClick() {
  if (!bus_waiter.InErrorBox() && !scanning) ClearDeviceData();
}

// The two brace-initialised members are left empty. The last six texts are interface entries 79
// and 83 to 87, and each one missing from the table gives an empty string.
ParameterFileSetup SupervisorWindow::FileSetup(EditMarks& marks, const char* extension, const char* default_name,
                                               const char* filter, const char* save_title, const char* open_title) {
  return ParameterFileSetup{dialogs,
                            marks,
                            {},
                            {},
                            QString::fromLatin1(extension),
                            QString::fromLatin1(default_name),
                            QString::fromLatin1(filter),
                            QString::fromLatin1(save_title),
                            QString::fromLatin1(open_title),
                            UiText(79),
                            UiText(83),
                            UiText(84),
                            UiText(85),
                            UiText(86),
                            UiText(87)};
}

}  // namespace shared
