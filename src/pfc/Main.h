#pragma once
// The main window of capriven: the shell's bus controls and shared pages, and the
// controller's own pages, lists and texts. This header is private to capriven.
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "EditMarks.h"
#include "ParameterSheet.h"
#include "SupervisorWindow.h"
#include "TestSequence.h"
#include "WriteEngine.h"
#include "pfc/ControllerTables.h"
#include "pfc/DesiredPowerFactor.h"
#include "pfc/LiveReadings.h"
#include "pfc/ParameterView.h"
#include "pfc/StepCommands.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTreeWidget;
class QWidget;
class QChartView;
class QLineSeries;
class QValueAxis;

// The program's own names; its sources and tests use them unqualified.
namespace capriven {

constexpr const char* MAIN_WINDOW_CAPTION = "Duzaz Urevaz Iruravoriz v. 11.5";
constexpr int UI_TEXT_COUNT = 142;
constexpr int STEP_COUNT = 12;      // capacitor steps, numbered 1..12
constexpr int ALARM_ROWS = 9;       // alarm rows 0..8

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
  PAGE_FILES = 8,
  PAGE_COUNT = 9,
};

// The interface texts of one language: the shared table's first 142 entries with the
// controller's own.
std::vector<QString> InterfaceTexts(uint8_t language);

}  // namespace capriven

class TFRM_powfactcont : public shared::SupervisorWindow {
  Q_OBJECT

 public:
  TFRM_powfactcont(shared::Dialogs& dialogs, QStringList args, QString settings_path, QWidget* parent = nullptr);

  // Start-up after construction: texts, lists, the link, the exchange thread, the first scan.
  void FormCreate();
  void OPT_englishClick();
  void OPT_espanolClick();

  // ---- live readings, mode and desired power factor ----
  void ShowMeasures();
  void DrawReactiveBar();
  void DrawPowerFactorDial();
  void DrawPhasorDiagram();
  void BOT_polareClick();
  void BOT_manClick();
  void BOT_autoClick();
  void TRK_cosfidesChange(int position);
  // The delayed send of the desired power factor, in every tick after the poll.
  void SendDesiredPowerFactor();
  // The bar position a parameter file asks for (DesiredCosPhiFromFile): the bar is put
  // there and its code sent by the next ticks, also when the bar did not move.
  void LoadDesiredPowerFactor(int position);
  // The desired power factor for the parameter file and the printed sheet: what the labels
  // show or, once ClearDeviceData has blanked them, the last one the program knew.
  std::optional<capriven::DesiredLabels> KnownDesiredPowerFactor() const;
  // The colour of LAB_cosfides: the controller's value, or a choice waiting to be sent.
  static constexpr QColor DESIRED_FROM_CONTROLLER{187, 0, 0};
  static constexpr QColor DESIRED_CHOSEN{255, 255, 255};
  void SetDesiredColour(QColor colour);

  // ---- state the poll tick and ClearDeviceData share with the later pages ----
  uint8_t cos_phi_send_pending = 0;  // a desired power factor waits to be sent
  uint8_t cos_phi_delay = 0;         // ticks before it is sent
  // The last desired-power-factor code the program knew for this controller: set wherever
  // the labels are given a value (a status reply, a move of the bar) and by a file load;
  // kept through ClearDeviceData, forgotten when another controller or port is chosen.
  std::optional<int8_t> desired_code_known;
  uint8_t cos_phi_threshold_present = 0;
  uint8_t cos_phi_alarm_present = 0;
  // ---- live readings: what the status replies leave for the drawings and other pages ----
  capriven::ControllerLiveState live;
  uint8_t& device_status_bits = live.device_status_bits;  // 0x10 acquisition, 0x20 test sequence
  uint8_t& device_in_auto_mode = live.device_in_auto_mode;
  uint8_t& quadrant = live.quadrant;
  uint8_t& step_count = live.step_count;
  uint16_t (&phase_voltage)[3] = live.phase_voltage;
  float (&phase_current)[3] = live.phase_current;
  float (&phase_power_factor)[3] = live.phase_power_factor;
  float& mean_power_factor = live.mean_power_factor;
  float (&phasor_angle)[6] = live.phasor_angle;
  float& desired_power_factor = live.desired_power_factor;
  float (&reactive_need)[3] = live.reactive_need;
  float& reactive_bar_unit = live.reactive_bar_unit;
  uint8_t suppress_cos_phi_change = 0;  // the next track-bar change came from a status reply

  // ---- Status page ----
  QLabel* LAB_qrich = nullptr;  // reactive power still needed ("Delta kVAR")
  QLabel* LAB_qrichR = nullptr;
  QLabel* LAB_qrichS = nullptr;
  QLabel* LAB_qrichT = nullptr;
  QLabel* IMG_qrich = nullptr;  // the reactive-power bar
  QImage qrich_image;
  QLabel* LAB_freq = nullptr;
  QLabel* LAB_temp = nullptr;
  QLabel* LAB_desctemp = nullptr;
  QProgressBar* BAR_temp = nullptr;
  QFrame* BEV_alarm = nullptr;  // the alarm marker
  // Step rows: element k is step k (element 0 unused).
  QLabel* LAB_titstep[capriven::STEP_COUNT + 1] = {};
  QLabel* LAB_Qstep[capriven::STEP_COUNT + 1] = {};
  QLabel* LAB_inserzionistep[capriven::STEP_COUNT + 1] = {};
  QLabel* LAB_tempostep[capriven::STEP_COUNT + 1] = {};
  QLabel* IMG_step[capriven::STEP_COUNT + 1] = {};
  // Column titles of the three step columns: element c is column c (element 0 unused).
  QLabel* LAB_st_KVAR[4] = {};
  QLabel* LAB_st_ins[4] = {};
  QLabel* LAB_st_on[4] = {};
  QPushButton* BOT_man = nullptr;
  QPushButton* BOT_auto = nullptr;
  QLabel* IMG_man = nullptr;
  QLabel* IMG_auto = nullptr;
  QSlider* TRK_cosfides = nullptr;
  QLabel* STX_despf = nullptr;
  QLabel* LAB_cosfides = nullptr;
  QLabel* LAB_cosfideszone = nullptr;

  // ---- Parameters page ----
  QLabel* LAB_p01 = nullptr;
  QLabel* LAB_p02 = nullptr;
  QLabel* LAB_p03 = nullptr;
  QLabel* LAB_p04 = nullptr;
  QLabel* LAB_p05 = nullptr;
  QLabel* LAB_sens = nullptr;
  QLineEdit* TXT_p01 = nullptr;
  QLineEdit* TXT_p02 = nullptr;
  QLineEdit* TXT_p03 = nullptr;
  QLineEdit* TXT_p04 = nullptr;
  QLineEdit* TXT_sens = nullptr;
  QComboBox* COM_p05_[capriven::STEP_COUNT + 1] = {};   // step values, element k = COM_p05_k (editable)
  QComboBox* COM_p05t_[capriven::STEP_COUNT + 1] = {};  // step phases, element k = COM_p05t_k (editable)
  // LAB_a.. by number (there is no A17).
  QLabel* LAB_a[20] = {};
  QComboBox* COM_a01 = nullptr;
  QComboBox* COM_a02 = nullptr;
  QComboBox* COM_a03 = nullptr;
  QComboBox* COM_a04 = nullptr;
  QComboBox* COM_a05 = nullptr;
  QComboBox* COM_a06 = nullptr;
  QComboBox* COM_a07 = nullptr;
  QComboBox* COM_a08 = nullptr;
  QComboBox* COM_a09 = nullptr;
  QComboBox* COM_a10 = nullptr;
  QComboBox* COM_a11 = nullptr;
  QComboBox* COM_a12 = nullptr;
  QComboBox* COM_a13 = nullptr;
  QComboBox* COM_a14 = nullptr;
  QComboBox* COM_a15 = nullptr;
  QComboBox* COM_a16 = nullptr;
  QComboBox* COM_a18 = nullptr;
  QComboBox* COM_a19 = nullptr;
  QLabel* LAB_firm = nullptr;
  QLabel* LAB_vers = nullptr;
  QLabel* LAB_checksum = nullptr;
  QLabel* TXT_version = nullptr;
  QLabel* TXT_checksum = nullptr;

  // ---- Alarms page: element r is row r ----
  QCheckBox* CHK_abilA[capriven::ALARM_ROWS] = {};
  QComboBox* COM_delayA[capriven::ALARM_ROWS] = {};  // editable
  QComboBox* COM_secminA[capriven::ALARM_ROWS] = {};
  QCheckBox* CHK_discA[capriven::ALARM_ROWS] = {};
  QLabel* LAB_tooHv = nullptr;
  QLabel* LAB_tooLv = nullptr;
  QLabel* LAB_tooHc = nullptr;
  QLabel* LAB_tooLc = nullptr;
  QLabel* LAB_overc = nullptr;
  QLabel* LAB_underc = nullptr;
  QLabel* LAB_overt = nullptr;
  QLabel* LAB_overTHD = nullptr;
  QLabel* LAB_allcosfimin = nullptr;
  QLabel* STX_enabled = nullptr;
  QLabel* STX_delay = nullptr;
  QLabel* STX_relay = nullptr;
  QLabel* STX_stdisc = nullptr;

  // ---- Test page: element k is output k ----
  QPushButton* BOT_man_k[capriven::STEP_COUNT + 1] = {};  // BOT_man1 .. BOT_man12
  QLabel* IMG_led[capriven::STEP_COUNT + 1] = {};         // IMG_led1 .. IMG_led12
  QLabel* LAB_manstep = nullptr;
  QLabel* LAB_reconnection = nullptr;
  QLabel* IMG_tmp = nullptr;  // hidden: holds a step lamp's picture on its way to both pages
  QPushButton* BOT_senddeviceman = nullptr;
  QPushButton* BOT_autostep = nullptr;

  // ---- Graph page: the shell's phase buttons and one-phase chart, here GRA_tens ----
  QChartView* GRA_tens = nullptr;
  QValueAxis* tens_time_axis = nullptr;
  QValueAxis* tens_voltage_axis = nullptr;
  QValueAxis* tens_current_axis = nullptr;

  // ---- Debug page ----
  QTreeWidget* LST_Qstep = nullptr;
  QPushButton* BOT_autosteps = nullptr;

  // ---- waveforms, single traces, harmonics and calibration data ----
  void ShowWaveforms();
  void ShowHarmonics();
  void ShowVoltageWave();
  void ShowCurrentWave();
  void ShowCalibration();
  // The Graph page's phase buttons choose the phase of the next request; the Harmonics
  // page's buttons share it.
  void BOT_grafRClick();
  void BOT_grafSClick();
  void BOT_grafTClick();
  void ConnectChartHandlers();

  // The save and open dialogs of the parameter file.
  static constexpr const char* DLG_SAVE_TITLE = "Save all parameters to file";
  static constexpr const char* DLG_SAVE_DEFAULT_NAME = "configuration.pfc";
  static constexpr const char* DLG_OPEN_TITLE = "Read parameters from file";
  static constexpr const char* DLG_PARAMETER_FILTER = "PFC configuration [*.pfc] (*.pfc)";

  // ---- edit marks ----
  // Every change of a check box's state marks it, the program's own included.
  shared::EditMarks edit_marks{nullptr, shared::EditMarks::CheckMarking::OnEveryChange};
  // The 47 Parameters editors, then the 36 Alarms editors.
  std::vector<QWidget*> ParameterEditors() const;
  std::vector<QWidget*> AlarmEditors() const;
  // ClearDeviceData's share of the two pages (see ShownDataTable::editors).
  void ClearParameterPages(bool keep_marked);

  // ---- Parameters and Alarms pages: the reply, the sends, the defaults, the file ----
  uint8_t kvar_mode = 0;  // the last parameters reply gave the steps in kvar
  shared::WriteEngine write_engine{exchange, bus_waiter, dialogs, CONTROLLER_WRITES};
  // The 83 editors in the order of sending: P01..P04, steps, step types, Sens, A01..A19, alarm rows.
  std::vector<QWidget*> SettingEditors() const;
  void ConnectParameterHandlers();
  void ShowParameters();
  // The editors and labels the parameters reply fills.
  capriven::ParameterPageWidgets ParameterWidgets() const;
  shared::WriteEngine::PageResult SendParameterChanges(uint8_t reread);
  shared::WriteEngine::PageResult SendAlarmChanges(uint8_t reread);
  void BOT_defaultparClick();
  void BOT_defaultallClick();
  void BOT_saveClick();
  void BOT_loadClick();
  void BOT_loadsendClick();
  void SaveParameterFile();
  void LoadParameterFile(bool send);
  // The "CosfiDes" line of a loaded file. A value that is no power factor leaves the bar
  // and the pending send alone and is named in the text returned.
  QString LoadDesiredCosPhi(const QByteArray& content);

  // ---- manual steps, step counters, acquisition, kvar reading, test sequence (MainSteps.cpp) ----
  void ConnectStepHandlers();
  void BOT_senddevicemanClick();
  // LAB_inserzionistep1Click .. LAB_inserzionistep12Click and LAB_tempostep1Click ..
  // LAB_tempostep12Click, by step number.
  void LAB_inserzionistepClick(int step);
  void LAB_tempostepClick(int step);
  void EditInsertionCounter(int step);
  void EditOnTimeCounter(int step);
  void BOT_autostepClick();
  void BOT_autostepsClick();
  void BOT_startseqClick();
  void BOT_stopseqClick();
  // Last step of every Timer1 tick.
  void TestSequenceTick();
  // Before the device or port changes, a scan, and at the end: the sequence never
  // drives another controller and never leaves a step on.
  void EndTestSequence();
  // The walk goes as far as the controller's steps, and never beyond the twelfth.
  shared::TestSequenceDriver test_sequence{exchange, bus_waiter, dialogs,
                                           [this] { return std::min<int>(step_count, capriven::STEP_COUNT); }};

  // ---- printed sheet (MainPrint.cpp) ----
  QLabel* LAB_oretotali = nullptr;  // hidden on the Status page; nothing fills it
  void BOT_printClick();
  void PrintAllParameters();
  // What the sheet prints, as the pages show it now.
  shared::SheetContent ControllerSheetContent();

  // ---- start-up ----
  void FillComboLists();
  void FillTexts();
  void SetCaptions();

 private:
  void BuildWindow();
  void BuildStatusPage();
  void BuildParametersPage();
  void BuildAlarmsPage();
  void BuildTestPage();
  void BuildDebugPage();
  void ConnectHandlers();
  // A control request (command 30), posted without waiting for its answer.
  void PostControl(uint8_t index, uint8_t value);
  // One counter edit: the question, the input box, the write and its answer.
  void EditCounter(int step, const capriven::StepCounter& counter, QLabel* label);
};
