// Start-up and the settings keys of the main window.
#include "meter/Main.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtGlobal>

#include "CalibrationReply.h"
#include "meter/ParameterTable.h"

using namespace shared;
using namespace ampolux;

namespace {

// The field width 2 with '0' padding gives fixed-width keys: RecordKey(3) is "rec_03" and
// RecordKey(13) is "rec_13".
std::string RecordKey(int i) { return QStringLiteral("rec_%1").arg(i, 2, 10, QLatin1Char('0')).toStdString(); }
// Same padding for the harmonic keys: k from 1 to 20 gives "harm_01" to "harm_20".
std::string HarmonicKey(int k) { return QStringLiteral("harm_%1").arg(k, 2, 10, QLatin1Char('0')).toStdString(); }

// Binds an integer key to a check box. Loading checks the box for any non-zero value, so 2 also
// checks it, and saving writes only 1 or 0. The lambdas keep the raw pointer, so the box must
// already exist when the key is read or written.
ConfigKey CheckKey(const std::string& name, int def, QCheckBox* box) {
  return ConfigKey::Integer(
      name, def, [box](int v) { box->setChecked(v != 0); }, [box] { return box->isChecked() ? 1 : 0; });
}

}  // namespace

TFRM_multimeter::TFRM_multimeter(Dialogs& dialogs_, QStringList args_, QString settings_path_, QWidget* parent)
    : SupervisorWindow(dialogs_, std::move(args_), std::move(settings_path_), AMPOLUX_PROFILE, UI_TEXT_COUNT,
                       parent) {
  // Builds the widgets first: the keys, captions and handlers set up below capture these pointers.
  BuildWindow();
  // Maps a reply's command number to the method that shows it; 10 is the live-readings reply.
  reply_decoders = {
      {10, [this] { ShowMeasures(); }},     {20, [this] { ShowParameters(); }},
      {200, [this] { ShowCalibration(); }}, {230, [this] { ShowWaveforms(); }},
      {235, [this] { ShowHarmonics(); }},
  };
  shown_data.captions = {
      LAB_cosfi,    LAB_cosfiR,   LAB_cosfiS,   LAB_cosfiT,    LAB_cosfizone, LAB_cosfizoneR, LAB_cosfizoneS,
      LAB_cosfizoneT, TXT_alarm,  LAB_volt,     LAB_voltR,     LAB_voltS,     LAB_voltT,      LAB_conc,
      LAB_concR,    LAB_concS,    LAB_concT,    LAB_current,   LAB_currentR,  LAB_currentS,   LAB_currentT,
      LAB_temp,     LAB_kvar,     LAB_varR,     LAB_varS,      LAB_varT,      LAB_kva,        LAB_vaR,
      LAB_vaS,      LAB_vaT,      LAB_kw,       LAB_wR,        LAB_wS,        LAB_wT,         LAB_thdI,
      LAB_thdIR,    LAB_thdIS,    LAB_thdIT,    LAB_thdV,      LAB_thdVR,     LAB_thdVS,      LAB_thdVT,
      LAB_freq,     LAB_kwh,      LAB_kwhR,     LAB_kwhS,      LAB_kwhT,      LAB_kvarh,      LAB_kvarhR,
      LAB_kvarhS,   LAB_kvarhT,
      // Record page maxima
      LAB_voltRNM,  LAB_voltSNM,  LAB_voltTNM,  LAB_voltRSM,   LAB_voltSTM,   LAB_voltTRM,    LAB_currentRM,
      LAB_currentSM, LAB_currentTM, LAB_thdVRM, LAB_thdVSM,    LAB_thdVTM,    LAB_thdIRM,     LAB_thdISM,
      LAB_thdITM,   LAB_tempM,
      // Parameters page
      TXT_version,  TXT_checksum,
      // Graph page calibration
      LAB_Vratio,   LAB_Iratio,   LAB_Voffset,  LAB_Ioffset,
      // Debug page
      LAB_campioni, LAB_poszeroV, LAB_poszeroI, LAB_VefffondR, LAB_VefffondS, LAB_VefffondT, LAB_IefffondR,
      LAB_IefffondS, LAB_IefffondT, LAB_offVR,  LAB_offVS,     LAB_offVT,     LAB_offIR,      LAB_offIS,
      LAB_offIT,    LAB_rappVR,   LAB_rappVS,   LAB_rappVT,    LAB_rappIR,    LAB_rappIS,     LAB_rappIT,
  };
  shown_data.gauges = {BAR_current, BAR_currentR, BAR_currentS, BAR_currentT};
  shown_data.hidden = {SHA_alarm, IMG_alarm};
  shown_data.series = {Series1, Series2};
  shown_data.bar_sets = {harmonic_bars_v, harmonic_bars_i};
  // The editors of the Parameters and Alarms pages: emptied or unselected, then unmarked.
  shown_data.editors = [this](bool keep_marked) { ClearParameterPages(keep_marked); };
  // Stops the record timer before ending the test sequence, so no record tick runs while the
  // window closes.
  on_close = [this] {
    TIM_record->stop();
    EndTestSequence();
  };
  // Runs after every poll, so the test sequence advances only at the pace of the bus polls.
  after_poll.push_back([this] { TestSequenceTick(); });
  before_link_change.push_back([this] { EndTestSequence(); });

  // Set before ReadConfiguration, so any value the reading applies replaces this default.
  language = 0;
  // Must be assigned before ReadConfiguration, which works through these keys.
  config_keys = MeterConfigKeys();
  ReadConfiguration();
  // Handlers are connected after the design state and the store are applied, so that
  // building the window runs none of them.
  ConnectHandlers();
}

// Common keys first, then the meter's. Every lambda captures `this` or a widget pointer, so this
// runs only after BuildWindow.
std::vector<ConfigKey> TFRM_multimeter::MeterConfigKeys() {
  std::vector<ConfigKey> keys = CommonConfigKeys();
  // record_boxes[i] gets key RecordKey(i), checked by default.
  for (int i = 0; i < 14; ++i) keys.push_back(CheckKey(RecordKey(i), 1, record_boxes[i]));
  keys.push_back(ConfigKey::Text(
      "dest_dir_rec", "dest_dir_rec", "", [this](const std::string& v) { record_folder = QString::fromStdString(v); },
      [this] { return record_folder.toStdString(); }));
  keys.push_back(ConfigKey::Integer(
      "interval_rec", 60, [this](int v) { record_interval = v; }, [this] { return int{record_interval}; }));
  keys.push_back(CheckKey("only_totals", 1, CHK_onlytotals));
  // Loading "," checks the comma button and "\t" the tab button. Any other value, such as "|" or
  // an empty string, checks the third button, and saving then writes ";".
  keys.push_back(ConfigKey::Text(
      "Separator", "separator", ";",
      [this](const std::string& v) {
        if (v == ",") {
          OPT_sep_virg->setChecked(true);
        } else if (v == "\t") {
          OPT_sep_tab->setChecked(true);
        } else {
          OPT_sep_puntvirg->setChecked(true);
        }
      },
      [this] { return std::string(OPT_sep_virg->isChecked() ? "," : OPT_sep_tab->isChecked() ? "\t" : ";"); }));
  keys.push_back(CheckKey("harm_V", 0, CHK_arm_V));
  keys.push_back(CheckKey("harm_I", 1, CHK_arm_I));
  // Key harm_k drives box k - 1, so "harm_01" is harmonic_boxes[0].
  for (int k = 1; k <= 20; ++k) keys.push_back(CheckKey(HarmonicKey(k), 0, harmonic_boxes[k - 1]));
  // Read only: the file is never given this key, so the default can change with the program.
  keys.push_back(ConfigKey::Text(
      KEY_WATCHDOG_WORD, "", DEFAULT_WATCHDOG_WORD,
      [this](const std::string& v) { watchdog_word = QString::fromStdString(v); },
      [this] { return watchdog_word.toStdString(); }));
  return keys;
}

void TFRM_multimeter::ConnectHandlers() {
  ConnectShellHandlers();
  connect(BOT_polare, &QPushButton::clicked, this, &TFRM_multimeter::BOT_polareClick);
  // A radio button that is already checked emits nothing when clicked again.
  connect(OPT_english, &QRadioButton::toggled, this, [this](bool on) {
    // toggled fires for both the button that turns off and the one that turns on, so each language
    // change runs one handler once.
    if (on) OPT_engishClick();
  });
  connect(OPT_espanol, &QRadioButton::toggled, this, [this](bool on) {
    if (on) OPT_espanolClick();
  });
  ConnectParameterEditors();
  ConnectChartHandlers();
  ConnectRecordHandlers();
  ConnectRelayHandlers();
  ConnectFileHandlers();
}

// The list editors from their rows (the texts of the language come first), and the ports.
void TFRM_multimeter::FillComboLists() {
  FillEditorLists(ParameterEditors(), METER_EDITORS, ui_texts);
  FillPortList();
  // Filling the list may select an entry; index -1 leaves no port chosen.
  COM_comport->setCurrentIndex(-1);
}

// Copies the loaded settings into their fields and starts with recording stopped. Texts are filled
// before the lists and captions that use them. The exchange starts last.
void TFRM_multimeter::FormCreate() {
  BeginCreate({PAGE_RS232_TEST, PAGE_TEST});
  TXT_destfolder->setText(record_folder);
  TXT_timerecord->setText(QString::number(record_interval));
  BOT_okrec->setChecked(false);
  BOT_cancelrec->setChecked(true);
  FillTexts();
  FillComboLists();
  SetCaptions();
  StartLink();
  // remove(0, count()) empties each bar set completely, so the charts show nothing until new
  // replies arrive.
  for (QLineSeries* s : {Series1, Series2, Series3, Series4, Series5, Series6, Series7, Series8}) s->clear();
  harmonic_bars_v->remove(0, harmonic_bars_v->count());
  harmonic_bars_i->remove(0, harmonic_bars_i->count());
  // Resets the phase channel, the view and the drawing state to the MeterLiveState defaults before
  // StartExchange, so the first reply finds a fresh state.
  exchange.phase_channel.store(0);
  graph_view = 0;
  quadrant = 1;
  mean_power_factor = 0.0f;
  for (float& pf : phase_power_factor) pf = 0.0f;
  StartExchange(AMPOLUX_LINK);
}
