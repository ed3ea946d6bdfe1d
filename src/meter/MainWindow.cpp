// The window definition: every control with its design text, list and initial state.
// Texts that follow the language are set later by SetCaptions.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <iterator>
#include <tuple>

#include "QuietUpdates.h"
#include "ShellWidgets.h"
#include "SignalCharts.h"
#include "meter/Main.h"

using namespace shared;
using namespace ampolux;

namespace {

// Builds every page of the main window from Qt widgets and layouts, storing most controls in
// window members and giving each one that member's name as object name. BuildWindow creates the
// Record page and hands it to BuildFrame, then calls one builder per page and makes the record
// timer last. BuildRecordPage lays out PAG_record, so that page must already exist. Controls that
// other code walks by index also go into the parallel arrays alarm_thresholds, alarm_delays,
// alarm_units, alarm_relays, record_boxes and harmonic_boxes. Only layout, design texts and
// initial states are set here; this file connects no signals.
constexpr int ENERGY_WIDTH = 130;

}  // namespace

void TFRM_multimeter::BuildWindow() {
  setWindowTitle(QString::fromLatin1(MAIN_WINDOW_CAPTION));
  MAKE(PAG_record, QWidget);
  // PAG_record has to exist before BuildFrame receives it and before BuildRecordPage fills it.
  BuildFrame({{&PAG_record, "Record"}});

  BuildStatusPage();
  BuildParametersPage();
  BuildAlarmsPage();
  BuildRs232Page();
  BuildTestPage();
  BuildGraphPage();
  BuildHarmonicsPage();
  BuildDebugPage();
  BuildRecordPage();
  BuildFilesPage();

  // The record timer is made last, with the window as its parent.
  MAKE(TIM_record, QTimer, this);
}

void TFRM_multimeter::BuildStatusPage() {
  auto* page = new QuietLayout<QHBoxLayout>(PAG_status);

  // Left: the readings table, totals and the three phases.
  auto* left = new QVBoxLayout;
  // Stretch 3 here against 2 for the right column gives the left side three fifths of any spare
  // width.
  page->addLayout(left, 3);
  left->addWidget(BuildReadingsTable(
      {QStringLiteral("V L-N"), QStringLiteral("IND/CAP"), QStringLiteral("THD V"), QStringLiteral("THD I")},
      {READING_ROW(QStringLiteral("V L-L"), LAB_conc, LAB_concR, LAB_concS, LAB_concT)}, {}));

  // Energy counters: the total and one line per phase, for each kind.
  auto* energy = new QGroupBox;
  // Columns 0 and 3 hold row captions, 1 and 4 the kW/h and kVAR/h values, 2 is a spacer and 5
  // takes spare width. Row 0 holds the headings, row 1 the totals and rows 2 to 4 the phases.
  auto* eg = new QuietLayout<QGridLayout>(energy);
  eg->addWidget(Heading(Caption(QStringLiteral("kW/h"))), 0, 1);
  eg->addWidget(Heading(Caption(QStringLiteral("kVAR/h"))), 0, 4);
  // Creates the value label in the given member, names it after that member and gives it the
  // energy width. Returning the label lets each call sit inside addWidget.
  auto energy_value = [&](QLabel*& member, const char* name) {
    member = new QLabel;
    member->setObjectName(QString::fromLatin1(name));
    SetupValue(member, ENERGY_WIDTH);
    return member;
  };
  eg->addWidget(Caption(QStringLiteral("Total")), 1, 0);
  eg->addWidget(energy_value(LAB_kwh, "LAB_kwh"), 1, 1);
  eg->addWidget(Caption(QStringLiteral("Total")), 1, 3);
  eg->addWidget(energy_value(LAB_kvarh, "LAB_kvarh"), 1, 4);
  MAKE(LAB_L1kwh, QLabel, QStringLiteral("L1"));
  MAKE(LAB_L2kwh, QLabel, QStringLiteral("L2"));
  MAKE(LAB_L3kwh, QLabel, QStringLiteral("L3"));
  MAKE(LAB_L1kvarh, QLabel, QStringLiteral("L1"));
  MAKE(LAB_L2kvarh, QLabel, QStringLiteral("L2"));
  MAKE(LAB_L3kvarh, QLabel, QStringLiteral("L3"));
  // The R, S and T value labels sit beside the L1, L2 and L3 captions in that order.
  eg->addWidget(LAB_L1kwh, 2, 0);
  eg->addWidget(energy_value(LAB_kwhR, "LAB_kwhR"), 2, 1);
  eg->addWidget(LAB_L2kwh, 3, 0);
  eg->addWidget(energy_value(LAB_kwhS, "LAB_kwhS"), 3, 1);
  eg->addWidget(LAB_L3kwh, 4, 0);
  eg->addWidget(energy_value(LAB_kwhT, "LAB_kwhT"), 4, 1);
  eg->addWidget(LAB_L1kvarh, 2, 3);
  eg->addWidget(energy_value(LAB_kvarhR, "LAB_kvarhR"), 2, 4);
  eg->addWidget(LAB_L2kvarh, 3, 3);
  eg->addWidget(energy_value(LAB_kvarhS, "LAB_kvarhS"), 3, 4);
  eg->addWidget(LAB_L3kvarh, 4, 3);
  eg->addWidget(energy_value(LAB_kvarhT, "LAB_kvarhT"), 4, 4);
  eg->setHorizontalSpacing(8);
  eg->setColumnMinimumWidth(2, 30);  // room between the two kinds
  eg->setColumnStretch(5, 1);
  left->addWidget(energy);

  // Alarm line: marker shape, picture and text.
  MAKE(SHA_alarm, QFrame);
  SHA_alarm->setFixedSize(18, 18);
  // A radius of half the 18-pixel size turns the frame into a red dot.
  SHA_alarm->setStyleSheet(QStringLiteral("background-color: rgb(230,0,0); border: 1px solid black; border-radius: 9px;"));
  left->addLayout(BuildAlarmLine(SHA_alarm));
  left->addStretch(1);

  // Right: the dial or phasor picture, frequency and temperature.
  auto* right = new QVBoxLayout;
  page->addLayout(right, 2);
  right->addWidget(BuildPictureGroup(197, 193, 0, Qt::AlignHCenter));

  auto* misc = new QGroupBox;
  auto* mg = new QuietLayout<QGridLayout>(misc);
  mg->addWidget(Caption(QStringLiteral("Hz")), 0, 0);
  MAKE(LAB_freq, QLabel);
  SetupValue(LAB_freq);
  mg->addWidget(LAB_freq, 0, 1);
  MAKE(LAB_desctemp, QLabel, QStringLiteral("Temperature °C"));
  mg->addWidget(LAB_desctemp, 1, 0);
  MAKE(LAB_temp, QLabel);
  SetupValue(LAB_temp);
  mg->addWidget(LAB_temp, 1, 1);
  right->addWidget(misc);
  right->addStretch(1);
}

void TFRM_multimeter::BuildParametersPage() {
  auto* page = new QVBoxLayout(PAG_parameters);
  auto* top = new QHBoxLayout;
  page->addLayout(top);

  auto* box = new QGroupBox;
  auto* g = new QGridLayout(box);
  g->setColumnMinimumWidth(1, 180);
  // Row counter shared with the add lambda, which places label and editor on row r and then moves
  // it on.
  int r = 0;
  auto add = [&](QLabel*& label, const char* lname, const char* text, QWidget* editor) {
    label = new QLabel(QString::fromUtf8(text));
    label->setObjectName(QString::fromLatin1(lname));
    // The buddy lets the label's mnemonic move focus to its editor.
    label->setBuddy(editor);
    g->addWidget(label, r, 0);
    g->addWidget(editor, r, 1);
    ++r;
  };
  auto edit = [](QLineEdit*& member, const char* name) {
    member = new QLineEdit;
    member->setObjectName(QString::fromLatin1(name));
    member->setMaximumWidth(180);
    return member;
  };
  // Equal minimum and maximum widths fix every combo at 180 pixels; editable combos also accept
  // typed values.
  auto combo = [](QComboBox*& member, const char* name, bool editable) {
    member = new QComboBox;
    member->setObjectName(QString::fromLatin1(name));
    member->setEditable(editable);
    member->setMaxVisibleItems(20);
    member->setMinimumWidth(180);
    member->setMaximumWidth(180);
    return member;
  };
  add(LAB_p01, "LAB_p01", "Primary current transformer [P01]:", edit(TXT_p01, "TXT_p01"));
  add(LAB_p02, "LAB_p02", "Tension transformer ratio [P02]:", edit(TXT_p02, "TXT_p02"));
  add(LAB_p03, "LAB_p03", "Power integration time [P03]:", edit(TXT_p03, "TXT_p03"));
  add(LAB_p04, "LAB_p04", "Average filter [P04]:", edit(TXT_p04, "TXT_p04"));
  // Empty 10-pixel row between the two groups: P01 to P04 fill rows 0 to 3, the gap is row 4, and
  // A01 to A06 land on rows 5 to 12.
  g->setRowMinimumHeight(r++, 10);
  add(LAB_a01, "LAB_a01", "Connection type [A01]:", combo(COM_a01, "COM_a01", false));
  // General voltage is the only editable combo on this page.
  add(LAB_a02, "LAB_a02", "General voltage [A02]:", combo(COM_a02, "COM_a02", true));
  add(LAB_a03A, "LAB_a03A", "TA configuration L1 [A03]:", combo(COM_a03A, "COM_a03A", false));
  add(LAB_a03B, "LAB_a03B", "TA configuration L2 [A03]:", combo(COM_a03B, "COM_a03B", false));
  add(LAB_a03C, "LAB_a03C", "TA configuration L3 [A03]:", combo(COM_a03C, "COM_a03C", false));
  add(LAB_a04, "LAB_a04", "Frequency [A04]:", combo(COM_a04, "COM_a04", false));
  add(LAB_a05, "LAB_a05", "RS485 address [A05]:", combo(COM_a05, "COM_a05", false));
  add(LAB_a06, "LAB_a06", "Temperature units [A06]:", combo(COM_a06, "COM_a06", false));
  LAB_a05->setToolTip(QStringLiteral("Serial address of device. If you change you must rescan."));
  top->addWidget(box);

  auto* firm = new QGroupBox;
  auto* fg = new QGridLayout(firm);
  MAKE(LAB_firm, QLabel, QStringLiteral("Device firmware"));
  Heading(LAB_firm)->setAlignment(Qt::AlignLeft);
  fg->addWidget(LAB_firm, 0, 0, 1, 2);
  MAKE(LAB_vers, QLabel, QStringLiteral("Version:"));
  fg->addWidget(LAB_vers, 1, 0);
  MAKE(TXT_version, QLabel);
  SetupValue(TXT_version);
  fg->addWidget(TXT_version, 1, 1);
  MAKE(LAB_checksum, QLabel, QStringLiteral("Checksum:"));
  fg->addWidget(LAB_checksum, 2, 0);
  MAKE(TXT_checksum, QLabel);
  SetupValue(TXT_checksum);
  fg->addWidget(TXT_checksum, 2, 1);
  // The stretch row under the values keeps them at the top of the box.
  fg->setRowStretch(3, 1);
  // Top-aligned, so the firmware box does not grow to the height of the parameter box.
  top->addWidget(firm, 0, Qt::AlignTop);
  top->addStretch(1);

  page->addLayout(BuildSettingButtons(false));
  page->addStretch(1);
}

void TFRM_multimeter::BuildAlarmsPage() {
  auto* page = new QVBoxLayout(PAG_alarms);
  auto* box = new QGroupBox;
  auto* g = new QGridLayout(box);
  g->setHorizontalSpacing(10);
  MAKE(STX_enabled, QLabel, QStringLiteral("Enabled/Threshold"));
  MAKE(STX_delay, QLabel, QStringLiteral("Delay"));
  MAKE(STX_relay, QLabel, QStringLiteral("Relay"));
  g->addWidget(Heading(STX_enabled), 0, 1);
  // The delay heading spans columns 2 and 3, over the delay value and its unit.
  g->addWidget(Heading(STX_delay), 0, 2, 1, 2);
  g->addWidget(Heading(STX_relay), 0, 4);

  // Seven parallel tables indexed by alarm row; entry n of each belongs to the alarm on grid row n
  // + 1, below the headings.
  QLabel** titles[7] = {&LAB_tooHv, &LAB_tooLv, &LAB_tooHc, &LAB_overt, &LAB_overTHD, &LAB_allcosfimin, &LAB_wrongfreq};
  const char* title_names[7] = {"LAB_tooHv", "LAB_tooLv", "LAB_tooHc", "LAB_overt", "LAB_overTHD", "LAB_allcosfimin",
                                "LAB_wrongfreq"};
  const char* title_texts[7] = {"Too high voltage", "Too low voltage", "Too high current", "Overtemperature",
                                "THD % Overload", "Too low cosfy", "Wrong frequency"};
  // Row 2, the high-current alarm, has no combo here; its threshold is the line edit TXT_valall2.
  QComboBox** thresholds[7] = {&COM_valall0, &COM_valall1, nullptr, &COM_valall3, &COM_valall4, &COM_valall5, &COM_valall6};
  QComboBox** delays[7] = {&COM_delayA0, &COM_delayA1, &COM_delayA2, &COM_delayA3, &COM_delayA4, &COM_delayA5, &COM_delayA6};
  QComboBox** units[7] = {&COM_secminA0, &COM_secminA1, &COM_secminA2, &COM_secminA3,
                          &COM_secminA4, &COM_secminA5, &COM_secminA6};
  QComboBox** relays[7] = {&COM_rele0, &COM_rele1, &COM_rele2, &COM_rele3, &COM_rele4, &COM_rele5, &COM_rele6};
  for (int row = 0; row < 7; ++row) {
    auto* title = new QLabel(QString::fromLatin1(title_texts[row]));
    title->setObjectName(QString::fromLatin1(title_names[row]));
    *titles[row] = title;
    g->addWidget(title, row + 1, 0);
    QWidget* threshold = nullptr;
    if (thresholds[row]) {
      auto* c = new QComboBox;
      // The built name matches the member, so row 3 gives COM_valall3.
      c->setObjectName(QStringLiteral("COM_valall%1").arg(row));
      c->setEditable(true);
      c->setMaxVisibleItems(20);
      *thresholds[row] = c;
      alarm_thresholds[row] = c;
      threshold = c;
    } else {
      // For row 2 this loop leaves the alarm_thresholds entry as it was and only creates
      // TXT_valall2.
      MAKE(TXT_valall2, QLineEdit);
      threshold = TXT_valall2;
    }
    threshold->setMinimumWidth(120);
    g->addWidget(threshold, row + 1, 1);
    auto* d = new QComboBox;
    d->setObjectName(QStringLiteral("COM_delayA%1").arg(row));
    d->setEditable(true);
    d->setMaxVisibleItems(20);
    d->setMinimumWidth(90);
    *delays[row] = d;
    alarm_delays[row] = d;
    g->addWidget(d, row + 1, 2);
    auto* u = new QComboBox;
    u->setObjectName(QStringLiteral("COM_secminA%1").arg(row));
    u->setMinimumWidth(70);
    *units[row] = u;
    alarm_units[row] = u;
    g->addWidget(u, row + 1, 3);
    auto* rl = new QComboBox;
    rl->setObjectName(QStringLiteral("COM_rele%1").arg(row));
    rl->setMinimumWidth(70);
    *relays[row] = rl;
    alarm_relays[row] = rl;
    g->addWidget(rl, row + 1, 4);
    // The buddy is the threshold editor, whether it is a combo or the line edit.
    title->setBuddy(threshold);
  }
  // Column 5 takes the spare width, so the five used columns stay packed to the left.
  g->setColumnStretch(5, 1);
  page->addWidget(box);

  page->addLayout(BuildSettingButtons(true));
  page->addStretch(1);
}

void TFRM_multimeter::BuildTestPage() {
  auto* page = new QVBoxLayout(PAG_testman);
  MAKE(LAB_manstep, QLabel, QStringLiteral("MANUAL RELAYS INSERTION"));
  Heading(LAB_manstep)->setAlignment(Qt::AlignLeft);
  page->addWidget(LAB_manstep);
  auto* outs = new QHBoxLayout;
  // Buttons and lamps are built in the same order, so index i is output i + 1 in both tables.
  QPushButton** mans[3] = {&BOT_man1, &BOT_man2, &BOT_man3};
  QLabel** leds[3] = {&IMG_led1, &IMG_led2, &IMG_led3};
  for (int i = 0; i < 3; ++i) {
    auto* col = new QVBoxLayout;
    auto* led = new QLabel;
    led->setObjectName(QStringLiteral("IMG_led%1").arg(i + 1));
    // Every lamp starts grey.
    led->setPixmap(LampPixmap(QColor(96, 96, 96)));
    led->setAlignment(Qt::AlignCenter);
    *leds[i] = led;
    auto* b = new QPushButton(QString::number(i + 1));
    b->setObjectName(QStringLiteral("BOT_man%1").arg(i + 1));
    // Checkable, so each button keeps the on or off state that BOT_senddevicemanClick turns into a
    // mask through ButtonMask.
    b->setCheckable(true);
    b->setFixedWidth(48);
    *mans[i] = b;
    col->addWidget(led, 0, Qt::AlignHCenter);
    col->addWidget(b, 0, Qt::AlignHCenter);
    outs->addLayout(col);
  }
  outs->addStretch(1);
  page->addLayout(outs);
  auto* row = new QHBoxLayout;
  MAKE(BOT_senddeviceman, QPushButton, QStringLiteral("Send to device"));
  BOT_senddeviceman->setToolTip(QStringLiteral("Send new steps combination to device"));
  row->addWidget(BOT_senddeviceman);
  MAKE(BOT_startseq, QPushButton, QStringLiteral("Start test sequence"));
  MAKE(BOT_stopseq, QPushButton, QStringLiteral("Stop test sequence"));
  // Both sequence buttons start hidden.
  BOT_startseq->hide();
  BOT_stopseq->hide();
  row->addWidget(BOT_startseq);
  row->addWidget(BOT_stopseq);
  row->addStretch(1);
  page->addLayout(row);
  page->addStretch(1);
}

void TFRM_multimeter::BuildGraphPage() {
  // The base class builds the single-phase chart with its V and A buttons; the callback adds two
  // three-phase charts to the same column.
  SupervisorWindow::BuildGraphPage(
      "GRA_vi", {{&BOT_grafV, "BOT_grafV", "V"}, {&BOT_grafA, "BOT_grafA", "A"}}, [this](QVBoxLayout* main) {
        // GRA_tens: the three phase voltages.
        auto* tens = new QChart;
        Series3 = MakeLineSeries("Series3", QColor(0, 128, 0));
        Series4 = MakeLineSeries("Series4", QColor(255, 128, 64));
        Series5 = MakeLineSeries("Series5", QColor(255, 0, 0));
        tens_time_axis = MakeAxis(0, 100, 6);
        tens_voltage_axis = MakeAxis(-450, 450, 10);
        tens_voltage_axis->setTitleText(QStringLiteral("V"));
        tens->addAxis(tens_time_axis, Qt::AlignBottom);
        tens->addAxis(tens_voltage_axis, Qt::AlignLeft);
        for (QLineSeries* s : {Series3, Series4, Series5}) {
          tens->addSeries(s);
          s->attachAxis(tens_time_axis);
          s->attachAxis(tens_voltage_axis);
        }
        GRA_tens = MakeChartView(tens);
        GRA_tens->setObjectName(QStringLiteral("GRA_tens"));
        // Hidden at start; each three-phase chart gets stretch 1 in the column.
        GRA_tens->hide();
        main->addWidget(GRA_tens, 1);

        // GRA_corr: the three phase currents.
        auto* corr = new QChart;
        Series6 = MakeLineSeries("Series6", QColor(0, 0, 128));
        Series7 = MakeLineSeries("Series7", QColor(255, 0, 255));
        Series8 = MakeLineSeries("Series8", QColor(128, 128, 255));
        corr_time_axis = MakeAxis(0, 100, 6);
        corr_current_axis = MakeAxis(-1, 1, 5);
        corr_current_axis->setLabelFormat(QStringLiteral("%.2f"));
        corr_current_axis->setTitleText(QStringLiteral("A"));
        corr->addAxis(corr_time_axis, Qt::AlignBottom);
        corr->addAxis(corr_current_axis, Qt::AlignLeft);
        for (QLineSeries* s : {Series6, Series7, Series8}) {
          corr->addSeries(s);
          s->attachAxis(corr_time_axis);
          s->attachAxis(corr_current_axis);
        }
        GRA_corr = MakeChartView(corr);
        GRA_corr->setObjectName(QStringLiteral("GRA_corr"));
        // Hidden at start, like the voltage chart.
        GRA_corr->hide();
        main->addWidget(GRA_corr, 1);
      });
  // Copied from one_phase once the base builder has run, so this window reaches the single-phase
  // chart and its axes through its own members.
  GRA_vi = one_phase.view;
  vi_time_axis = one_phase.time_axis;
  vi_voltage_axis = one_phase.voltage_axis;
  vi_current_axis = one_phase.current_axis;
}

void TFRM_multimeter::BuildDebugPage() {
  auto* page = new QVBoxLayout(PAG_debug);
  auto* box = new QGroupBox;
  box->setLayout(BuildCalibrationGrid(true));
  page->addWidget(box);
  auto* row = new QHBoxLayout;
  MAKE(CHK_stopsererr, QCheckBox, QStringLiteral("Stop seriale su errore"));
  // Clicks go to BOT_testwatchdogClick, which is connected in ConnectRelayHandlers.
  MAKE(BOT_testwatchdog, QPushButton, QStringLiteral("Test Watchdog"));
  row->addWidget(CHK_stopsererr);
  row->addSpacing(20);
  row->addWidget(BOT_testwatchdog);
  row->addStretch(1);
  page->addLayout(row);
  page->addStretch(1);
}

void TFRM_multimeter::BuildRecordPage() {
  auto* page = new QHBoxLayout(PAG_record);

  // Maximum values and their resets.
  auto* left = new QVBoxLayout;
  page->addLayout(left);
  auto* maxima = new QGroupBox;
  auto* g = new QGridLayout(maxima);
  MAKE(LAB_valmax, QLabel, QStringLiteral("Maximum values"));
  Heading(LAB_valmax)->setAlignment(Qt::AlignLeft);
  g->addWidget(LAB_valmax, 0, 0, 1, 5);
  g->addWidget(Heading(Caption(QStringLiteral("L1"))), 1, 1);
  g->addWidget(Heading(Caption(QStringLiteral("L2"))), 1, 2);
  g->addWidget(Heading(Caption(QStringLiteral("L3"))), 1, 3);
  // Rows 0 and 1 hold the title and the phase headings, so data rows start at 2.
  int r = 2;
  // Adds one maximum-value row: the caption in column 0, one 80-pixel value per phase in columns 1
  // to 3 and the row's reset button in column 4, then moves r on.
  auto row = [&](const QString& title, std::initializer_list<std::pair<QLabel**, const char*>> cells,
                 QPushButton*& reset, const char* reset_name) {
    g->addWidget(Caption(title), r, 0);
    int c = 1;
    for (auto [member, name] : cells) {
      auto* l = new QLabel;
      l->setObjectName(QString::fromLatin1(name));
      SetupValue(l, 80);
      *member = l;
      g->addWidget(l, r, c++);
    }
    reset = new QPushButton(QStringLiteral("Reset"));
    reset->setObjectName(QString::fromLatin1(reset_name));
    g->addWidget(reset, r, 4);
    ++r;
  };
  row(QStringLiteral("V L-N"), {{&LAB_voltRNM, "LAB_voltRNM"}, {&LAB_voltSNM, "LAB_voltSNM"}, {&LAB_voltTNM, "LAB_voltTNM"}},
      BOT_resetV, "BOT_resetV");
  row(QStringLiteral("V L-L"), {{&LAB_voltRSM, "LAB_voltRSM"}, {&LAB_voltSTM, "LAB_voltSTM"}, {&LAB_voltTRM, "LAB_voltTRM"}},
      BOT_resetVLL, "BOT_resetVLL");
  row(QStringLiteral("A"), {{&LAB_currentRM, "LAB_currentRM"}, {&LAB_currentSM, "LAB_currentSM"},
                            {&LAB_currentTM, "LAB_currentTM"}},
      BOT_resetI, "BOT_resetI");
  row(QStringLiteral("THD V"), {{&LAB_thdVRM, "LAB_thdVRM"}, {&LAB_thdVSM, "LAB_thdVSM"}, {&LAB_thdVTM, "LAB_thdVTM"}},
      BOT_resetTV, "BOT_resetTV");
  row(QStringLiteral("THD I"), {{&LAB_thdIRM, "LAB_thdIRM"}, {&LAB_thdISM, "LAB_thdISM"}, {&LAB_thdITM, "LAB_thdITM"}},
      BOT_resetT, "BOT_resetT");
  // Temperature maximum: the value, then its unit.
  g->addWidget(Caption(QStringLiteral("Temp.")), r, 0);
  // Temperature has one value, with its unit label in column 2 where the second phase would be.
  MAKE(LAB_tempM, QLabel);
  SetupValue(LAB_tempM, 80);
  g->addWidget(LAB_tempM, r, 1);
  MAKE(LAB_desctempM, QLabel, QStringLiteral("°C"));
  g->addWidget(LAB_desctempM, r, 2);
  // BOT_resetCClick sends mask 8 for this button.
  MAKE(BOT_resetC, QPushButton, QStringLiteral("Reset"));
  g->addWidget(BOT_resetC, r, 4);
  ++r;
  left->addWidget(maxima);

  auto* counters = new QGroupBox;
  auto* cl = new QVBoxLayout(counters);
  // These three are the only resets that ask for confirmation; they send masks 64, 128 and 192.
  MAKE(BOT_resetKWH, QPushButton, QStringLiteral("Reset active energy counter (kW/h)"));
  MAKE(BOT_resetKVARH, QPushButton, QStringLiteral("Reset reactive energy counter (kVAR/h)"));
  MAKE(BOT_resetAllcounters, QPushButton, QStringLiteral("Reset all energy counters (kW/h kVAR/h)"));
  cl->addWidget(BOT_resetKWH);
  cl->addWidget(BOT_resetKVARH);
  cl->addWidget(BOT_resetAllcounters);
  left->addWidget(counters);
  left->addStretch(1);

  // Recording set-up.
  auto* rec = new QGroupBox;
  auto* rl = new QVBoxLayout(rec);
  // Stretch 1 against none for the left column, so the recording box takes the spare width.
  page->addWidget(rec, 1);
  MAKE(LAB_titolorec, QLabel, QStringLiteral("Record to file"));
  Heading(LAB_titolorec)->setAlignment(Qt::AlignLeft);
  rl->addWidget(LAB_titolorec);

  auto* columns = new QGridLayout;
  rl->addLayout(columns);
  // Fourteen boxes but only twelve texts: boxes 12 and 13 get empty text and a separate label
  // beside them.
  QCheckBox** recs[14] = {&CHK_rec00, &CHK_rec01, &CHK_rec02, &CHK_rec03, &CHK_rec04, &CHK_rec05, &CHK_rec06,
                          &CHK_rec07, &CHK_rec08, &CHK_rec09, &CHK_rec10, &CHK_rec11, &CHK_rec12, &CHK_rec13};
  const char* rec_texts[12] = {"V L-N", "V L-L", "A",    "P.F.", "THD V",  "THD I",
                               "Hz",    "kW",    "kVA",  "kVAR", "kW/h",   "kVAR/h"};
  for (int i = 0; i < 14; ++i) {
    auto* box = new QCheckBox(i < 12 ? QString::fromLatin1(rec_texts[i]) : QString());
    // Zero-padded to two digits to match the member names, so i = 5 gives CHK_rec05.
    box->setObjectName(QStringLiteral("CHK_rec%1").arg(i, 2, 10, QLatin1Char('0')));
    // Every record box starts checked.
    box->setChecked(true);
    *recs[i] = box;
    record_boxes[i] = box;
    if (i < 12) {
      // i % 7 picks the row and (i / 7) * 2 the column pair: boxes 0 to 6 fill columns 0 and 1,
      // boxes 7 to 11 fill columns 2 and 3, and box 9 lands on row 2, column 2.
      columns->addWidget(box, i % 7, (i / 7) * 2, 1, 2);
    } else {
      auto* line = new QHBoxLayout;
      line->setSpacing(4);
      line->addWidget(box);
      QLabel* label = nullptr;
      // Box 12 goes to row 5 and box 13 to row 6, both in column 2, each with its label set as
      // buddy.
      if (i == 12) {
        MAKE(LAB_gradirec, QLabel, QStringLiteral("°C"));
        label = LAB_gradirec;
      } else {
        MAKE(LAB_alarmrec, QLabel, QStringLiteral("Alarms"));
        label = LAB_alarmrec;
      }
      label->setBuddy(box);
      line->addWidget(label);
      line->addStretch(1);
      columns->addLayout(line, i % 7, (i / 7) * 2, 1, 2);
    }
  }
  MAKE(CHK_onlytotals, QCheckBox, QStringLiteral("Only totals"));
  CHK_onlytotals->setChecked(true);
  // Column 4 holds the options: Only totals on row 0, the separator title on row 2 and its three
  // choices on rows 3 to 5.
  columns->addWidget(CHK_onlytotals, 0, 4);
  MAKE(LAB_separator, QLabel, QStringLiteral("Separator"));
  columns->addWidget(LAB_separator, 2, 4);
  MAKE(OPT_sep_virg, QRadioButton, QStringLiteral(","));
  MAKE(OPT_sep_puntvirg, QRadioButton, QStringLiteral(";"));
  MAKE(OPT_sep_tab, QRadioButton, QStringLiteral("TAB"));
  // A QButtonGroup is exclusive by default, so exactly one separator stays chosen; semicolon is
  // the first choice.
  auto* separators = new QButtonGroup(this);
  separators->addButton(OPT_sep_virg);
  separators->addButton(OPT_sep_puntvirg);
  separators->addButton(OPT_sep_tab);
  OPT_sep_puntvirg->setChecked(true);
  columns->addWidget(OPT_sep_virg, 3, 4);
  columns->addWidget(OPT_sep_puntvirg, 4, 4);
  columns->addWidget(OPT_sep_tab, 5, 4);
  columns->setColumnStretch(5, 1);

  auto* harmonics = new QGroupBox(QStringLiteral("Harmonics"));
  auto* hg = new QGridLayout(harmonics);
  MAKE(CHK_arm_V, QCheckBox, QStringLiteral("Voltage"));
  MAKE(CHK_arm_I, QCheckBox, QStringLiteral("Current"));
  // Only current harmonics are selected at start.
  CHK_arm_I->setChecked(true);
  hg->addWidget(CHK_arm_V, 0, 0, 1, 3);
  hg->addWidget(CHK_arm_I, 0, 3, 1, 3);
  QCheckBox** arms[20] = {&CHK_arm01, &CHK_arm02, &CHK_arm03, &CHK_arm04, &CHK_arm05, &CHK_arm06, &CHK_arm07,
                          &CHK_arm08, &CHK_arm09, &CHK_arm10, &CHK_arm11, &CHK_arm12, &CHK_arm13, &CHK_arm14,
                          &CHK_arm15, &CHK_arm16, &CHK_arm17, &CHK_arm18, &CHK_arm19, &CHK_arm20};
  for (int i = 0; i < 20; ++i) {
    auto* box = new QCheckBox(QString::number(i + 1));
    box->setObjectName(QStringLiteral("CHK_arm%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    *arms[i] = box;
    harmonic_boxes[i] = box;
    // Two rows of ten: harmonic i + 1 sits at row 1 + i / 10, column i % 10, so harmonic 14 is on
    // row 2, column 3.
    hg->addWidget(box, 1 + i / 10, i % 10);
  }
  rl->addWidget(harmonics);

  auto* dest = new QGridLayout;
  MAKE(LAB_destrecord, QLabel, QStringLiteral("Destination folder:"));
  MAKE(TXT_destfolder, QLineEdit);
  MAKE(BOT_destfolder, QPushButton, QStringLiteral("..."));
  BOT_destfolder->setFixedWidth(36);
  // The buddy lets the label's mnemonic move focus to the folder field.
  LAB_destrecord->setBuddy(TXT_destfolder);
  dest->addWidget(LAB_destrecord, 0, 0);
  dest->addWidget(TXT_destfolder, 0, 1);
  dest->addWidget(BOT_destfolder, 0, 2);
  MAKE(LAB_timerecord, QLabel, QStringLiteral("Record interval (seconds):"));
  MAKE(TXT_timerecord, QLineEdit);
  TXT_timerecord->setMaximumWidth(100);
  LAB_timerecord->setBuddy(TXT_timerecord);
  dest->addWidget(LAB_timerecord, 1, 0);
  dest->addWidget(TXT_timerecord, 1, 1, Qt::AlignLeft);
  rl->addLayout(dest);

  auto* startstop = new QHBoxLayout;
  MAKE(BOT_okrec, QPushButton, QStringLiteral("START"));
  MAKE(BOT_cancelrec, QPushButton, QStringLiteral("STOP"));
  auto* recgroup = new QButtonGroup(this);
  for (QPushButton* b : {BOT_okrec, BOT_cancelrec}) {
    b->setCheckable(true);
    b->setMinimumWidth(100);
    recgroup->addButton(b);
    startstop->addWidget(b);
  }
  // With two checkable buttons in an exclusive group, exactly one of START and STOP is checked,
  // and clicking the checked one does not uncheck it. STOP is checked at start.
  recgroup->setExclusive(true);
  BOT_cancelrec->setChecked(true);
  startstop->addStretch(1);
  rl->addLayout(startstop);
  rl->addStretch(1);
}
