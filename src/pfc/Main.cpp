// Start-up of the controller's window: its decoders, what a cleared device blanks,
// its settings keys, lists and edit marks.
#include "pfc/Main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QtCharts/QBarSet>
#include <QtCharts/QLineSeries>

#include "CalibrationReply.h"

using namespace shared;
using namespace capriven;

TFRM_powfactcont::TFRM_powfactcont(Dialogs& dialogs_, QStringList args_, QString settings_path_, QWidget* parent)
    : SupervisorWindow(dialogs_, std::move(args_), std::move(settings_path_), CAPRIVEN_PROFILE, UI_TEXT_COUNT,
                       parent) {
  BuildWindow();
  // The decoders by command echo; the pages that show these replies fill them in.
  reply_decoders = {{10, [this] { ShowMeasures(); }},     {20, [this] { ShowParameters(); }},
                    {200, [this] { ShowCalibration(); }}, {210, [this] { ShowVoltageWave(); }},
                    {220, [this] { ShowCurrentWave(); }}, {230, [this] { ShowWaveforms(); }},
                    {235, [this] { ShowHarmonics(); }}};
  // After the poll, also with the port closed: the desired power factor goes out.
  after_poll.push_back([this] { SendDesiredPowerFactor(); });
  // Last in every tick: the test sequence's step, with the buttons that mirror the status bits.
  after_poll.push_back([this] { TestSequenceTick(); });
  before_link_change.push_back([this] { EndTestSequence(); });
  // Another controller's desired power factor is not known until its status reply.
  before_link_change.push_back([this] { desired_code_known.reset(); });
  on_close = [this] { EndTestSequence(); };
  shown_data.reset_state = [this] {
    cos_phi_threshold_present = 0;
    cos_phi_alarm_present = 0;
  };
  shown_data.captions = {
      LAB_cosfi,   LAB_cosfiR,  LAB_cosfiS,  LAB_cosfiT,  LAB_cosfizone, LAB_cosfizoneR, LAB_cosfizoneS,
      LAB_cosfizoneT, LAB_cosfides, LAB_cosfideszone, TXT_alarm, LAB_volt, LAB_voltR, LAB_voltS,
      LAB_voltT,   LAB_current, LAB_currentR, LAB_currentS, LAB_currentT, LAB_temp,     LAB_kvar,
      LAB_varR,    LAB_varS,    LAB_varT,    LAB_kva,     LAB_vaR,       LAB_vaS,        LAB_vaT,
      LAB_kw,      LAB_wR,      LAB_wS,      LAB_wT,      LAB_thdI,      LAB_thdIR,      LAB_thdIS,
      LAB_thdIT,   LAB_thdV,    LAB_thdVR,   LAB_thdVS,   LAB_thdVT,     LAB_qrich,      LAB_qrichR,
      LAB_qrichS,  LAB_qrichT,  LAB_freq,
      // Parameters page
      TXT_version, TXT_checksum,
      // Graph page calibration
      LAB_Vratio,  LAB_Iratio,  LAB_Voffset, LAB_Ioffset,
      // Debug page
      LAB_campioni, LAB_poszeroV, LAB_poszeroI, LAB_VefffondR, LAB_VefffondS, LAB_VefffondT, LAB_IefffondR,
      LAB_IefffondS, LAB_IefffondT, LAB_offVR, LAB_offVS, LAB_offVT, LAB_offIR, LAB_offIS,
      LAB_offIT,   LAB_rappVR,  LAB_rappVS,  LAB_rappVT,  LAB_rappIR,    LAB_rappIS,     LAB_rappIT,
  };
  shown_data.gauges = {BAR_current, BAR_currentR, BAR_currentS, BAR_currentT, BAR_temp};
  shown_data.hidden = {BEV_alarm, IMG_alarm};
  shown_data.series = {Series1, Series2};
  shown_data.bar_sets = {harmonic_bars_v, harmonic_bars_i};
  shown_data.editors = [this](bool keep_marked) { ClearParameterPages(keep_marked); };

  language = 0;
  config_keys = CommonConfigKeys();
  ReadConfiguration();
  // Handlers are connected after the design state and the store are applied, so that
  // building the window runs none of them.
  ConnectHandlers();
}

std::vector<QWidget*> TFRM_powfactcont::ParameterEditors() const {
  std::vector<QWidget*> e = {TXT_p01, TXT_p02, TXT_p03, TXT_p04};
  for (int k = 1; k <= STEP_COUNT; ++k) e.push_back(COM_p05_[k]);
  for (int k = 1; k <= STEP_COUNT; ++k) e.push_back(COM_p05t_[k]);
  e.insert(e.end(), {COM_a01, COM_a02, COM_a03, COM_a04, COM_a05, COM_a06, COM_a07, COM_a08, COM_a09, COM_a10,
                     COM_a11, COM_a12, COM_a13, COM_a14, COM_a15, COM_a16, COM_a18, COM_a19});
  e.push_back(TXT_sens);
  return e;
}

std::vector<QWidget*> TFRM_powfactcont::AlarmEditors() const {
  std::vector<QWidget*> e;
  for (QCheckBox* c : CHK_abilA) e.push_back(c);
  for (QComboBox* c : COM_delayA) e.push_back(c);
  for (QComboBox* c : COM_secminA) e.push_back(c);
  for (QCheckBox* c : CHK_discA) e.push_back(c);
  return e;
}

void TFRM_powfactcont::ClearParameterPages(bool keep_marked) {
  EmptyEditors(edit_marks, ParameterEditors(), keep_marked);
  EmptyEditors(edit_marks, AlarmEditors(), keep_marked);
}

void TFRM_powfactcont::ConnectHandlers() {
  ConnectShellHandlers();
  // A radio button that is already checked emits nothing when clicked again.
  connect(OPT_english, &QRadioButton::toggled, this, [this](bool on) {
    if (on) OPT_englishClick();
  });
  connect(OPT_espanol, &QRadioButton::toggled, this, [this](bool on) {
    if (on) OPT_espanolClick();
  });
  connect(BOT_man, &QPushButton::clicked, this, [this] { BOT_manClick(); });
  connect(BOT_auto, &QPushButton::clicked, this, [this] { BOT_autoClick(); });
  connect(BOT_polare, &QPushButton::clicked, this, [this] { BOT_polareClick(); });
  connect(TRK_cosfides, &QSlider::valueChanged, this, [this](int p) { TRK_cosfidesChange(p); });
  for (QWidget* w : ParameterEditors()) edit_marks.Register(w);
  for (QWidget* w : AlarmEditors()) edit_marks.Register(w);
  ConnectParameterHandlers();
  ConnectChartHandlers();
  ConnectStepHandlers();
  connect(BOT_print, &QPushButton::clicked, this, &TFRM_powfactcont::BOT_printClick);
}

// The list editors from their rows (the texts of the language come first), and the ports.
void TFRM_powfactcont::FillComboLists() {
  FillEditorLists(SettingEditors(), CONTROLLER_EDITORS, ui_texts);
  FillPortList();
  COM_comport->setCurrentIndex(-1);
}

void TFRM_powfactcont::FormCreate() {
  BeginCreate({PAGE_RS232_TEST});
  FillTexts();
  FillComboLists();
  SetCaptions();
  StartLink();
  cos_phi_send_pending = 0;
  Series1->clear();
  Series2->clear();
  harmonic_bars_v->remove(0, harmonic_bars_v->count());
  harmonic_bars_i->remove(0, harmonic_bars_i->count());
  exchange.phase_channel.store(0);
  quadrant = 1;
  mean_power_factor = 0.0f;
  for (float& pf : phase_power_factor) pf = 0.0f;
  // The window is as wide as its pages, which stand 5 pixels from its left edge.
  resize(PGT_tab->sizeHint().width() + 20, height());
  StartExchange(CAPRIVEN_LINK);
}
