// The controller's window definition: every control with its design text, list and
// initial state. Texts that follow the language are set later by SetCaptions.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QuietUpdates.h"
#include "ShellWidgets.h"
#include "pfc/Main.h"

using namespace shared;
using namespace capriven;

namespace {

// A named read-out.
QLabel* Value(QLabel*& member, const QString& name, int width = VALUE_WIDTH) {
  // Creates the label and stores it through the reference, so the class member and the returned
  // pointer are the same widget. The return lets a call sit inside addWidget, as the frequency and
  // temperature rows do.
  member = new QLabel;
  member->setObjectName(name);
  SetupValue(member, width);
  return member;
}

// Same pattern as Value, but for a label that shows fixed text instead of a read-out.
QLabel* Named(QLabel*& member, const QString& name, const QString& text) {
  member = new QLabel(text);
  member->setObjectName(name);
  return member;
}

// The 0..100 range and zero value only hold until the first decoded status reply. ShowMeasures
// then sets each gauge's range and progress through SetGauge. The text is hidden and the height
// capped at 12 px, so the bar stays a thin strip beside its number.
QProgressBar* Gauge(QProgressBar*& member, const char* name) {
  member = new QProgressBar;
  member->setObjectName(QString::fromLatin1(name));
  member->setRange(0, 100);
  member->setValue(0);
  member->setTextVisible(false);
  member->setMaximumHeight(12);
  return member;
}

// The editable flag decides whether the list also accepts typed text. Up to 20 entries show before
// the list scrolls.
QComboBox* Combo(QComboBox*& member, const QString& name, bool editable) {
  member = new QComboBox;
  member->setObjectName(name);
  member->setEditable(editable);
  member->setMinimumWidth(90);
  member->setMaxVisibleItems(20);
  return member;
}

}  // namespace

// BuildGraphPage fills one_phase. Its view and axes can only be copied into the GRA_tens members
// after that call has run.
void TFRM_powfactcont::BuildWindow() {
  setWindowTitle(QString::fromLatin1(MAIN_WINDOW_CAPTION));
  BuildFrame({});
  BuildStatusPage();
  BuildParametersPage();
  BuildAlarmsPage();
  BuildRs232Page();
  BuildTestPage();
  BuildGraphPage("GRA_tens");
  GRA_tens = one_phase.view;
  tens_time_axis = one_phase.time_axis;
  tens_voltage_axis = one_phase.voltage_axis;
  tens_current_axis = one_phase.current_axis;
  BuildHarmonicsPage();
  BuildDebugPage();
  BuildFilesPage();
}

void TFRM_powfactcont::BuildStatusPage() {
  auto* page = new QuietLayout<QVBoxLayout>(PAG_status);
  auto* top = new QHBoxLayout;
  page->addLayout(top);

  // Left: the readings, totals and the three phases.
  auto* left = new QVBoxLayout;
  // The stretch factors 3 here and 2 for the right column split the top row's spare width three
  // fifths to two fifths.
  top->addLayout(left, 3);
  // The extra row binds LAB_qrich and its three phase labels. ShowMeasures fills them from the
  // reply's reactive_need texts with SetRow.
  left->addWidget(BuildReadingsTable(
      {QStringLiteral("V"), QString(), QStringLiteral("THD V %"), QStringLiteral("THD I %")}, {},
      {READING_ROW(QStringLiteral("Delta kVAR"), LAB_qrich, LAB_qrichR, LAB_qrichS, LAB_qrichT)}));

  // The reactive power still needed, as a bar: toward OUT when steps are to be switched
  // out, toward IN when more are needed.
  auto* need = new QHBoxLayout;
  MAKE(IMG_qrich, QLabel);
  // DrawReactiveBar rebuilds its image whenever the image size differs from this label's contents
  // rect. The fixed size keeps that rect constant, so the image is allocated once and only
  // repainted at each reply.
  IMG_qrich->setFixedSize(125, 24);
  IMG_qrich->setToolTip(QStringLiteral("Reactive power still needed on L1, in bars of the controller's unit"));
  need->addStretch(1);
  need->addWidget(Caption(QStringLiteral("OUT")));
  need->addWidget(IMG_qrich);
  need->addWidget(Caption(QStringLiteral("IN")));
  left->addLayout(need);

  // Alarm line: bevel marker, picture and text.
  MAKE(BEV_alarm, QFrame);
  // ShowMeasures shows or hides this marker together with TXT_alarm and IMG_alarm, all following
  // the reply's alarm_visible flag.
  BEV_alarm->setFixedSize(18, 18);
  BEV_alarm->setFrameShape(QFrame::Panel);
  BEV_alarm->setFrameShadow(QFrame::Raised);
  BEV_alarm->setLineWidth(2);
  BEV_alarm->setStyleSheet(QStringLiteral("background-color: rgb(230,0,0);"));
  left->addLayout(BuildAlarmLine(BEV_alarm));
  left->addStretch(1);

  // Right: the picture, the mode, the desired power factor, frequency and temperature.
  auto* right = new QVBoxLayout;
  top->addLayout(right, 2);
  right->addWidget(BuildPictureGroup(201, 196, 1, Qt::AlignCenter));

  auto* mode = new QHBoxLayout;
  MAKE(BOT_man, QPushButton, QStringLiteral("MAN"));
  MAKE(IMG_man, QLabel);
  // Both mode lamps start grey. ShowMeasures then swaps in copies of the IMG_ledrosso and
  // IMG_ledoff pictures. SetLamp compares cache keys, so an unchanged mode does not reset the
  // picture.
  IMG_man->setPixmap(LampPixmap(QColor(96, 96, 96)));
  MAKE(BOT_auto, QPushButton, QStringLiteral("AUTO"));
  MAKE(IMG_auto, QLabel);
  IMG_auto->setPixmap(LampPixmap(QColor(96, 96, 96)));
  mode->addWidget(BOT_man);
  mode->addWidget(IMG_man);
  mode->addSpacing(16);
  mode->addWidget(BOT_auto);
  mode->addWidget(IMG_auto);
  mode->addStretch(1);
  right->addLayout(mode);

  auto* desired = new QGridLayout;
  MAKE(STX_despf, QLabel, QStringLiteral("Desired power factor:"));
  Value(LAB_cosfides, QStringLiteral("LAB_cosfides"), 70);
  {
    // Large and bold on black: red once the controller shows its value, white while a
    // choice waits to be sent.
    QPalette p = LAB_cosfides->palette();
    p.setColor(QPalette::Window, Qt::black);
    // ShowMeasures sets this colour again through SetDesiredColour whenever a reply carries the
    // controller's desired power factor.
    p.setColor(QPalette::WindowText, DESIRED_FROM_CONTROLLER);
    LAB_cosfides->setPalette(p);
    QFont f = LAB_cosfides->font();
    f.setPixelSize(22);
    LAB_cosfides->setFont(f);
  }
  Value(LAB_cosfideszone, QStringLiteral("LAB_cosfideszone"), 60);
  MAKE(TRK_cosfides, QSlider, Qt::Horizontal);
  // The range gives 26 positions, from -10 to 15, with one tick and one page step per position.
  // ShowMeasures passes the controller's bar position through ClampDesiredPosition. It moves the
  // slider only when the value differs, and raises suppress_cos_phi_change first so the change
  // handler skips that move.
  TRK_cosfides->setRange(-10, 15);
  TRK_cosfides->setValue(1);
  TRK_cosfides->setTickPosition(QSlider::TicksBelow);
  TRK_cosfides->setTickInterval(1);
  TRK_cosfides->setPageStep(1);
  desired->addWidget(STX_despf, 0, 0);
  desired->addWidget(LAB_cosfides, 0, 1);
  desired->addWidget(LAB_cosfideszone, 0, 2);
  desired->addWidget(TRK_cosfides, 1, 0, 1, 3);
  right->addLayout(desired);

  auto* misc = new QGridLayout;
  misc->addWidget(Caption(QStringLiteral("Hz")), 0, 0);
  misc->addWidget(Value(LAB_freq, QStringLiteral("LAB_freq"), 70), 0, 1);
  // This design text is replaced by the ui_texts entry the reply names, but only when that index
  // is inside the table.
  MAKE(LAB_desctemp, QLabel, QStringLiteral("Temperature °C"));
  misc->addWidget(LAB_desctemp, 1, 0);
  misc->addWidget(Value(LAB_temp, QStringLiteral("LAB_temp"), 70), 1, 1);
  // The temperature gauge's minimum and maximum come from each reply, so the range may start above
  // zero.
  misc->addWidget(Gauge(BAR_temp, "BAR_temp"), 1, 2);
  // The working hours: hidden, and nothing writes them; the printed sheet shows the line.
  MAKE(LAB_oretotali, QLabel, QStringLiteral(" "), PAG_status);
  LAB_oretotali->hide();
  misc->setColumnStretch(2, 1);
  right->addLayout(misc);
  right->addStretch(1);

  // The twelve steps in three columns of four.
  auto* steps = new QGroupBox;
  auto* sg = new QuietLayout<QGridLayout>(steps);
  // Each group of four steps takes six grid columns: lamp at x, title at x+1, kvar at x+2,
  // insertions at x+3 and on time at x+4. The column x+5 is a 14 px gap, added only between
  // groups, so not after the third.
  sg->setHorizontalSpacing(6);
  for (int c = 1; c <= 3; ++c) {
    const int x = (c - 1) * 6;
    Heading(Named(LAB_st_KVAR[c], QStringLiteral("LAB_st_KVAR%1").arg(c), QStringLiteral("KVAR")));
    Heading(Named(LAB_st_ins[c], QStringLiteral("LAB_st_ins%1").arg(c), QStringLiteral("Insertions")));
    Heading(Named(LAB_st_on[c], QStringLiteral("LAB_st_on%1").arg(c), QStringLiteral("ON time")));
    LAB_st_KVAR[c]->setToolTip(QStringLiteral("Real reactive power (KVAR)"));
    LAB_st_ins[c]->setToolTip(QStringLiteral("Total insertions number"));
    LAB_st_on[c]->setToolTip(QStringLiteral("Total ON time  (HH:MM)"));
    sg->addWidget(LAB_st_KVAR[c], 0, x + 2);
    sg->addWidget(LAB_st_ins[c], 0, x + 3);
    sg->addWidget(LAB_st_on[c], 0, x + 4);
    if (c < 3) sg->setColumnMinimumWidth(x + 5, 14);
  }
  for (int k = 1; k <= STEP_COUNT; ++k) {
    // Steps fill columns before moving right. For step 7, x = (6/4)*6 = 6 and y = 1 + 6%4 = 3,
    // which puts it in the second group, third row.
    const int x = ((k - 1) / 4) * 6;
    const int y = 1 + (k - 1) % 4;
    Named(IMG_step[k], QStringLiteral("IMG_step%1").arg(k), QString());
    IMG_step[k]->setPixmap(LampPixmap(QColor(96, 96, 96)));
    Named(LAB_titstep[k], QStringLiteral("LAB_titstep%1").arg(k), QStringLiteral("Step %1").arg(k));
    Value(LAB_Qstep[k], QStringLiteral("LAB_Qstep%1").arg(k), 64);
    Value(LAB_inserzionistep[k], QStringLiteral("LAB_inserzionistep%1").arg(k), 64);
    Value(LAB_tempostep[k], QStringLiteral("LAB_tempostep%1").arg(k), 64);
    // The hand cursor marks the counters as clickable. Event filters installed elsewhere open the
    // insertion or on-time counter editor on a left-button release.
    LAB_inserzionistep[k]->setCursor(Qt::PointingHandCursor);
    LAB_tempostep[k]->setCursor(Qt::PointingHandCursor);
    sg->addWidget(IMG_step[k], y, x);
    sg->addWidget(LAB_titstep[k], y, x + 1);
    sg->addWidget(LAB_Qstep[k], y, x + 2);
    sg->addWidget(LAB_inserzionistep[k], y, x + 3);
    sg->addWidget(LAB_tempostep[k], y, x + 4);
  }
  page->addWidget(steps);
}

void TFRM_powfactcont::BuildParametersPage() {
  auto* page = new QHBoxLayout(PAG_parameters);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  // The parameter fields and the settings list share the width equally.
  page->addLayout(left, 1);
  page->addLayout(right, 1);

  auto* pbox = new QGroupBox;
  auto* pg = new QGridLayout(pbox);
  // Each parameter takes one grid row: caption in column 0, edit box in column 1. The buddy link
  // lets the caption's mnemonic focus the edit box.
  auto edit = [&](QLabel*& label, const char* lname, const char* caption, QLineEdit*& member, const char* name,
                  int r) {
    Named(label, QString::fromLatin1(lname), QString::fromUtf8(caption));
    member = new QLineEdit;
    member->setObjectName(QString::fromLatin1(name));
    member->setMaximumWidth(110);
    label->setBuddy(member);
    pg->addWidget(label, r, 0);
    pg->addWidget(member, r, 1);
  };
  edit(LAB_p01, "LAB_p01", "Primary current transformer [P01]:", TXT_p01, "TXT_p01", 0);
  edit(LAB_p02, "LAB_p02", "Rated Power of the smallest capacitor bank [P02]:", TXT_p02, "TXT_p02", 1);
  edit(LAB_p03, "LAB_p03", "Rated capacitor voltage [P03]:", TXT_p03, "TXT_p03", 2);
  edit(LAB_p04, "LAB_p04", "Reconnection time of the same step [P04]:", TXT_p04, "TXT_p04", 3);
  edit(LAB_sens, "LAB_sens", "Sensitivity:", TXT_sens, "TXT_sens", 4);
  left->addWidget(pbox);

  // P05: value and phase of each step.
  auto* sbox = new QGroupBox;
  auto* sg = new QGridLayout(sbox);
  Named(LAB_p05, QStringLiteral("LAB_p05"), QStringLiteral("Steps coefficients [P05]:"));
  sg->addWidget(LAB_p05, 0, 0, 1, 6);
  for (int k = 1; k <= STEP_COUNT; ++k) {
    // The twelve steps form two groups of six rows, each group three columns wide: step number,
    // value list, type list. For step 8, x = (7/6)*3 = 3 and y = 1 + 7%6 = 2.
    const int x = ((k - 1) / 6) * 3;
    const int y = 1 + (k - 1) % 6;
    Combo(COM_p05_[k], QStringLiteral("COM_p05_%1").arg(k), true);
    Combo(COM_p05t_[k], QStringLiteral("COM_p05t_%1").arg(k), true);
    COM_p05_[k]->setMinimumWidth(70);
    COM_p05t_[k]->setMinimumWidth(70);
    sg->addWidget(Caption(QString::number(k)), y, x);
    sg->addWidget(COM_p05_[k], y, x + 1);
    sg->addWidget(COM_p05t_[k], y, x + 2);
  }
  left->addWidget(sbox);

  auto* fw = new QGroupBox;
  auto* fg = new QGridLayout(fw);
  Named(LAB_firm, QStringLiteral("LAB_firm"), QStringLiteral("Device firmware"));
  Named(LAB_vers, QStringLiteral("LAB_vers"), QStringLiteral("Version:"));
  Named(LAB_checksum, QStringLiteral("LAB_checksum"), QStringLiteral("Checksum:"));
  Value(TXT_version, QStringLiteral("TXT_version"));
  Value(TXT_checksum, QStringLiteral("TXT_checksum"));
  // The firmware heading spans both columns above the version and checksum rows.
  fg->addWidget(Heading(LAB_firm), 0, 0, 1, 2);
  fg->addWidget(LAB_vers, 1, 0);
  fg->addWidget(TXT_version, 1, 1);
  fg->addWidget(LAB_checksum, 2, 0);
  fg->addWidget(TXT_checksum, 2, 1);
  left->addWidget(fw);
  left->addStretch(1);

  // A01 .. A19 (there is no A17). The lists that take typed text are editable.
  auto* abox = new QGroupBox;
  auto* ag = new QGridLayout(abox);
  struct Setting {
    int n;
    const char* caption;
    bool editable;
  };
  // A12 has an empty caption because it is placed on A11's row and never gets a label of its own.
  const Setting settings[] = {
      {1, "Connection type [A01]:", false},      {2, "TA configuration [A02]:", false},
      {3, "Frequency [A03]:", false},            {4, "RS485 address [A04]:", true},
      {5, "Relay with temper. alarm [A05]:", false}, {6, "Temperature units [A06]:", false},
      {7, "THD % threshold [A07]:", true},       {8, "THD alarm delay [A08]:", true},
      {9, "Relay with alarm [A09]:", true},      {10, "Disconn. time alarm  A.LI [A10]:", true},
      {11, "Fan temperature [A11][A12]:", true}, {12, "", true},
      {13, "General voltage [A13]:", true},      {14, "Contact type of alarm relay [A14]:", false},
      {15, "Fixed step number [A15]:", true},    {16, "Fixed step type [A16]:", true},
      {18, "Anti-hunting threshold [A18]:", true}, {19, "Threshold for Cosfi alarm [A19]:", true},
  };
  // This table is indexed by setting number, with 20 slots for 0..19. Slots 0 and 17 are null, and
  // no entry in settings uses those numbers, so the loop never dereferences a null slot.
  QComboBox** named[20] = {nullptr,  &COM_a01, &COM_a02, &COM_a03, &COM_a04, &COM_a05, &COM_a06,
                           &COM_a07, &COM_a08, &COM_a09, &COM_a10, &COM_a11, &COM_a12, &COM_a13,
                           &COM_a14, &COM_a15, &COM_a16, nullptr,  &COM_a18, &COM_a19};
  int r = 0;
  for (const Setting& s : settings) {
    // The number is zero-padded to two digits. Setting 4 gives "04", so the names become "COM_a04"
    // and "LAB_a04".
    const QString id = QStringLiteral("%1").arg(s.n, 2, 10, QLatin1Char('0'));
    QComboBox*& box = *named[s.n];
    Combo(box, QStringLiteral("COM_a") + id, s.editable);
    // When A12 comes up, r has already advanced past A11's row, so r - 1 is that row; the box goes
    // in column 2. The continue skips both the label and the row increment, so A13 lands on the
    // next free row.
    if (s.n == 12) {
      // A12 shares A11's row: the fan's low and high temperatures.
      ag->addWidget(COM_a12, r - 1, 2);
      continue;
    }
    Named(LAB_a[s.n], QStringLiteral("LAB_a") + id, QString::fromUtf8(s.caption));
    LAB_a[s.n]->setBuddy(box);
    ag->addWidget(LAB_a[s.n], r, 0);
    ag->addWidget(box, r, 1);
    ++r;
  }
  // The connection type is shown but cannot be changed from this page.
  COM_a01->setEnabled(false);
  LAB_a[4]->setToolTip(QStringLiteral("Serial address of device. If you change you must rescan."));
  LAB_a[7]->setToolTip(QStringLiteral("Threshold for THD alarm (A.th)"));
  LAB_a[10]->setToolTip(QStringLiteral("Steps disconnection time with \"Too low current\" alarm (seconds)"));
  LAB_a[11]->setToolTip(QStringLiteral("Min and max temperature for fan activation"));
  right->addWidget(abox);

  right->addLayout(BuildSettingButtons(false));
  right->addStretch(1);
}

// Five grid columns hold the title, the enabled check, the delay list, the unit list and the
// disconnection check. Alarm r sits on grid row r + 1, and the stretch in column 5 keeps the grid
// packed to the left.
void TFRM_powfactcont::BuildAlarmsPage() {
  auto* page = new QVBoxLayout(PAG_alarms);
  auto* box = new QGroupBox;
  auto* g = new QGridLayout(box);
  MAKE(STX_enabled, QLabel, QStringLiteral("Enabled"));
  MAKE(STX_delay, QLabel, QStringLiteral("Delay"));
  // The unit column has no heading: the label is kept (its text follows the language) but
  // never shown; the page owns it.
  MAKE(STX_relay, QLabel, QStringLiteral("Relay"), PAG_alarms);
  MAKE(STX_stdisc, QLabel, QStringLiteral("Steps Disconnection"));
  STX_relay->hide();
  g->addWidget(Heading(STX_enabled), 0, 1);
  // The delay heading spans columns 2 and 3, so it also covers the unit lists, which have no
  // heading of their own.
  g->addWidget(Heading(STX_delay), 0, 2, 1, 2);
  g->addWidget(Heading(STX_stdisc), 0, 4);
  // These rows follow the order of the printed sheet's labels, from A.HU through A.CS, and the
  // sheet reads the controls by the same index r. When the controller reports no power factor
  // alarm, the sheet leaves out the last row (index 8).
  QLabel** titles[ALARM_ROWS] = {&LAB_tooHv, &LAB_tooLv,  &LAB_tooHc, &LAB_tooLc,      &LAB_overc,
                                 &LAB_underc, &LAB_overt, &LAB_overTHD, &LAB_allcosfimin};
  const char* names[ALARM_ROWS] = {"LAB_tooHv", "LAB_tooLv", "LAB_tooHc", "LAB_tooLc",      "LAB_overc",
                                   "LAB_underc", "LAB_overt", "LAB_overTHD", "LAB_allcosfimin"};
  const char* texts[ALARM_ROWS] = {"Too high voltage", "Too low voltage", "Too high current",
                                   "Too low current",  "Overcompensation", "Undercompensation",
                                   "Overtemperature",  "THD % Overload",   "Too low cosfy"};
  for (int r = 0; r < ALARM_ROWS; ++r) {
    Named(*titles[r], QString::fromLatin1(names[r]), QString::fromLatin1(texts[r]));
    // Alarm control names use the zero-based row, CHK_abilA0 to CHK_abilA8, while step controls
    // are numbered from 1.
    CHK_abilA[r] = new QCheckBox;
    CHK_abilA[r]->setObjectName(QStringLiteral("CHK_abilA%1").arg(r));
    // The delay accepts typed values; the unit is chosen from its list only.
    Combo(COM_delayA[r], QStringLiteral("COM_delayA%1").arg(r), true);
    Combo(COM_secminA[r], QStringLiteral("COM_secminA%1").arg(r), false);
    CHK_discA[r] = new QCheckBox;
    CHK_discA[r]->setObjectName(QStringLiteral("CHK_discA%1").arg(r));
    g->addWidget(*titles[r], r + 1, 0);
    g->addWidget(CHK_abilA[r], r + 1, 1, Qt::AlignCenter);
    g->addWidget(COM_delayA[r], r + 1, 2);
    g->addWidget(COM_secminA[r], r + 1, 3);
    g->addWidget(CHK_discA[r], r + 1, 4, Qt::AlignCenter);
  }
  g->setColumnStretch(5, 1);
  page->addWidget(box);
  page->addLayout(BuildSettingButtons(true));
  page->addStretch(1);
}

void TFRM_powfactcont::BuildTestPage() {
  auto* page = new QVBoxLayout(PAG_testman);
  MAKE(LAB_manstep, QLabel, QStringLiteral("MANUAL STEPS INSERTION"));
  Heading(LAB_manstep)->setAlignment(Qt::AlignLeft);
  page->addWidget(LAB_manstep);
  auto* outputs = new QGridLayout;
  for (int k = 1; k <= STEP_COUNT; ++k) {
    auto* b = new QPushButton(QString::number(k));
    b->setObjectName(QStringLiteral("BOT_man%1").arg(k));
    // The checked state of these buttons, in step order 1..12, becomes the mask that the send
    // button writes as manual outputs.
    b->setCheckable(true);
    b->setFixedWidth(48);
    BOT_man_k[k] = b;
    Named(IMG_led[k], QStringLiteral("IMG_led%1").arg(k), QString());
    IMG_led[k]->setPixmap(LampPixmap(QColor(96, 96, 96)));
    outputs->addWidget(b, 0, k - 1, Qt::AlignCenter);
    outputs->addWidget(IMG_led[k], 1, k - 1, Qt::AlignCenter);
  }
  // The column after the last step absorbs spare width, keeping the buttons and lamps packed
  // together.
  outputs->setColumnStretch(STEP_COUNT, 1);
  page->addLayout(outputs);
  // This holder is hidden and placed in no layout. For each step, ShowMeasures first sets the lamp
  // picture here, then copies this pixmap to both IMG_step and IMG_led. That way both lamps of a
  // step show the same picture.
  MAKE(IMG_tmp, QLabel, PAG_testman);
  IMG_tmp->hide();
  MAKE(LAB_reconnection, QLabel, QStringLiteral("Waiting for capacitors reconnection time..."));
  // ShowMeasures shows this notice while the reply's reconnection_visible flag is set.
  LAB_reconnection->hide();
  page->addWidget(LAB_reconnection);
  auto* row = new QHBoxLayout;
  MAKE(BOT_senddeviceman, QPushButton, QStringLiteral("Send to device"));
  BOT_senddeviceman->setToolTip(QStringLiteral("Send new steps combination to device"));
  MAKE(BOT_autostep, QPushButton, QStringLiteral("Automatic steps acquisition"));
  // The test sequence mirrors this button's checked state from ACQUISITION_RUNNING_BIT.
  // BOT_startseq is made checkable later and mirrored from SEQUENCE_RUNNING_BIT.
  BOT_autostep->setCheckable(true);
  MAKE(BOT_startseq, QPushButton, QStringLiteral("Start test sequence"));
  MAKE(BOT_stopseq, QPushButton, QStringLiteral("Stop test sequence"));
  BOT_startseq->hide();
  BOT_stopseq->hide();
  row->addWidget(BOT_senddeviceman);
  row->addWidget(BOT_autostep);
  row->addSpacing(20);
  row->addWidget(BOT_startseq);
  row->addWidget(BOT_stopseq);
  row->addStretch(1);
  page->addLayout(row);
  page->addStretch(1);
}

void TFRM_powfactcont::BuildDebugPage() {
  auto* page = new QVBoxLayout(PAG_debug);
  auto* box = new QGroupBox;
  box->setLayout(BuildCalibrationGrid(false));
  page->addWidget(box);
  auto* row = new QHBoxLayout;
  // When this box is checked, a kvar reading whose reply was not accepted shows the buffer error
  // box.
  MAKE(CHK_stopsererr, QCheckBox, QStringLiteral("Stop seriale su errore"));
  row->addWidget(CHK_stopsererr);
  row->addStretch(1);
  page->addLayout(row);

  auto* steps = new QHBoxLayout;
  MAKE(LST_Qstep, QTreeWidget);
  // The list has one step column plus three kvar columns, each 80 px wide. Only the three kvar
  // headings are centred.
  LST_Qstep->setColumnCount(4);
  LST_Qstep->setHeaderLabels(
      {QStringLiteral("Step"), QStringLiteral("Kvar R"), QStringLiteral("Kvar S"), QStringLiteral("Kvar T")});
  LST_Qstep->setRootIsDecorated(false);
  for (int c = 0; c < 4; ++c) LST_Qstep->setColumnWidth(c, 80);
  for (int c = 1; c < 4; ++c) LST_Qstep->headerItem()->setTextAlignment(c, Qt::AlignCenter);
  LST_Qstep->setMinimumSize(340, 200);
  steps->addWidget(LST_Qstep);
  // This button sends the kvar reading request. Its answer is reported in a message box.
  MAKE(BOT_autosteps, QPushButton, QStringLiteral("Lettura automatica Kvar steps"));
  steps->addWidget(BOT_autosteps, 0, Qt::AlignTop);
  steps->addStretch(1);
  page->addLayout(steps);
  page->addStretch(1);
}
