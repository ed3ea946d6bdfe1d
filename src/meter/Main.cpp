// Start-up, the settings store and shut-down of the main window.
#include "Main.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtGlobal>

#include "SerialErrorBoxes.h"

namespace {

// Keys of the "Configuration" section, in the order they are read and written.
constexpr const char* KEY_LANGUAGE = "Language";
constexpr const char* KEY_COM_PORT = "Com_port";
constexpr const char* KEY_DEST_DIR = "dest_dir_rec";
constexpr const char* KEY_INTERVAL = "interval_rec";
constexpr const char* KEY_ONLY_TOTALS = "only_totals";
constexpr const char* KEY_SEPARATOR_READ = "Separator";
constexpr const char* KEY_SEPARATOR_WRITE = "separator";
constexpr const char* KEY_HARM_V = "harm_V";
constexpr const char* KEY_HARM_I = "harm_I";

std::string RecordKey(int i) { return QStringLiteral("rec_%1").arg(i, 2, 10, QLatin1Char('0')).toStdString(); }
std::string HarmonicKey(int k) { return QStringLiteral("harm_%1").arg(k, 2, 10, QLatin1Char('0')).toStdString(); }

}  // namespace

TFRM_multimeter::TFRM_multimeter(Dialogs& dialogs_, QStringList args_, QString settings_path_, QWidget* parent)
    : QMainWindow(parent), dialogs(dialogs_), args(std::move(args_)), settings_path(std::move(settings_path_)) {
  BuildWindow();
  language = 0;
  ReadConfiguration();
  // Handlers are connected after the design state and the store are applied, so that
  // building the window runs none of them.
  ConnectHandlers();

  // Boxes the exchange thread asks for are shown on this thread, from the event loop
  // or from any handshake wait.
  serial_error_boxes = std::make_unique<SerialErrorBoxes>(exchange, bus_waiter, dialogs);
}

TFRM_multimeter::~TFRM_multimeter() {
  // Destroyed without a close (tests, an aborted start): stop the thread, write nothing.
  if (exchange_thread) exchange_thread->Stop();
  serial_error_boxes.reset();
}

void TFRM_multimeter::ConnectHandlers() {
  connect(Timer1, &QTimer::timeout, this, &TFRM_multimeter::Timer1Timer);
  connect(PGT_tab, &QTabWidget::currentChanged, this, &TFRM_multimeter::PGT_tabChange);
  connect(BOT_scan, &QPushButton::clicked, this, &TFRM_multimeter::BOT_scanClick);
  for (int i = 0; i < 10; ++i) {
    connect(device_buttons[i], &QPushButton::clicked, this, [this, i] { BOT_devClick(i + 1); });
  }
  // A choice by the user only: the scan selects items without running the handler.
  connect(COM_comport, &QComboBox::activated, this, &TFRM_multimeter::COM_comportSelect);
  connect(BOT_send, &QPushButton::clicked, this, &TFRM_multimeter::BOT_sendClick);
  connect(BOT_polare, &QPushButton::clicked, this, &TFRM_multimeter::BOT_polareClick);
  // A radio button that is already checked emits nothing when clicked again.
  connect(OPT_english, &QRadioButton::toggled, this, [this](bool on) {
    if (on) OPT_engishClick();
  });
  connect(OPT_espanol, &QRadioButton::toggled, this, [this](bool on) {
    if (on) OPT_espanolClick();
  });
  ConnectParameterEditors();
  ConnectChartHandlers();
  ConnectRecordHandlers();
}

void TFRM_multimeter::ReadConfiguration() {
  IniFile ini;
  if (!ini.Load(settings_path.toStdString())) ini.Clear();  // unreadable or missing: every key takes its default
  InstallComPortNames(ini);
  const std::string s = CONFIGURATION_SECTION;
  language = static_cast<uint8_t>(ini.ReadInteger(s, KEY_LANGUAGE, 0) & 0xFF);
  com_port = static_cast<uint8_t>(ini.ReadInteger(s, KEY_COM_PORT, 0) & 0xFF);
  for (int i = 0; i < 14; ++i) record_boxes[i]->setChecked(ini.ReadInteger(s, RecordKey(i), 1) != 0);
  record_folder = QString::fromStdString(ini.ReadString(s, KEY_DEST_DIR, ""));
  record_interval = ini.ReadInteger(s, KEY_INTERVAL, 60);
  CHK_onlytotals->setChecked(ini.ReadInteger(s, KEY_ONLY_TOTALS, 1) != 0);
  const std::string separator = ini.ReadString(s, KEY_SEPARATOR_READ, ";");
  if (separator == ",") {
    OPT_sep_virg->setChecked(true);
  } else if (separator == "\t") {
    OPT_sep_tab->setChecked(true);
  } else {
    OPT_sep_puntvirg->setChecked(true);
  }
  CHK_arm_V->setChecked(ini.ReadInteger(s, KEY_HARM_V, 0) != 0);
  CHK_arm_I->setChecked(ini.ReadInteger(s, KEY_HARM_I, 1) != 0);
  for (int k = 1; k <= 20; ++k) harmonic_boxes[k - 1]->setChecked(ini.ReadInteger(s, HarmonicKey(k), 0) != 0);
}

void TFRM_multimeter::WriteConfiguration() {
  // Other sections (the port names) are kept as they are.
  IniFile ini;
  const std::string path = settings_path.toStdString();
  if (!ini.Load(path)) {
    // A file that exists but cannot be read is left alone rather than replaced without its other sections.
    qWarning("ampolux: the settings file %s cannot be read; settings not saved", qPrintable(settings_path));
    return;
  }
  const std::string s = CONFIGURATION_SECTION;
  ini.WriteInteger(s, KEY_LANGUAGE, language);
  ini.WriteInteger(s, KEY_COM_PORT, com_port);
  for (int i = 0; i < 14; ++i) ini.WriteInteger(s, RecordKey(i), record_boxes[i]->isChecked() ? 1 : 0);
  ini.Write(s, KEY_DEST_DIR, record_folder.toStdString());
  ini.WriteInteger(s, KEY_INTERVAL, record_interval);
  ini.WriteInteger(s, KEY_ONLY_TOTALS, CHK_onlytotals->isChecked() ? 1 : 0);
  ini.Write(s, KEY_SEPARATOR_WRITE, OPT_sep_virg->isChecked() ? "," : OPT_sep_tab->isChecked() ? "\t" : ";");
  ini.WriteInteger(s, KEY_HARM_V, CHK_arm_V->isChecked() ? 1 : 0);
  ini.WriteInteger(s, KEY_HARM_I, CHK_arm_I->isChecked() ? 1 : 0);
  for (int k = 1; k <= 20; ++k) ini.WriteInteger(s, HarmonicKey(k), harmonic_boxes[k - 1]->isChecked() ? 1 : 0);
  if (!ini.Save(path)) qWarning("ampolux: the settings could not be written to %s", qPrintable(settings_path));
}

void TFRM_multimeter::ApplyServiceWords(const QString& word) {
  if (word.toLower() == QLatin1String(SERVICE_WORD_CALIBRATION)) {
    GRB_calibration->show();
    GRB_debug1->show();
  }
  if (word == QLatin1String(SERVICE_WORD_DEBUG)) GRB_debug1->show();
  if (word == QLatin1String(SERVICE_WORD_SERVICE)) {
    GRB_calibration->show();
    GRB_debug1->show();
    PGT_tab->setTabVisible(PAGE_DEBUG, true);
    BOT_startseq->show();
    BOT_stopseq->show();
  }
  if (word == QLatin1String(SERVICE_WORD_SEQUENCE)) {
    BOT_startseq->show();
    BOT_stopseq->show();
  }
}

void TFRM_multimeter::FillComboLists() {
  for (unsigned v = 220; v <= 440; v += 5) COM_a02->addItem(QString::number(v));
  for (unsigned a = 1; a <= 99; ++a) COM_a05->addItem(QString::number(a));
  for (unsigned p = 1; p <= 256; ++p) {
    COM_comport->addItem(QString::asprintf("COM%u", p));
    const std::string device = ComPortPath(static_cast<int>(p));
    COM_comport->setItemData(static_cast<int>(p - 1),
                             device.empty() ? QStringLiteral("no device") : QString::fromStdString(device),
                             Qt::ToolTipRole);
  }
  for (QComboBox* c : {COM_valall0, COM_valall1, COM_valall3, COM_valall4, COM_valall5, COM_valall6}) {
    c->addItem(QStringLiteral("0"));
  }
  for (unsigned v = 110; v <= 150; ++v) COM_valall0->addItem(QString::number(v));
  for (unsigned v = 80; v <= 95; ++v) COM_valall1->addItem(QString::number(v));
  for (unsigned v = 30; v <= 140; ++v) COM_valall3->addItem(QString::number(v));
  for (unsigned v = 5; v <= 200; ++v) COM_valall4->addItem(QString::number(v));
  for (unsigned v = 50; v <= 95; ++v) COM_valall5->addItem(QString::asprintf("%.2f", v / 100.0));
  for (unsigned v = 1; v <= 5; ++v) COM_valall6->addItem(QString::number(v));
  for (QComboBox* c : alarm_delays) {
    for (unsigned d = 1; d <= 240; ++d) c->addItem(QString::number(d));
  }
  for (QComboBox* c : alarm_relays) {
    for (unsigned r = 0; r <= 3; ++r) c->addItem(QString::number(r));
  }
  // Qt selects the first entry of a list that was empty; these start with nothing chosen
  // (and the editable ones with an empty text) until the device has been read.
  for (QComboBox* c : {COM_a02, COM_a05, COM_comport}) c->setCurrentIndex(-1);
  for (QComboBox* c : alarm_thresholds) {
    if (c) c->setCurrentIndex(-1);
  }
  for (QComboBox* c : alarm_delays) c->setCurrentIndex(-1);
  for (QComboBox* c : alarm_relays) c->setCurrentIndex(-1);
}

void TFRM_multimeter::FormCreate() {
  creating = 1;
  if (language == 1) OPT_espanol->setChecked(true);
  ApplyServiceWords(args.isEmpty() ? QString() : args.first());
  PGT_tab->setCurrentIndex(PAGE_STATUS);
  PGT_tab->setTabVisible(PAGE_RS232_TEST, false);
  PGT_tab->setTabVisible(PAGE_TEST, false);
  TXT_destfolder->setText(record_folder);
  TXT_timerecord->setText(QString::number(record_interval));
  BOT_okrec->setChecked(false);
  BOT_cancelrec->setChecked(true);
  FillComboLists();
  FillTexts();
  SetCaptions();
  poll_state = 0;
  port_result = OpenComPort(1, 9600);
  chosen_port = 0;
  exchange.device_address.store(1);
  exchange.first_byte_timeout.store(1500);
  selected_harmonic_v = 1;
  selected_harmonic_i = 1;
  exchange.InitTiming();
  exchange.reply_ok.store(0);
  exchange.raw_request_pending.store(0);
  for (QLineSeries* s : {Series1, Series2, Series3, Series4, Series5, Series6, Series7, Series8}) s->clear();
  harmonic_bars_v->remove(0, harmonic_bars_v->count());
  harmonic_bars_i->remove(0, harmonic_bars_i->count());
  exchange.phase_channel.store(0);
  graph_view = 0;
  quadrant = 1;
  mean_power_factor = 0.0f;
  for (float& pf : phase_power_factor) pf = 0.0f;
  exchange.poll_page.store(static_cast<uint8_t>(PGT_tab->currentIndex()));
  exchange.comm_error.store(0);
  exchange_thread = std::make_unique<TFPthread>(exchange, AMPOLUX_LINK);
  ScanDevices(10);
  creating = 0;
}

void TFRM_multimeter::FormClose() {
  if (closed_) return;
  closed_ = true;
  WriteConfiguration();
  Timer1->stop();
  TIM_record->stop();
  if (exchange_thread) exchange_thread->Stop();
}

void TFRM_multimeter::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}
