#pragma once
// The shell both main windows are built on: the program state of the bus link, the
// controls above the pages, the RS232 test, Harmonics and File pages, the poll tick,
// reply dispatch, bus scan and port choice, the settings store, service words and
// close. Each program adds its pages and gives its differences as tables: its reply
// decoders, what a cleared device blanks, its settings keys and its profile.
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialArea.h"
#include "Dialogs.h"
#include "ExchangeArea.h"
#include "PollCycle.h"
#include "Profile.h"
#include "SignalReply.h"
#include "Thread.h"

class QBarSeries;
class QBarSet;
class QButtonGroup;
class QChartView;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineSeries;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QValueAxis;
class QVBoxLayout;
class QWidget;

namespace shared {

class SerialErrorBoxes;
class EditMarks;
class WriteEngine;
struct ParameterFileSetup;
struct CalibrationField;

// The service words: the first command-line argument opens the service views.
constexpr const char* SERVICE_WORD_CALIBRATION = "kbz";  // compared after lower-casing
constexpr const char* SERVICE_WORD_DEBUG = "wirp";
constexpr const char* SERVICE_WORD_SERVICE = "checkMZ";
constexpr const char* SERVICE_WORD_SEQUENCE = "JZ";

constexpr const char* CONFIGURATION_SECTION = "Configuration";

// One key of the "Configuration" section. An integer key that is missing or not a
// number reads as its default; a text key reads as stored.
struct ConfigKey {
  std::string read_name;
  std::string write_name;  // the spelling written back (names compare case-insensitively); empty: read only
  bool text = false;
  int default_int = 0;
  std::string default_text;
  std::function<void(int)> set_int;
  std::function<int()> get_int;
  std::function<void(const std::string&)> set_text;
  std::function<std::string()> get_text;

  static ConfigKey Integer(const std::string& name, int def, std::function<void(int)> set, std::function<int()> get);
  static ConfigKey Text(const std::string& read_name, const std::string& write_name, const std::string& def,
                        std::function<void(const std::string&)> set, std::function<std::string()> get);
};

// What ClearDeviceData blanks, per program.
struct ShownDataTable {
  std::function<void()> reset_state;  // program state reset first
  std::vector<QLabel*> captions;      // emptied
  std::vector<QProgressBar*> gauges;  // progress 0
  std::vector<QWidget*> hidden;       // hidden
  std::vector<QLineSeries*> series;   // all points removed
  std::vector<QBarSet*> bar_sets;     // all bars removed
  // The parameter editors; with `keep_marked`, marked editors keep their values and marks.
  std::function<void(bool keep_marked)> editors;
};

class SupervisorWindow : public QMainWindow {
  Q_OBJECT

 public:
  SupervisorWindow(Dialogs& dialogs, QStringList args, QString settings_path, const SupervisorProfile& profile,
                   size_t text_count, QWidget* parent = nullptr);
  ~SupervisorWindow() override;

  // Shut-down: writes the settings, stops and joins the exchange thread. Safe to call twice.
  void FormClose();

  Dialogs& dialogs;
  QStringList args;  // the command-line arguments after the program name
  QString settings_path;

  // ---- program state ----
  ExchangeArea exchange;
  std::unique_ptr<TFPthread> exchange_thread;
  BusWaiter bus_waiter{exchange};
  int32_t port_result = -1;
  int16_t chosen_port = 0;  // picked in COM_comport during this run (up to 256), 0 = none
  uint8_t poll_state = 0;
  uint8_t language = 0;  // 0 English, anything else Spanish
  uint8_t com_port = 0;  // COM number of an earlier run, 0 = none
  uint8_t creating = 0;  // 1 while FormCreate runs
  std::vector<QString> ui_texts;  // index = entry number
  // Time-outs and limits of the poll cycle and the scan (tests shorten the probe).
  SupervisorProfile bus_profile;
  // Shows the exchange thread's error boxes with `dialogs`.
  std::unique_ptr<SerialErrorBoxes> serial_error_boxes;
  bool scanning = false;  // ScanDevices runs

  // ---- controls above the pages ----
  QPushButton* BOT_scan = nullptr;
  QPushButton* BOT_dev1 = nullptr;
  QPushButton* BOT_dev2 = nullptr;
  QPushButton* BOT_dev3 = nullptr;
  QPushButton* BOT_dev4 = nullptr;
  QPushButton* BOT_dev5 = nullptr;
  QPushButton* BOT_dev6 = nullptr;
  QPushButton* BOT_dev7 = nullptr;
  QPushButton* BOT_dev8 = nullptr;
  QPushButton* BOT_dev9 = nullptr;
  QPushButton* BOT_dev10 = nullptr;
  QPushButton* device_buttons[10] = {};  // BOT_dev1 .. BOT_dev10
  QLabel* TXT_numdevice = nullptr;
  QLabel* Label15 = nullptr;
  QProgressBar* CGauge1 = nullptr;
  QLabel* IMG_ledoff = nullptr;
  QLabel* IMG_ledrosso = nullptr;

  QTabWidget* PGT_tab = nullptr;
  QWidget* PAG_status = nullptr;
  QWidget* PAG_parameters = nullptr;
  QWidget* PAG_alarms = nullptr;
  QWidget* PAG_test = nullptr;
  QWidget* PAG_testman = nullptr;
  QWidget* PAG_scope = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* PAG_debug = nullptr;
  QWidget* PAG_files = nullptr;
  QTimer* Timer1 = nullptr;

  // ---- Status page: the readings table (total and the three phases) ----
  QLabel* LAB_tot = nullptr;
  QLabel* LAB_L1 = nullptr;
  QLabel* LAB_L2 = nullptr;
  QLabel* LAB_L3 = nullptr;
  QLabel* LAB_volt = nullptr;
  QLabel* LAB_voltR = nullptr;
  QLabel* LAB_voltS = nullptr;
  QLabel* LAB_voltT = nullptr;
  QLabel* LAB_current = nullptr;
  QLabel* LAB_currentR = nullptr;
  QLabel* LAB_currentS = nullptr;
  QLabel* LAB_currentT = nullptr;
  QProgressBar* BAR_current = nullptr;
  QProgressBar* BAR_currentR = nullptr;
  QProgressBar* BAR_currentS = nullptr;
  QProgressBar* BAR_currentT = nullptr;
  QLabel* LAB_cosfi = nullptr;
  QLabel* LAB_cosfiR = nullptr;
  QLabel* LAB_cosfiS = nullptr;
  QLabel* LAB_cosfiT = nullptr;
  QLabel* LAB_cosfizone = nullptr;
  QLabel* LAB_cosfizoneR = nullptr;
  QLabel* LAB_cosfizoneS = nullptr;
  QLabel* LAB_cosfizoneT = nullptr;
  QLabel* LAB_kw = nullptr;
  QLabel* LAB_wR = nullptr;
  QLabel* LAB_wS = nullptr;
  QLabel* LAB_wT = nullptr;
  QLabel* LAB_kvar = nullptr;
  QLabel* LAB_varR = nullptr;
  QLabel* LAB_varS = nullptr;
  QLabel* LAB_varT = nullptr;
  QLabel* LAB_kva = nullptr;
  QLabel* LAB_vaR = nullptr;
  QLabel* LAB_vaS = nullptr;
  QLabel* LAB_vaT = nullptr;
  QLabel* LAB_thdV = nullptr;
  QLabel* LAB_thdVR = nullptr;
  QLabel* LAB_thdVS = nullptr;
  QLabel* LAB_thdVT = nullptr;
  QLabel* LAB_thdI = nullptr;
  QLabel* LAB_thdIR = nullptr;
  QLabel* LAB_thdIS = nullptr;
  QLabel* LAB_thdIT = nullptr;

  // ---- Parameters and Alarms pages: read, defaults and send ----
  QPushButton* BOT_readpar = nullptr;
  QPushButton* BOT_defaultpar = nullptr;
  QPushButton* BOT_senddevice = nullptr;
  QPushButton* BOT_readalarm = nullptr;
  QPushButton* BOT_defaultall = nullptr;
  QPushButton* BOT_senddeviceall = nullptr;

  // The dial or phasor picture and the labels placed around and on it, with its button.
  DialArea quad;
  QPushButton* BOT_polare = nullptr;

  // ---- the alarm line of the Status page ----
  QLabel* TXT_alarm = nullptr;
  QLabel* IMG_alarm = nullptr;
  QFrame* alarm_marker = nullptr;  // the program's marker beside the text

  // ---- service views (Graph page) and the sequence buttons (Test page) ----
  QGroupBox* GRB_calibration = nullptr;
  QLabel* LAB_Voffset = nullptr;
  QLabel* LAB_Vratio = nullptr;
  QLabel* LAB_Ioffset = nullptr;
  QLabel* LAB_Iratio = nullptr;
  QGroupBox* GRB_debug1 = nullptr;
  QCheckBox* CHK_fondamentali = nullptr;
  QPushButton* BOT_startseq = nullptr;
  QPushButton* BOT_stopseq = nullptr;

  // ---- Graph page: the phase buttons and the one-phase chart ----
  QLabel* STX_istgraph = nullptr;
  QPushButton* BOT_grafR = nullptr;
  QPushButton* BOT_grafS = nullptr;
  QPushButton* BOT_grafT = nullptr;
  QButtonGroup* graph_buttons = nullptr;  // L1, L2, L3 and the program's further buttons
  QLineSeries* Series1 = nullptr;         // voltage of the chosen phase (left axis)
  QLineSeries* Series2 = nullptr;         // current of the chosen phase (right axis)
  // The chart of Series1 and Series2: its view and axes.
  struct OnePhaseChart {
    QChartView* view = nullptr;
    QValueAxis* time_axis = nullptr;
    QValueAxis* voltage_axis = nullptr;  // fixed -450..450 V
    QValueAxis* current_axis = nullptr;  // fitted to the trace
  };
  OnePhaseChart one_phase;

  // ---- RS232 test page ----
  QPlainTextEdit* TXT_tx = nullptr;
  QPlainTextEdit* TXT_rx = nullptr;
  QPushButton* BOT_send = nullptr;
  QLabel* LAB_numbytes = nullptr;

  // ---- Harmonics page ----
  QPushButton* BOT_armR = nullptr;
  QPushButton* BOT_armS = nullptr;
  QPushButton* BOT_armT = nullptr;
  QButtonGroup* harmonic_buttons = nullptr;
  // The groups whose L1, L2, L3 (ids 0, 1, 2) go down with the phase asked for: the Harmonics
  // page's, and a program's Graph page buttons while they name the phase (`names_phase`
  // empty: always).
  struct PhaseGroup {
    QButtonGroup* group;
    std::function<bool()> names_phase;
  };
  std::vector<PhaseGroup> phase_groups;
  QChartView* GRA_armV = nullptr;
  QChartView* GRA_armI = nullptr;
  QBarSeries* LineSeries1 = nullptr;   // voltage harmonics (bars)
  QBarSeries* BarSeries2 = nullptr;    // current harmonics (bars)
  QBarSet* harmonic_bars_v = nullptr;  // the one bar set of LineSeries1
  QBarSet* harmonic_bars_i = nullptr;  // the one bar set of BarSeries2
  QValueAxis* armV_value_axis = nullptr;
  QValueAxis* armI_value_axis = nullptr;
  QValueAxis* armV_order_axis = nullptr;
  QValueAxis* armI_order_axis = nullptr;
  QPushButton* BOT_armVgiu = nullptr;
  QPushButton* BOT_armVsu = nullptr;
  QPushButton* BOT_armIgiu = nullptr;
  QPushButton* BOT_armIsu = nullptr;
  QLabel* LAB_numarmV = nullptr;
  QLabel* LAB_voltarm = nullptr;
  QLabel* LAB_percarmV = nullptr;
  QLabel* LAB_numarmI = nullptr;
  QLabel* LAB_amperearm = nullptr;
  QLabel* LAB_percarmI = nullptr;
  uint8_t selected_harmonic_v = 1;
  uint8_t selected_harmonic_i = 1;

  // ---- Debug page ----
  QLabel* LAB_campioni = nullptr;
  QLabel* LAB_timinibmem = nullptr;
  QLabel* LAB_timagg = nullptr;
  QLabel* LAB_timinibsave = nullptr;
  QLabel* LAB_offVR = nullptr;
  QLabel* LAB_rappVR = nullptr;
  QLabel* LAB_offIR = nullptr;
  QLabel* LAB_rappIR = nullptr;
  QLabel* LAB_offIx5 = nullptr;
  QLabel* LAB_poszeroV = nullptr;
  QLabel* LAB_poszeroI = nullptr;
  QLabel* LAB_rappIx5 = nullptr;
  QLabel* LAB_sommaI2 = nullptr;
  QLabel* LAB_offVS = nullptr;
  QLabel* LAB_rappVS = nullptr;
  QLabel* LAB_offIS = nullptr;
  QLabel* LAB_rappIS = nullptr;
  QLabel* LAB_offVT = nullptr;
  QLabel* LAB_rappVT = nullptr;
  QLabel* LAB_offIT = nullptr;
  QLabel* LAB_rappIT = nullptr;
  QLabel* LAB_VefffondR = nullptr;
  QLabel* LAB_VefffondS = nullptr;
  QLabel* LAB_VefffondT = nullptr;
  QLabel* LAB_IefffondR = nullptr;
  QLabel* LAB_IefffondS = nullptr;
  QLabel* LAB_IefffondT = nullptr;
  QCheckBox* CHK_stopsererr = nullptr;
  // The labels of the program's calibration fields, in the order of its field table.
  std::vector<QLabel*> calibration_labels;

  // ---- File page ----
  QPushButton* BOT_save = nullptr;
  QPushButton* BOT_load = nullptr;
  QPushButton* BOT_loadsend = nullptr;
  QPushButton* BOT_print = nullptr;
  QLabel* LAB_com = nullptr;
  QComboBox* COM_comport = nullptr;
  QRadioButton* OPT_english = nullptr;
  QRadioButton* OPT_espanol = nullptr;

  // ---- settings, service words, language ----
  void ReadConfiguration();
  void WriteConfiguration();
  void ApplyServiceWords(const QString& word);
  // The language buttons: the choice is kept for the next start (a box says so).
  void ChooseLanguage(uint8_t chosen);

  // The interface text of `entry`, empty outside the table.
  QString UiText(int entry) const;
  // The write engine of the program's setting pages on this window's poll timer, reply
  // dispatch, ClearDeviceData, texts and "stop on serial error" box.
  void ConnectWriteEngine(WriteEngine& engine);
  // The write engine (as above) and the read and send buttons of the Parameters and Alarms
  // pages over the program's sends of each page's changes. Typed lists among `editors` keep
  // what Enter confirms out of their item lists.
  void ConnectSettingPages(WriteEngine& engine, const std::vector<QWidget*>& editors,
                           std::function<void()> send_parameters, std::function<void()> send_alarms);
  // While a serial error box or the scan runs, these return at once. A read clears what is
  // shown, so that the next poll of the page shows the device's values.
  void BOT_senddeviceClick();
  void BOT_senddeviceallClick();
  void BOT_readparClick();
  void BOT_readalarmClick();
  std::function<void()> send_parameter_changes, send_alarm_changes;
  // The parameter file's dialogs and messages (texts 79, 83 .. 87); the program adds its lines.
  ParameterFileSetup FileSetup(EditMarks& marks, const char* extension, const char* default_name, const char* filter,
                               const char* save_title, const char* open_title);

  // ---- poll cycle and scan ----
  void Timer1Timer();
  void ShowReply();
  void ClearDeviceData();
  void PGT_tabChange(int index);
  void BOT_sendClick();
  void BOT_scanClick();
  void ScanDevices(int max_address);
  void BOT_devClick(int n);
  void COM_comportSelect(int index);
  // Empties what the device's replies filled in (the program's ShownDataTable). With
  // `keep_marked_editors` (a failed exchange) the editors that carry an edit mark keep
  // their value and mark.
  void ClearShownData(bool keep_marked_editors);
  // "NO data communication" with the alarm marker.
  void ShowNoCommunication();
  // Waits until the bus is idle, then decodes or drops whatever reply is left.
  void FlushPendingReplies();

  // ---- waveforms, harmonics and calibration ----
  // Moves a one-phase waveform plan into Series1 and Series2 (each emptied unless drawn)
  // and the Graph page's calibration labels.
  void ShowOnePhasePlan(const WaveformPlan& plan);
  // Moves a decoded harmonics reply into the bars and read-outs.
  void ShowHarmonicsPlan(const HarmonicsPlan& plan);
  void ShowCalibrationFields(const CalibrationField* fields, size_t count);
  // The phase the waveform and harmonics polls ask for next (a phase button pressed, a reply
  // decoded, a view chosen), with its button down in every group of `phase_groups` that
  // names the phase.
  void SelectPhase(uint8_t phase);
  void BOT_armRClick();
  void BOT_armSClick();
  void BOT_armTClick();
  void GRA_armVClickSeries(int index);
  void GRA_armIClickSeries(int index);
  void BOT_armVgiuClick();
  void BOT_armVsuClick();
  void BOT_armIgiuClick();
  void BOT_armIsuClick();

  // ---- what each program gives (set by its constructor) ----
  // Decoders by command echo, tested in order.
  std::vector<ReplyDecoder> reply_decoders;
  ShownDataTable shown_data;
  // The settings keys in the order they are read and written.
  std::vector<ConfigKey> config_keys;
  // Runs after the page poll on every tick, whether the port is open or not.
  std::vector<std::function<void()>> after_poll;
  // Runs before a scan and before the device or the port changes, while the bus still
  // reaches the device chosen so far.
  std::vector<std::function<void()>> before_link_change;
  // Close: what the program stops besides the poll timer and the exchange thread.
  std::function<void()> on_close;

 protected:
  void closeEvent(QCloseEvent* event) override;

  // ---- shared start-up steps ----
  // FormCreate's opening: creating, language button, service words, first page, hidden tabs.
  void BeginCreate(std::initializer_list<int> hidden_tabs);
  // The link at start: the port, the address, the working time-out, the timing, no requests.
  void StartLink();
  // FormCreate's end: the poll page, the exchange thread and the first scan.
  void StartExchange(const LinkProfile& link);
  // The port list COM1 .. COM256 with each device path as tool tip.
  void FillPortList();
  // The Language and Com_port keys.
  std::vector<ConfigKey> CommonConfigKeys();

  // ---- shared builders ----
  // The central widget with the top bar and the tab widget: the pages both programs have in
  // index order (Status .. Debug), the program's `before_files` (made by it), then File.
  void BuildFrame(const std::vector<std::pair<QWidget**, const char*>>& before_files);
  QWidget* BuildTopBar();
  // A row of the Status page's readings table that one program adds: its caption, then
  // the total and the three phases (members and their object names).
  struct ReadingRow {
    QString title;
    std::array<QLabel**, 4> cells;
    std::array<const char*, 4> names;
  };
#define READING_ROW(title, total, l1, l2, l3) \
  SupervisorWindow::ReadingRow { title, {&total, &l1, &l2, &l3}, { #total, #l1, #l2, #l3 } }
  // The captions that differ between the programs.
  struct ReadingTitles {
    QString volt, zone, thd_v, thd_i;
  };
  // The readings table, headed Total, L1, L2, L3: voltage, `after_volt`, current and its
  // gauges, power factor and zone, kW, kVAR, kVA, THD V, THD I, then `at_end`.
  QGroupBox* BuildReadingsTable(const ReadingTitles& titles, const std::vector<ReadingRow>& after_volt,
                                const std::vector<ReadingRow>& at_end);
  // The group of the dial or phasor picture (`width` x `height`) above its "Pol" button,
  // both aligned by `align`; the picture takes `stretch`.
  QGroupBox* BuildPictureGroup(int width, int height, int stretch, Qt::Alignment align);
  // The row of "Read", "Set to default" and "Send to device" of the Parameters page
  // (BOT_readpar, BOT_defaultpar, BOT_senddevice) or, with `alarms`, of the Alarms page.
  QHBoxLayout* BuildSettingButtons(bool alarms);
  // TXT_alarm, IMG_alarm and `marker` in one row.
  QLayout* BuildAlarmLine(QFrame* marker);
  void BuildRs232Page();
  // A button of the Graph page's column: member, object name, caption.
  struct GraphButton {
    QPushButton** member;
    const char* name;
    const char* text;
  };
  // The Graph page: the buttons L1, L2, L3 (L1 down) and, after a gap, `more_buttons` in one
  // group down the side; beside them the heading, the one-phase chart (its view named
  // `chart_name`), the charts `more_charts` adds, and the hidden service groups.
  void BuildGraphPage(const char* chart_name, std::initializer_list<GraphButton> more_buttons = {},
                      const std::function<void(QVBoxLayout*)>& more_charts = {});
  void BuildHarmonicsPage();
  void BuildFilesPage();
  // The calibration data and filtered-signals groups of the Graph page (hidden).
  QLayout* BuildServiceGroups();
  // The Debug page's calibration grid: the 21 values, with the three timer values when asked.
  QGridLayout* BuildCalibrationGrid(bool with_timers);
  void ConnectShellHandlers();
  // Finds the labels of a calibration field table on the window.
  void FindCalibrationLabels(const CalibrationField* fields, size_t count);

 private:
  bool closed_ = false;
};

// The window sized to its content, centred on the primary screen.
void SizeAndCentre(QWidget& window);

}  // namespace shared
