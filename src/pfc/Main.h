#pragma once
// The main window of capriven: the shell's bus controls and shared pages, and the
// controller's own pages, lists and texts. This header is private to capriven.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "EditMarks.h"
#include "SupervisorWindow.h"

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
using namespace capriven;

class TFRM_powfactcont : public SupervisorWindow {
  Q_OBJECT

 public:
  TFRM_powfactcont(Dialogs& dialogs, QStringList args, QString settings_path, QWidget* parent = nullptr);

  // Start-up after construction: texts, lists, the link, the exchange thread, the first scan.
  void FormCreate();
  void OPT_englishClick();
  void OPT_espanolClick();

  // ---- state the poll tick and ClearDeviceData share with the later pages ----
  uint8_t cos_phi_send_pending = 0;  // a desired power factor waits to be sent
  uint8_t cos_phi_delay = 0;         // ticks before it is sent
  uint8_t cos_phi_threshold_present = 0;
  uint8_t cos_phi_alarm_present = 0;
  uint8_t quadrant = 1;
  float phase_power_factor[3] = {};
  float mean_power_factor = 0.0f;

  // ---- Status page ----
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
  QLabel* LAB_qrich = nullptr;  // reactive power still needed ("Delta kVAR")
  QLabel* LAB_qrichR = nullptr;
  QLabel* LAB_qrichS = nullptr;
  QLabel* LAB_qrichT = nullptr;
  QLabel* IMG_qrich = nullptr;  // the reactive-power bar
  QLabel* LAB_freq = nullptr;
  QLabel* LAB_temp = nullptr;
  QLabel* LAB_desctemp = nullptr;
  QProgressBar* BAR_temp = nullptr;
  QFrame* BEV_alarm = nullptr;  // the alarm marker
  // Step rows: element k is step k (element 0 unused).
  QLabel* LAB_titstep[STEP_COUNT + 1] = {};
  QLabel* LAB_Qstep[STEP_COUNT + 1] = {};
  QLabel* LAB_inserzionistep[STEP_COUNT + 1] = {};
  QLabel* LAB_tempostep[STEP_COUNT + 1] = {};
  QLabel* IMG_step[STEP_COUNT + 1] = {};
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
  // The dial or phasor picture.
  QWidget* dial_area = nullptr;
  QLabel* IMG_quad = nullptr;
  QPushButton* BOT_polare = nullptr;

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
  QComboBox* COM_p05_[STEP_COUNT + 1] = {};   // step values, element k = COM_p05_k (editable)
  QComboBox* COM_p05t_[STEP_COUNT + 1] = {};  // step phases, element k = COM_p05t_k
  // COM_a01 .. COM_a19 by number (COM_a17 does not exist); LAB_a.. the same.
  QComboBox* COM_a[20] = {};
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
  QPushButton* BOT_readpar = nullptr;
  QPushButton* BOT_defaultpar = nullptr;
  QPushButton* BOT_senddevice = nullptr;

  // ---- Alarms page: element r is row r ----
  QCheckBox* CHK_abilA[ALARM_ROWS] = {};
  QComboBox* COM_delayA[ALARM_ROWS] = {};  // editable
  QComboBox* COM_secminA[ALARM_ROWS] = {};
  QCheckBox* CHK_discA[ALARM_ROWS] = {};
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
  QPushButton* BOT_readalarm = nullptr;
  QPushButton* BOT_defaultall = nullptr;
  QPushButton* BOT_senddeviceall = nullptr;

  // ---- Test page: element k is output k ----
  QPushButton* BOT_man_k[STEP_COUNT + 1] = {};  // BOT_man1 .. BOT_man12
  QLabel* IMG_led[STEP_COUNT + 1] = {};           // IMG_led1 .. IMG_led12
  QLabel* LAB_manstep = nullptr;
  QLabel* LAB_reconnection = nullptr;
  QPushButton* BOT_senddeviceman = nullptr;
  QPushButton* BOT_autostep = nullptr;

  // ---- Graph page ----
  QLabel* STX_istgraph = nullptr;
  QPushButton* BOT_grafR = nullptr;
  QPushButton* BOT_grafS = nullptr;
  QPushButton* BOT_grafT = nullptr;
  QButtonGroup* graph_buttons = nullptr;
  QChartView* GRA_tens = nullptr;
  QLineSeries* Series1 = nullptr;  // voltage
  QLineSeries* Series2 = nullptr;  // current
  QValueAxis* tens_time_axis = nullptr;
  QValueAxis* tens_voltage_axis = nullptr;
  QValueAxis* tens_current_axis = nullptr;

  // ---- Debug page ----
  QTreeWidget* LST_Qstep = nullptr;
  QPushButton* BOT_autosteps = nullptr;

  // The save and open dialogs of the parameter file.
  static constexpr const char* DLG_SAVE_TITLE = "Save all parameters to file";
  static constexpr const char* DLG_SAVE_DEFAULT_NAME = "configuration.pfc";
  static constexpr const char* DLG_OPEN_TITLE = "Read parameters from file";
  static constexpr const char* DLG_PARAMETER_FILTER = "PFC configuration [*.pfc] (*.pfc)";

  // ---- edit marks ----
  // Every change of a check box's state marks it, the program's own included.
  EditMarks edit_marks{nullptr, EditMarks::CheckMarking::OnEveryChange};
  // The 47 Parameters editors, then the 36 Alarms editors.
  std::vector<QWidget*> ParameterEditors() const;
  std::vector<QWidget*> AlarmEditors() const;
  // ClearDeviceData's share of the two pages (see ShownDataTable::editors).
  void ClearParameterPages(bool keep_marked);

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
  void BuildGraphPage();
  void BuildDebugPage();
  void ConnectHandlers();
};
