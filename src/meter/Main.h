#pragma once
// The main window of ampolux: the bus controls, the ten pages and the program state
// that start-up, the poll cycle and the page handlers share.
#include <QDateTime>
#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "CalibrationReply.h"
#include "Dialogs.h"
#include "EditMarks.h"
#include "ExchangeArea.h"
#include "IniFile.h"
#include "Profile.h"
#include "SignalReply.h"
#include "SupervisorWindow.h"
#include "TestSequence.h"
#include "Thread.h"
#include "WriteEngine.h"
#include "meter/LiveReadings.h"
#include "meter/MeterTables.h"
#include "meter/Recording.h"
#include "meter/Relays.h"

class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
namespace shared {
class SerialErrorBoxes;
}
class TDLG_savedir;
namespace shared {
struct SheetContent;
}

// The program's own names. This header is private to ampolux; its sources and tests use
// the names unqualified.
namespace ampolux {

constexpr const char* MAIN_WINDOW_CAPTION = "Divaza Zovad v.01.5";
constexpr const char* APPLICATION_TITLE = "Divaza Zovad";
constexpr int UI_TEXT_COUNT = 172;

// Page indices of PGT_tab; they are also the poll pages of the exchange area.
enum PageIndex : int {
  PAGE_STATUS = 0,
  PAGE_PARAMETERS = 1,
  PAGE_ALARMS = 2,
  PAGE_RS232_TEST = 3,
  PAGE_TEST = 4,
  PAGE_GRAPH = 5,
  PAGE_HARMONICS = 6,
  PAGE_DEBUG = 7,
  PAGE_RECORD = 8,
  PAGE_FILES = 9,
  PAGE_COUNT = 10,
};

// The interface texts of one language: entry i of the table the program shows.
std::vector<QString> InterfaceTexts(uint8_t language);

}  // namespace ampolux

class TFRM_multimeter : public shared::SupervisorWindow {
  Q_OBJECT

 public:
  TFRM_multimeter(shared::Dialogs& dialogs, QStringList args, QString settings_path, QWidget* parent = nullptr);

  // Start-up after construction: texts, lists, the link, the exchange thread, the first scan.
  void FormCreate();

  QWidget* PAG_record = nullptr;
  QTimer* TIM_record = nullptr;
  TDLG_savedir* DLG_savedir = nullptr;  // the folder dialog, created by main() after the form
  QString record_folder;
  int32_t record_interval = 60;
  // The one record, filled by the decoders and written by the recorder.
  srecdata record_sample;

  // ---- Status page ----
  QLabel* LAB_conc = nullptr;
  QLabel* LAB_concR = nullptr;
  QLabel* LAB_concS = nullptr;
  QLabel* LAB_concT = nullptr;
  QLabel* LAB_kwh = nullptr;
  QLabel* LAB_kwhR = nullptr;
  QLabel* LAB_kwhS = nullptr;
  QLabel* LAB_kwhT = nullptr;
  QLabel* LAB_kvarh = nullptr;
  QLabel* LAB_kvarhR = nullptr;
  QLabel* LAB_kvarhS = nullptr;
  QLabel* LAB_kvarhT = nullptr;
  QLabel* LAB_L1kwh = nullptr;
  QLabel* LAB_L2kwh = nullptr;
  QLabel* LAB_L3kwh = nullptr;
  QLabel* LAB_L1kvarh = nullptr;
  QLabel* LAB_L2kvarh = nullptr;
  QLabel* LAB_L3kvarh = nullptr;
  QLabel* LAB_freq = nullptr;
  QLabel* LAB_temp = nullptr;
  QLabel* LAB_desctemp = nullptr;
  QFrame* SHA_alarm = nullptr;  // the alarm marker

  // ---- Parameters page ----
  QLabel* LAB_p01 = nullptr;
  QLabel* LAB_p02 = nullptr;
  QLabel* LAB_p03 = nullptr;
  QLabel* LAB_p04 = nullptr;
  QLineEdit* TXT_p01 = nullptr;
  QLineEdit* TXT_p02 = nullptr;
  QLineEdit* TXT_p03 = nullptr;
  QLineEdit* TXT_p04 = nullptr;
  QLabel* LAB_a01 = nullptr;
  QLabel* LAB_a02 = nullptr;
  QLabel* LAB_a03A = nullptr;
  QLabel* LAB_a03B = nullptr;
  QLabel* LAB_a03C = nullptr;
  QLabel* LAB_a04 = nullptr;
  QLabel* LAB_a05 = nullptr;
  QLabel* LAB_a06 = nullptr;
  QComboBox* COM_a01 = nullptr;
  QComboBox* COM_a02 = nullptr;  // editable: its value is written as text
  QComboBox* COM_a03A = nullptr;
  QComboBox* COM_a03B = nullptr;
  QComboBox* COM_a03C = nullptr;
  QComboBox* COM_a04 = nullptr;
  QComboBox* COM_a05 = nullptr;
  QComboBox* COM_a06 = nullptr;
  QLabel* LAB_firm = nullptr;
  QLabel* LAB_vers = nullptr;
  QLabel* LAB_checksum = nullptr;
  QLabel* TXT_version = nullptr;
  QLabel* TXT_checksum = nullptr;

  // ---- Alarms page (row r = the digit at the end of the name) ----
  QLabel* STX_enabled = nullptr;
  QLabel* STX_delay = nullptr;
  QLabel* STX_relay = nullptr;
  QLabel* LAB_tooHv = nullptr;
  QLabel* LAB_tooLv = nullptr;
  QLabel* LAB_tooHc = nullptr;
  QLabel* LAB_overt = nullptr;
  QLabel* LAB_overTHD = nullptr;
  QLabel* LAB_allcosfimin = nullptr;
  QLabel* LAB_wrongfreq = nullptr;
  QComboBox* COM_valall0 = nullptr;  // thresholds: editable, written as text
  QComboBox* COM_valall1 = nullptr;
  QLineEdit* TXT_valall2 = nullptr;
  QComboBox* COM_valall3 = nullptr;
  QComboBox* COM_valall4 = nullptr;
  QComboBox* COM_valall5 = nullptr;
  QComboBox* COM_valall6 = nullptr;
  QComboBox* COM_delayA0 = nullptr;  // delays: editable, written as text
  QComboBox* COM_delayA1 = nullptr;
  QComboBox* COM_delayA2 = nullptr;
  QComboBox* COM_delayA3 = nullptr;
  QComboBox* COM_delayA4 = nullptr;
  QComboBox* COM_delayA5 = nullptr;
  QComboBox* COM_delayA6 = nullptr;
  QComboBox* COM_secminA0 = nullptr;
  QComboBox* COM_secminA1 = nullptr;
  QComboBox* COM_secminA2 = nullptr;
  QComboBox* COM_secminA3 = nullptr;
  QComboBox* COM_secminA4 = nullptr;
  QComboBox* COM_secminA5 = nullptr;
  QComboBox* COM_secminA6 = nullptr;
  QComboBox* COM_rele0 = nullptr;
  QComboBox* COM_rele1 = nullptr;
  QComboBox* COM_rele2 = nullptr;
  QComboBox* COM_rele3 = nullptr;
  QComboBox* COM_rele4 = nullptr;
  QComboBox* COM_rele5 = nullptr;
  QComboBox* COM_rele6 = nullptr;
  // Row-indexed views of the same editors (row 2's threshold is TXT_valall2, so alarm_thresholds[2] is null).
  QComboBox* alarm_thresholds[7] = {};
  QComboBox* alarm_delays[7] = {};
  QComboBox* alarm_units[7] = {};
  QComboBox* alarm_relays[7] = {};

  // ---- Test page ----
  QPushButton* BOT_man1 = nullptr;
  QPushButton* BOT_man2 = nullptr;
  QPushButton* BOT_man3 = nullptr;
  QLabel* IMG_led1 = nullptr;
  QLabel* IMG_led2 = nullptr;
  QLabel* IMG_led3 = nullptr;
  QLabel* LAB_manstep = nullptr;
  QPushButton* BOT_senddeviceman = nullptr;

  // ---- Graph page ----
  // The shell's phase buttons and one-phase chart (GRA_vi: Series1, Series2), and the
  // meter's views of the three phases.
  QPushButton* BOT_grafV = nullptr;
  QPushButton* BOT_grafA = nullptr;
  QChartView* GRA_vi = nullptr;
  QChartView* GRA_tens = nullptr;
  QChartView* GRA_corr = nullptr;
  QLineSeries* Series3 = nullptr;  // GRA_tens L1, L2, L3
  QLineSeries* Series4 = nullptr;
  QLineSeries* Series5 = nullptr;
  QLineSeries* Series6 = nullptr;  // GRA_corr L1, L2, L3
  QLineSeries* Series7 = nullptr;
  QLineSeries* Series8 = nullptr;
  QValueAxis* vi_time_axis = nullptr;
  QValueAxis* vi_voltage_axis = nullptr;
  QValueAxis* vi_current_axis = nullptr;
  QValueAxis* tens_time_axis = nullptr;
  QValueAxis* tens_voltage_axis = nullptr;
  QValueAxis* corr_time_axis = nullptr;
  QValueAxis* corr_current_axis = nullptr;
  // ---- Debug page ----
  QPushButton* BOT_testwatchdog = nullptr;

  // ---- Record page ----
  QLabel* LAB_valmax = nullptr;
  QLabel* LAB_voltRNM = nullptr;
  QLabel* LAB_voltSNM = nullptr;
  QLabel* LAB_voltTNM = nullptr;
  QLabel* LAB_voltRSM = nullptr;
  QLabel* LAB_voltSTM = nullptr;
  QLabel* LAB_voltTRM = nullptr;
  QLabel* LAB_currentRM = nullptr;
  QLabel* LAB_currentSM = nullptr;
  QLabel* LAB_currentTM = nullptr;
  QLabel* LAB_thdVRM = nullptr;
  QLabel* LAB_thdVSM = nullptr;
  QLabel* LAB_thdVTM = nullptr;
  QLabel* LAB_thdIRM = nullptr;
  QLabel* LAB_thdISM = nullptr;
  QLabel* LAB_thdITM = nullptr;
  QLabel* LAB_tempM = nullptr;
  QLabel* LAB_desctempM = nullptr;
  QPushButton* BOT_resetV = nullptr;
  QPushButton* BOT_resetI = nullptr;
  QPushButton* BOT_resetT = nullptr;
  QPushButton* BOT_resetC = nullptr;
  QPushButton* BOT_resetTV = nullptr;
  QPushButton* BOT_resetVLL = nullptr;
  QPushButton* BOT_resetKWH = nullptr;
  QPushButton* BOT_resetKVARH = nullptr;
  QPushButton* BOT_resetAllcounters = nullptr;
  QLabel* LAB_titolorec = nullptr;
  QCheckBox* CHK_rec00 = nullptr;
  QCheckBox* CHK_rec01 = nullptr;
  QCheckBox* CHK_rec02 = nullptr;
  QCheckBox* CHK_rec03 = nullptr;
  QCheckBox* CHK_rec04 = nullptr;
  QCheckBox* CHK_rec05 = nullptr;
  QCheckBox* CHK_rec06 = nullptr;
  QCheckBox* CHK_rec07 = nullptr;
  QCheckBox* CHK_rec08 = nullptr;
  QCheckBox* CHK_rec09 = nullptr;
  QCheckBox* CHK_rec10 = nullptr;
  QCheckBox* CHK_rec11 = nullptr;
  QCheckBox* CHK_rec12 = nullptr;
  QCheckBox* CHK_rec13 = nullptr;
  QCheckBox* record_boxes[14] = {};  // CHK_rec00 .. CHK_rec13
  QLabel* LAB_gradirec = nullptr;    // beside CHK_rec12
  QLabel* LAB_alarmrec = nullptr;    // beside CHK_rec13
  QCheckBox* CHK_onlytotals = nullptr;
  QCheckBox* CHK_arm_V = nullptr;
  QCheckBox* CHK_arm_I = nullptr;
  QCheckBox* CHK_arm01 = nullptr;
  QCheckBox* CHK_arm02 = nullptr;
  QCheckBox* CHK_arm03 = nullptr;
  QCheckBox* CHK_arm04 = nullptr;
  QCheckBox* CHK_arm05 = nullptr;
  QCheckBox* CHK_arm06 = nullptr;
  QCheckBox* CHK_arm07 = nullptr;
  QCheckBox* CHK_arm08 = nullptr;
  QCheckBox* CHK_arm09 = nullptr;
  QCheckBox* CHK_arm10 = nullptr;
  QCheckBox* CHK_arm11 = nullptr;
  QCheckBox* CHK_arm12 = nullptr;
  QCheckBox* CHK_arm13 = nullptr;
  QCheckBox* CHK_arm14 = nullptr;
  QCheckBox* CHK_arm15 = nullptr;
  QCheckBox* CHK_arm16 = nullptr;
  QCheckBox* CHK_arm17 = nullptr;
  QCheckBox* CHK_arm18 = nullptr;
  QCheckBox* CHK_arm19 = nullptr;
  QCheckBox* CHK_arm20 = nullptr;
  QCheckBox* harmonic_boxes[20] = {};  // CHK_arm01 .. CHK_arm20
  QLabel* LAB_separator = nullptr;
  QRadioButton* OPT_sep_virg = nullptr;
  QRadioButton* OPT_sep_puntvirg = nullptr;
  QRadioButton* OPT_sep_tab = nullptr;
  QLabel* LAB_destrecord = nullptr;
  QLineEdit* TXT_destfolder = nullptr;
  QPushButton* BOT_destfolder = nullptr;
  QLabel* LAB_timerecord = nullptr;
  QLineEdit* TXT_timerecord = nullptr;
  QPushButton* BOT_okrec = nullptr;
  QPushButton* BOT_cancelrec = nullptr;

  // The save and open dialogs of the parameter file.
  static constexpr const char* DLG_SAVE_TITLE = "Save all parameters to file";
  static constexpr const char* DLG_SAVE_DEFAULT_NAME = "configuration.emc";
  static constexpr const char* DLG_OPEN_TITLE = "Read parameters from file";
  static constexpr const char* DLG_PARAMETER_FILTER = "Divaza Zovad Configuration [*.emc] (*.emc)";

  // ---- start-up, texts and language ----
  void FillComboLists();
  void FillTexts();
  void SetCaptions();
  void OPT_engishClick();
  void OPT_espanolClick();

  // ---- live readings, dial and phasor (MainReadings.cpp) ----
  void ShowMeasures();
  void ClearSinglePhaseFields();
  void DrawPowerFactorDial();
  void DrawPhasorDiagram();
  void BOT_polareClick();
  // Kept from the last status reply; the drawings and other pages read them.
  MeterLiveState live;
  int& single_phase = live.single_phase;                   // non-zero: single-phase meter
  uint8_t& device_status_bits = live.device_status_bits;  // 0x20 = test sequence running
  uint8_t& quadrant = live.quadrant;                       // L1's quadrant byte
  int& temperature_celsius = live.temperature_celsius;     // also set by the parameters reply
  float (&phase_voltage)[3] = live.phase_voltage;
  float (&phase_current)[3] = live.phase_current;
  float (&phase_power_factor)[3] = live.phase_power_factor;
  float& mean_power_factor = live.mean_power_factor;
  float (&phasor_angle)[6] = live.phasor_angle;
  // The controls hidden in single-phase mode.
  std::vector<QWidget*> SinglePhaseControls() const;

  // ---- parameters and alarms (MainParameters.cpp) ----
  // Registers the 40 setting editors for edit marks and connects the pages' buttons.
  void ConnectParameterEditors();
  // The 40 setting editors in the order of METER_EDITORS (Parameters page, then Alarms page).
  std::vector<QWidget*> ParameterEditors() const;
  void ShowParameters();
  // Send the marked editors of one page; a non-zero `reread` ends with ClearDeviceData.
  shared::WriteEngine::PageResult SendParameterChanges(uint8_t reread);
  shared::WriteEngine::PageResult SendAlarmChanges(uint8_t reread);
  // ClearDeviceData's share: empties the two pages and takes every mark off. With
  // `keep_marked`, marked editors keep their values and marks (a failed poll must not
  // lose unsent edits).
  void ClearParameterPages(bool keep_marked = false);
  shared::EditMarks edit_marks;
  shared::WriteEngine write_engine{exchange, bus_waiter, dialogs, METER_WRITES};

  // ---- waveforms, harmonics, calibration (MainCharts.cpp) ----
  void ShowWaveforms();
  void ShowHarmonics();
  void ShowCalibration();
  uint8_t graph_view = 0;
  void BOT_grafRClick();
  void BOT_grafSClick();
  void BOT_grafTClick();
  void BOT_grafVClick();
  void BOT_grafAClick();
  // Connects the handlers above and puts the harmonic bars on their order axes.
  void ConnectChartHandlers();

  // ---- recording to daily CSV files (MainRecord.cpp) ----
  void BOT_okrecClick();
  void BOT_cancelrecClick();
  void TXT_destfolderChange();
  void TXT_timerecordChange();
  void TIM_recordTimer();
  void BOT_destfolderClick();
  // The day's file name; sets the program's short date format to year-month-day for the run.
  QString RecordFileName();
  QString RecordSeparator() const;
  QByteArray RecordHeader() const;
  RecordChoice CurrentRecordChoice() const;
  // The 43 set-up controls START disables and STOP enables.
  std::vector<QWidget*> RecordSetupControls() const;
  void ConnectRecordHandlers();
  // The tick's one clock reading names the day's file and stamps the row; tests set their own.
  std::function<QDateTime()> record_clock;
  RecordFileState record_file_state;  // header_check_pending and the file last checked
  bool record_write_error_shown = false;
  bool record_tick_running = false;
  // ---- relay outputs, resets, watchdog test, test sequence (MainRelays.cpp) ----
  void ConnectRelayHandlers();
  void BOT_senddevicemanClick();
  void BOT_resetVClick();
  void BOT_resetIClick();
  void BOT_resetTClick();
  void BOT_resetCClick();
  void BOT_resetTVClick();
  void BOT_resetVLLClick();
  void BOT_resetKWHClick();
  void BOT_resetKVARHClick();
  void BOT_resetAllcountersClick();
  // Asks first when `confirmation_entry` names a text, then posts the reset without waiting.
  void SendReset(uint8_t mask, int confirmation_entry = -1);
  void BOT_testwatchdogClick();
  QString watchdog_word = DEFAULT_WATCHDOG_WORD;  // key "Watchdog_word", read only
  void BOT_startseqClick();
  void BOT_stopseqClick();
  // Last step of every Timer1 tick.
  void TestSequenceTick();
  // Before the device or port changes, a scan, and at the end: the sequence never
  // drives another device and never leaves an output on.
  void EndTestSequence();
  shared::TestSequenceDriver test_sequence{exchange, bus_waiter, dialogs, [] { return METER_OUTPUTS; }};
  // No error box from a handshake is up and no scan runs.
  bool BusFree() const;

  // ---- parameter file, defaults, printed sheet (MainFiles.cpp) ----
  void ConnectFileHandlers();
  void BOT_saveClick();
  void BOT_loadClick();
  void BOT_loadsendClick();
  void SaveParameterFile();
  void LoadParameterFile(bool send);
  void BOT_defaultparClick();
  void BOT_defaultallClick();
  void BOT_printClick();
  void PrintAllParameters();
  // What the sheet prints, as the pages show it now.
  shared::SheetContent MeterSheetContent();

 private:
  void BuildWindow();
  void BuildStatusPage();
  void BuildParametersPage();
  void BuildAlarmsPage();
  void BuildTestPage();
  void BuildGraphPage();
  void BuildDebugPage();
  void BuildRecordPage();
  void ConnectHandlers();
  // The 42 keys of the settings file.
  std::vector<shared::ConfigKey> MeterConfigKeys();
};
