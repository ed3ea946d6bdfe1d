// What both windows build alike: the frame and top bar, the readings table, the picture group, the alarm line, the RS232 test,
// Harmonics and File pages, the service groups and the calibration grid; and the
// handlers of the Harmonics page.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <iterator>
#include <tuple>

#include "CalibrationReply.h"
#include "QuietUpdates.h"
#include "ShellWidgets.h"
#include "SignalCharts.h"
#include "SupervisorWindow.h"

namespace shared {

// Creates every page, the top bar, the tab widget and the poll timer. The caller's extra pages
// come after Debug, and File is always the last tab, so File's index grows with the number of
// extra pages.
void SupervisorWindow::BuildFrame(const std::vector<std::pair<QWidget**, const char*>>& before_files) {
  MAKE(PAG_status, QWidget);
  MAKE(PAG_parameters, QWidget);
  MAKE(PAG_alarms, QWidget);
  MAKE(PAG_test, QWidget);
  MAKE(PAG_testman, QWidget);
  MAKE(PAG_scope, QWidget);
  MAKE(TabSheet1, QWidget);
  MAKE(PAG_debug, QWidget);
  MAKE(PAG_files, QWidget);
  std::vector<std::pair<QWidget**, const char*>> pages = {
      {&PAG_status, "Status"}, {&PAG_parameters, "Parameters"}, {&PAG_alarms, "Alarms"},  {&PAG_test, "RS232 test"},
      {&PAG_testman, "Test"},  {&PAG_scope, "Graph"},           {&TabSheet1, "Harmonics"}, {&PAG_debug, "Debug"}};
  pages.insert(pages.end(), before_files.begin(), before_files.end());
  pages.emplace_back(&PAG_files, "File");

  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(5, 5, 5, 5);
  outer->addWidget(BuildTopBar());
  // The tab widget gets the layout's stretch, so it takes all the height left below the top bar.
  MAKE(PGT_tab, QTabWidget, central);
  KeepTabFrameStill(PGT_tab);
  outer->addWidget(PGT_tab, 1);
  setCentralWidget(central);
  // Index order is the poll page order; hidden tabs keep their index.
  for (const auto& [member, caption] : pages) PGT_tab->addTab(*member, QString::fromUtf8(caption));
  // The RS232 test page is built disabled.
  PAG_test->setEnabled(false);
  // Both profiles give debug_page 7, the Debug tab's index in the list above. Their
  // rs232_test_page 3 is the RS232 test tab.
  PGT_tab->setTabVisible(bus_profile.debug_page, false);

  // Timer1 is made after every page exists; it ticks every 100 ms from now on.
  MAKE(Timer1, QTimer, this);
  Timer1->setInterval(100);
  Timer1->start();
}

// Builds the row above the tabs: Scan, the ten hidden device buttons, the device-count panel and
// three hidden widgets.
QWidget* SupervisorWindow::BuildTopBar() {
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  MAKE(BOT_scan, QPushButton, QStringLiteral("Scan"));
  BOT_scan->setToolTip(QStringLiteral("Scan COM port to find connected devices"));
  BOT_scan->setMinimumWidth(90);
  row->addWidget(BOT_scan);
  row->addSpacing(12);
  MAKE(Label15, QLabel, QStringLiteral("RS485 address:"));
  row->addWidget(Label15);
  QPushButton** devs[10] = {&BOT_dev1, &BOT_dev2, &BOT_dev3, &BOT_dev4, &BOT_dev5,
                            &BOT_dev6, &BOT_dev7, &BOT_dev8, &BOT_dev9, &BOT_dev10};
  // Each of the ten buttons starts hidden with the text "1". It is stored both in its named member
  // and in device_buttons[i], so both routes reach the same widget.
  for (int i = 0; i < 10; ++i) {
    auto* b = new QPushButton(QStringLiteral("1"));
    b->setObjectName(QStringLiteral("BOT_dev%1").arg(i + 1));
    b->setFixedWidth(36);
    b->hide();
    *devs[i] = b;
    device_buttons[i] = b;
    row->addWidget(b);
  }
  row->addSpacing(12);
  MAKE(TXT_numdevice, QLabel);
  TXT_numdevice->setMinimumWidth(110);
  TXT_numdevice->setFrameShape(QFrame::StyledPanel);
  TXT_numdevice->setFrameShadow(QFrame::Sunken);
  row->addWidget(TXT_numdevice);
  row->addStretch(1);
  // Part of the window definition, used by no code: kept hidden.
  MAKE(CGauge1, QProgressBar);
  CGauge1->setRange(0, 100);
  CGauge1->setValue(0);
  CGauge1->hide();
  row->addWidget(CGauge1);
  // The grey and red lamps are made and kept hidden.
  MAKE(IMG_ledoff, QLabel);
  IMG_ledoff->setPixmap(LampPixmap(QColor(96, 96, 96)));
  IMG_ledoff->hide();
  row->addWidget(IMG_ledoff);
  MAKE(IMG_ledrosso, QLabel);
  IMG_ledrosso->setPixmap(LampPixmap(QColor(230, 0, 0)));
  IMG_ledrosso->hide();
  row->addWidget(IMG_ledrosso);
  return bar;
}

// Row 0 holds the Total/L1/L2/L3 headings in columns 1 to 4. Each later row has its caption in
// column 0 and four value labels in columns 1 to 4.
QGroupBox* SupervisorWindow::BuildReadingsTable(const ReadingTitles& titles, const std::vector<ReadingRow>& after_volt,
                                                const std::vector<ReadingRow>& at_end) {
  auto* readings = new QGroupBox;
  auto* g = new QuietLayout<QGridLayout>(readings);
  g->setHorizontalSpacing(8);
  MAKE(LAB_tot, QLabel, QStringLiteral("Total"));
  MAKE(LAB_L1, QLabel, QStringLiteral("L1"));
  MAKE(LAB_L2, QLabel, QStringLiteral("L2"));
  MAKE(LAB_L3, QLabel, QStringLiteral("L3"));
  g->addWidget(Heading(LAB_tot), 0, 1);
  g->addWidget(Heading(LAB_L1), 0, 2);
  g->addWidget(Heading(LAB_L2), 0, 3);
  g->addWidget(Heading(LAB_L3), 0, 4);

  // r is the next free grid row; add fills row r and advances it, so rows appear in call order.
  int r = 1;
  auto add = [&](const ReadingRow& row) {
    g->addWidget(Caption(row.title), r, 0);
    for (int i = 0; i < 4; ++i) {
      auto* l = new QLabel;
      l->setObjectName(QString::fromLatin1(row.names[i]));
      SetupValue(l);
      *row.cells[i] = l;
      g->addWidget(l, r, i + 1);
    }
    ++r;
  };
  // The order is fixed: volts, the caller's after_volt rows, amperes, a bar row, then P.F., zone,
  // kW, kVAR, kVA, both THD rows and the at_end rows. With no after_volt rows the bars sit in grid
  // row 3.
  add(READING_ROW(titles.volt, LAB_volt, LAB_voltR, LAB_voltS, LAB_voltT));
  for (const ReadingRow& row : after_volt) add(row);
  add(READING_ROW(QStringLiteral("A"), LAB_current, LAB_currentR, LAB_currentS, LAB_currentT));
  QProgressBar** bars[4] = {&BAR_current, &BAR_currentR, &BAR_currentS, &BAR_currentT};
  const char* bar_names[4] = {"BAR_current", "BAR_currentR", "BAR_currentS", "BAR_currentT"};
  // The bar row has no caption; each bar runs 0 to 100 and is at least as wide as a value label.
  // It fills a row outside add, so r is advanced by hand below.
  for (int i = 0; i < 4; ++i) {
    auto* b = new QProgressBar;
    b->setObjectName(QString::fromLatin1(bar_names[i]));
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(false);
    b->setMaximumHeight(12);
    b->setMinimumWidth(VALUE_WIDTH);
    *bars[i] = b;
    g->addWidget(b, r, i + 1);
  }
  ++r;
  add(READING_ROW(QStringLiteral("P.F."), LAB_cosfi, LAB_cosfiR, LAB_cosfiS, LAB_cosfiT));
  add(READING_ROW(titles.zone, LAB_cosfizone, LAB_cosfizoneR, LAB_cosfizoneS, LAB_cosfizoneT));
  add(READING_ROW(QStringLiteral("kW"), LAB_kw, LAB_wR, LAB_wS, LAB_wT));
  add(READING_ROW(QStringLiteral("kVAR"), LAB_kvar, LAB_varR, LAB_varS, LAB_varT));
  add(READING_ROW(QStringLiteral("kVA"), LAB_kva, LAB_vaR, LAB_vaS, LAB_vaT));
  add(READING_ROW(titles.thd_v, LAB_thdV, LAB_thdVR, LAB_thdVS, LAB_thdVT));
  add(READING_ROW(titles.thd_i, LAB_thdI, LAB_thdIR, LAB_thdIS, LAB_thdIT));
  for (const ReadingRow& row : at_end) add(row);
  g->setColumnStretch(0, 0);
  return readings;
}

// The picture from quad.Build goes above the Pol button, both with the caller's alignment. Only
// the picture gets the stretch.
QGroupBox* SupervisorWindow::BuildPictureGroup(int width, int height, int stretch, Qt::Alignment align) {
  auto* pic = new QGroupBox;
  auto* pg = new QVBoxLayout(pic);
  // The picture and the labels around and on it are placed by hand: the phasor diagram moves
  // its phase labels in these coordinates.
  pg->addWidget(quad.Build(nullptr, width, height), stretch, align);
  // Pol is checkable, so it stays down while on; its tooltip names both pictures.
  MAKE(BOT_polare, QPushButton, QStringLiteral("Pol"));
  BOT_polare->setCheckable(true);
  BOT_polare->setToolTip(QStringLiteral("Power-factor dial / phasor diagram"));
  BOT_polare->setFixedWidth(60);
  pg->addWidget(BOT_polare, 0, align);
  return pic;
}

QHBoxLayout* SupervisorWindow::BuildSettingButtons(bool alarms) {
  auto* buttons = new QHBoxLayout;
  // The three references bind either the alarm page's members or the parameter page's, so one body
  // fills whichever set is asked for.
  QPushButton*& read = alarms ? BOT_readalarm : BOT_readpar;
  QPushButton*& defaults = alarms ? BOT_defaultall : BOT_defaultpar;
  QPushButton*& send = alarms ? BOT_senddeviceall : BOT_senddevice;
  read = new QPushButton(QStringLiteral("Read"));
  read->setObjectName(QString::fromLatin1(alarms ? "BOT_readalarm" : "BOT_readpar"));
  read->setToolTip(QStringLiteral("Reread parameters from device"));
  defaults = new QPushButton(QStringLiteral("Set to default"));
  defaults->setObjectName(QString::fromLatin1(alarms ? "BOT_defaultall" : "BOT_defaultpar"));
  send = new QPushButton(QStringLiteral("Send to device"));
  send->setObjectName(QString::fromLatin1(alarms ? "BOT_senddeviceall" : "BOT_senddevice"));
  send->setToolTip(QStringLiteral("Send and save changed parameters into device"));
  // Both sets get the same texts and a 140-pixel minimum width.
  for (QPushButton* b : {read, defaults, send}) {
    b->setMinimumWidth(140);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  return buttons;
}

QLayout* SupervisorWindow::BuildAlarmLine(QFrame* marker) {
  auto* alarm_row = new QHBoxLayout;
  // The caller's marker is kept in alarm_marker and placed first, before the icon and the text
  // that takes the spare width.
  alarm_marker = marker;
  MAKE(IMG_alarm, QLabel);
  IMG_alarm->setPixmap(AlarmPixmap());
  MAKE(TXT_alarm, QLabel, QStringLiteral("NO data communication"));
  QFont af = TXT_alarm->font();
  af.setBold(true);
  // The alarm text is bold, 15% larger and dark red.
  af.setPointSizeF(af.pointSizeF() * 1.15);
  TXT_alarm->setFont(af);
  QPalette ap = TXT_alarm->palette();
  ap.setColor(QPalette::WindowText, QColor(192, 0, 0));
  TXT_alarm->setPalette(ap);
  alarm_row->addWidget(marker);
  alarm_row->addWidget(IMG_alarm);
  alarm_row->addWidget(TXT_alarm, 1);
  return alarm_row;
}

// The request editor is on the left and the read-only reply on the right. Send and the byte count
// span both columns below.
void SupervisorWindow::BuildRs232Page() {
  auto* page = new QGridLayout(PAG_test);
  page->addWidget(Caption(QStringLiteral("Request")), 0, 0);
  page->addWidget(Caption(QStringLiteral("Reply")), 0, 1);
  MAKE(TXT_tx, QPlainTextEdit);
  MAKE(TXT_rx, QPlainTextEdit);
  TXT_rx->setReadOnly(true);
  // Both boxes use a fixed-pitch font so the listing's padded columns line up.
  QFont mono(QStringLiteral("Monospace"));
  mono.setStyleHint(QFont::TypeWriter);
  TXT_tx->setFont(mono);
  TXT_rx->setFont(mono);
  page->addWidget(TXT_tx, 1, 0);
  page->addWidget(TXT_rx, 1, 1);
  auto* row = new QHBoxLayout;
  MAKE(BOT_send, QPushButton, QStringLiteral("Send"));
  MAKE(LAB_numbytes, QLabel, QStringLiteral("numbytes:0"));
  LAB_numbytes->setMinimumWidth(120);
  row->addWidget(BOT_send);
  row->addWidget(LAB_numbytes);
  row->addStretch(1);
  page->addLayout(row, 2, 0, 1, 2);
}

QLayout* SupervisorWindow::BuildServiceGroups() {
  auto* service = new QHBoxLayout;
  MAKE(GRB_calibration, QGroupBox, QStringLiteral("Calibration data"));
  auto* cg = new QGridLayout(GRB_calibration);
  int r = 0;
  for (auto [member, name, text] :
       {std::tuple{&LAB_Vratio, "LAB_Vratio", "V ratio:"}, std::tuple{&LAB_Voffset, "LAB_Voffset", "V offset:"},
        std::tuple{&LAB_Iratio, "LAB_Iratio", "I ratio:"}, std::tuple{&LAB_Ioffset, "LAB_Ioffset", "I offset:"}}) {
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(name));
    SetupValue(l);
    *member = l;
    cg->addWidget(Caption(QString::fromLatin1(text)), r / 2, (r % 2) * 2);
    cg->addWidget(l, r / 2, (r % 2) * 2 + 1);
    ++r;
  }
  // Both service groups are built hidden.
  GRB_calibration->hide();
  service->addWidget(GRB_calibration);
  MAKE(GRB_debug1, QGroupBox);
  auto* dg = new QVBoxLayout(GRB_debug1);
  MAKE(CHK_fondamentali, QCheckBox, QStringLiteral("Show filtered signals"));
  dg->addWidget(CHK_fondamentali);
  GRB_debug1->hide();
  service->addWidget(GRB_debug1);
  service->addStretch(1);
  return service;
}

// Phase buttons with ids 0 to 2 go on the side. A voltage bar chart and a current bar chart
// follow, each with its order read-out row below.
void SupervisorWindow::BuildHarmonicsPage() {
  auto* page = new QHBoxLayout(TabSheet1);
  auto* side = new QVBoxLayout;
  page->addLayout(side);
  MAKE(harmonic_buttons, QButtonGroup, this);
  harmonic_buttons->setExclusive(true);
  int id = 0;
  for (auto [member, name, text] : {std::tuple{&BOT_armR, "BOT_armR", "L1"}, std::tuple{&BOT_armS, "BOT_armS", "L2"},
                                    std::tuple{&BOT_armT, "BOT_armT", "L3"}}) {
    auto* b = new QPushButton(QString::fromLatin1(text));
    b->setObjectName(QString::fromLatin1(name));
    b->setCheckable(true);
    b->setFixedWidth(48);
    harmonic_buttons->addButton(b, id++);
    side->addWidget(b);
    *member = b;
  }
  BOT_armR->setChecked(true);
  // Registered with no names_phase test, so SelectPhase always checks this group's button for the
  // chosen phase.
  phase_groups.push_back({harmonic_buttons, nullptr});
  side->addStretch(1);

  auto* main = new QVBoxLayout;
  page->addLayout(main, 1);
  auto make_chart = [&](QChartView*& view, const char* view_name, QBarSeries*& series, const char* series_name,
                        QBarSet*& set, QColor color, QValueAxis*& value_axis, QValueAxis*& order_axis, double max,
                        const QString& unit) {
    auto* chart = new QChart;
    series = new QBarSeries;
    series->setObjectName(QString::fromLatin1(series_name));
    series->setBarWidth(0.95);
    set = new QBarSet(unit);
    set->setColor(color);
    set->setBorderColor(color);
    series->append(set);
    chart->addSeries(series);
    value_axis = MakeAxis(0, max, 7);
    value_axis->setTitleText(unit);
    // Only an axis whose maximum is under 10 gets two decimals, so the 1 A current axis uses %.2f
    // and the 300 V axis keeps the default.
    if (max < 10) value_axis->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(value_axis, Qt::AlignLeft);
    series->attachAxis(value_axis);
    // Bar k stands at x = k (bar 0 is a placeholder), so the axis shows the orders.
    order_axis = AttachOrderAxis(chart, series);
    view = MakeChartView(chart);
    view->setObjectName(QString::fromLatin1(view_name));
    view->setMinimumSize(500, 200);
    // Bars are upright rectangles: they draw crisper and faster without antialiasing.
    view->setRenderHint(QPainter::Antialiasing, false);
  };
  // One read-out row: caption, the down button, the order label, the up button, then the value and
  // percent labels.
  auto readout = [&](QPushButton*& down, const char* down_name, QPushButton*& up, const char* up_name, QLabel*& num,
                     const char* num_name, QLabel*& value, const char* value_name, QLabel*& perc,
                     const char* perc_name) {
    auto* row = new QHBoxLayout;
    down = new QPushButton(QStringLiteral("<"));
    down->setObjectName(QString::fromLatin1(down_name));
    down->setFixedWidth(32);
    up = new QPushButton(QStringLiteral(">"));
    up->setObjectName(QString::fromLatin1(up_name));
    up->setFixedWidth(32);
    num = new QLabel;
    num->setObjectName(QString::fromLatin1(num_name));
    SetupValue(num, 60);
    value = new QLabel;
    value->setObjectName(QString::fromLatin1(value_name));
    SetupValue(value, 120);
    perc = new QLabel;
    perc->setObjectName(QString::fromLatin1(perc_name));
    SetupValue(perc, 90);
    // The read-outs change with every reply. At a fixed size a new text repaints the label
    // alone; otherwise each one would lay the whole page out again.
    for (QLabel* l : {num, value, perc}) {
      l->setText(QStringLiteral("0"));
      // The label is sized with the sample text "0" and then cleared. It stays fixed at the larger
      // of its minimum width and that text's width, and at least as tall as the step buttons.
      l->setFixedSize(std::max(l->minimumWidth(), l->sizeHint().width()),
                      std::max(l->sizeHint().height(), down->sizeHint().height()));
      l->clear();
    }
    row->addWidget(Caption(QStringLiteral("Harm.")));
    row->addWidget(down);
    row->addWidget(num);
    row->addWidget(up);
    row->addSpacing(16);
    row->addWidget(value);
    row->addWidget(perc);
    row->addStretch(1);
    return row;
  };
  // Voltage bars are green up to 300 V; current bars below are navy up to 1 A.
  make_chart(GRA_armV, "GRA_armV", LineSeries1, "LineSeries1", harmonic_bars_v, QColor(0, 128, 0), armV_value_axis,
             armV_order_axis, 300, QStringLiteral("V"));
  main->addWidget(GRA_armV, 1);
  main->addLayout(readout(BOT_armVgiu, "BOT_armVgiu", BOT_armVsu, "BOT_armVsu", LAB_numarmV, "LAB_numarmV", LAB_voltarm,
                          "LAB_voltarm", LAB_percarmV, "LAB_percarmV"));
  make_chart(GRA_armI, "GRA_armI", BarSeries2, "BarSeries2", harmonic_bars_i, QColor(0, 0, 128), armI_value_axis,
             armI_order_axis, 1, QStringLiteral("A"));
  main->addWidget(GRA_armI, 1);
  main->addLayout(readout(BOT_armIgiu, "BOT_armIgiu", BOT_armIsu, "BOT_armIsu", LAB_numarmI, "LAB_numarmI",
                          LAB_amperearm, "LAB_amperearm", LAB_percarmI, "LAB_percarmI"));
}

// Four columns of caption/value pairs: column k uses grid columns 2k and 2k+1, and entry i sits in
// row i.
QGridLayout* SupervisorWindow::BuildCalibrationGrid(bool with_timers) {
  auto* g = new QGridLayout;
  g->setHorizontalSpacing(8);
  struct Entry {
    QLabel** member;
    const char* name;
    const char* caption;
  };
  // Columns: general values, then phase R/S/T offsets, ratios, then fundamentals.
  std::vector<Entry> column0 = {
      {&LAB_campioni, "LAB_campioni", "Campioni periodo = "},
      {&LAB_poszeroV, "LAB_poszeroV", "Posizione zero V ="},
      {&LAB_poszeroI, "LAB_poszeroI", "Posizione zero I ="},
      {&LAB_offIx5, "LAB_offIx5", "Offset Ix5 = "},
      {&LAB_rappIx5, "LAB_rappIx5", "Rapp. Ix5 ="},
      {&LAB_sommaI2, "LAB_sommaI2", "Somma quadrati I ist.="},
  };
  // With timers, column 0 grows from six rows to nine; the other columns keep six.
  if (with_timers) {
    column0.push_back({&LAB_timinibmem, "LAB_timinibmem", "timerinibmemmax"});
    column0.push_back({&LAB_timagg, "LAB_timagg", "timeraggcont"});
    column0.push_back({&LAB_timinibsave, "LAB_timinibsave", "timerinibsavemax"});
  }
  const std::vector<Entry> column1 = {
      {&LAB_offVR, "LAB_offVR", "Offset V R= "}, {&LAB_offVS, "LAB_offVS", "Offset V S= "},
      {&LAB_offVT, "LAB_offVT", "Offset V T= "}, {&LAB_offIR, "LAB_offIR", "Offset I R= "},
      {&LAB_offIS, "LAB_offIS", "Offset I S= "}, {&LAB_offIT, "LAB_offIT", "Offset I T= "},
  };
  const std::vector<Entry> column2 = {
      {&LAB_rappVR, "LAB_rappVR", "Rapp. V R= "}, {&LAB_rappVS, "LAB_rappVS", "Rapp. V S= "},
      {&LAB_rappVT, "LAB_rappVT", "Rapp. V T= "}, {&LAB_rappIR, "LAB_rappIR", "Rapp. I R= "},
      {&LAB_rappIS, "LAB_rappIS", "Rapp. I S= "}, {&LAB_rappIT, "LAB_rappIT", "Rapp. I T= "},
  };
  const std::vector<Entry> column3 = {
      {&LAB_VefffondR, "LAB_VefffondR", "V efficace fondamentale R="},
      {&LAB_VefffondS, "LAB_VefffondS", "V efficace fondamentale S="},
      {&LAB_VefffondT, "LAB_VefffondT", "V efficace fondamentale T="},
      {&LAB_IefffondR, "LAB_IefffondR", "I efficace fondamentale R= "},
      {&LAB_IefffondS, "LAB_IefffondS", "I efficace fondamentale S= "},
      {&LAB_IefffondT, "LAB_IefffondT", "I efficace fondamentale T= "},
  };
  int column = 0;
  // Pointers let the growable column0 and the const columns be walked alike.
  const std::vector<Entry>* const columns[] = {&column0, &column1, &column2, &column3};
  for (const std::vector<Entry>* entries : columns) {
    for (size_t i = 0; i < entries->size(); ++i) {
      const Entry& e = (*entries)[i];
      auto* l = new QLabel;
      l->setObjectName(QString::fromLatin1(e.name));
      SetupValue(l, 100);
      *e.member = l;
      auto* c = Caption(QString::fromLatin1(e.caption));
      c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // For example, the third entry of column 2 (Rapp. V T) lands in row 2, caption in grid
      // column 4 and value in column 5.
      g->addWidget(c, static_cast<int>(i), column * 2);
      g->addWidget(l, static_cast<int>(i), column * 2 + 1);
    }
    ++column;
  }
  return g;
}

// Three stacked groups, for the file buttons, the serial port and the language, with a stretch
// keeping them at the top.
void SupervisorWindow::BuildFilesPage() {
  auto* page = new QVBoxLayout(PAG_files);
  auto* files = new QGroupBox;
  auto* fl = new QVBoxLayout(files);
  MAKE(BOT_save, QPushButton, QStringLiteral("Save all parameters to file"));
  MAKE(BOT_load, QPushButton, QStringLiteral("Load all parameters from file"));
  MAKE(BOT_loadsend, QPushButton, QStringLiteral("Load all parameters from file and send to device"));
  MAKE(BOT_print, QPushButton, QStringLiteral("Print all parameters"));
  for (QPushButton* b : {BOT_save, BOT_load, BOT_loadsend, BOT_print}) {
    b->setMinimumWidth(360);
    fl->addWidget(b, 0, Qt::AlignLeft);
  }
  page->addWidget(files);

  auto* port = new QGroupBox;
  auto* pl = new QHBoxLayout(port);
  MAKE(LAB_com, QLabel, QStringLiteral("PC serial port to use:"));
  MAKE(COM_comport, QComboBox);
  COM_comport->setMinimumWidth(120);
  COM_comport->setMaxVisibleItems(20);
  LAB_com->setBuddy(COM_comport);
  pl->addWidget(LAB_com);
  pl->addWidget(COM_comport);
  pl->addStretch(1);
  page->addWidget(port);

  auto* lang = new QGroupBox;
  auto* ll = new QHBoxLayout(lang);
  MAKE(OPT_english, QRadioButton, QStringLiteral("English"));
  MAKE(OPT_espanol, QRadioButton, QStringLiteral("Español"));
  // The group is kept in no member; it makes the two radio buttons exclusive, with English
  // checked.
  auto* group = new QButtonGroup(this);
  group->addButton(OPT_english);
  group->addButton(OPT_espanol);
  OPT_english->setChecked(true);
  ll->addWidget(OPT_english);
  ll->addWidget(OPT_espanol);
  ll->addStretch(1);
  page->addWidget(lang);
  page->addStretch(1);
}

// Each field's label is looked up by object name among the window's children. A name with no
// widget leaves a null slot that ShowCalibrationFields skips, and the vector stays index-aligned
// with fields.
void SupervisorWindow::FindCalibrationLabels(const CalibrationField* fields, size_t count) {
  calibration_labels.assign(count, nullptr);
  for (size_t i = 0; i < count; ++i) calibration_labels[i] = findChild<QLabel*>(QString::fromLatin1(fields[i].label));
}

void SupervisorWindow::ShowCalibrationFields(const CalibrationField* fields, size_t count) {
  // When decoding gives no value nothing changes. Otherwise text i goes to label i, stopping at
  // the shorter of the two lists.
  const std::optional<std::vector<CalibrationText>> texts =
      DecodeCalibration(exchange.rx_buffer, exchange.rx_count, fields, count);
  if (!texts) return;
  for (size_t i = 0; i < texts->size() && i < calibration_labels.size(); ++i) {
    if (calibration_labels[i] != nullptr) calibration_labels[i]->setText((*texts)[i].text);
  }
}

namespace {

void ShowReadout(const HarmonicReadout& r, QLabel* order, QLabel* value, QLabel* percent) {
  // A Keep read-out leaves all three labels as they are; any other change writes all three.
  if (r.change == ReadoutChange::Keep) return;
  order->setText(r.order);
  value->setText(r.value);
  percent->setText(r.percent);
}

}  // namespace

void SupervisorWindow::ShowHarmonicsPlan(const HarmonicsPlan& p) {
  // Keep leaves the phase buttons' visibility alone; otherwise all three are shown or hidden
  // together.
  if (p.phase_buttons != ButtonChange::Keep) {
    for (QPushButton* b : {BOT_armR, BOT_armS, BOT_armT}) b->setVisible(p.phase_buttons == ButtonChange::Show);
  }
  // The phase is applied on every plan, before the bars, so the area's phase_channel and the
  // checked buttons follow the plan.
  SelectPhase(p.phase_channel);
  SetBars(harmonic_bars_v, p.voltage_bars);
  SetBars(harmonic_bars_i, p.current_bars);
  // Only the current chart's value axis refits to its bars; the voltage axis keeps 0 to 300 V.
  if (p.current_drawn) FitAxisToBars(armI_value_axis, p.current_bars);
  ShowReadout(p.voltage_readout, LAB_numarmV, LAB_voltarm, LAB_percarmV);
  ShowReadout(p.current_readout, LAB_numarmI, LAB_amperearm, LAB_percarmI);
}

void SupervisorWindow::SelectPhase(uint8_t phase) {
  // The phase goes into the area first. Then each group whose names_phase test passes, or that has
  // none, checks its button with that id. A group without such a button is left unchanged.
  exchange.phase_channel.store(phase);
  for (const PhaseGroup& g : phase_groups) {
    if (g.names_phase && !g.names_phase()) continue;
    if (QAbstractButton* b = g.group->button(phase)) b->setChecked(true);
  }
}

// L1, L2 and L3 map to phases 0, 1 and 2, the same ids their buttons have in harmonic_buttons.
void SupervisorWindow::BOT_armRClick() { SelectPhase(0); }
void SupervisorWindow::BOT_armSClick() { SelectPhase(1); }
void SupervisorWindow::BOT_armTClick() { SelectPhase(2); }

// The order selectors change only the order; the read-out follows with the next reply.
void SupervisorWindow::GRA_armVClickSeries(int index) { selected_harmonic_v = OrderFromBarClick(index); }
// Voltage and current keep separate selected orders, so stepping one chart leaves the other's
// read-out alone.
void SupervisorWindow::GRA_armIClickSeries(int index) { selected_harmonic_i = OrderFromBarClick(index); }
void SupervisorWindow::BOT_armVgiuClick() { selected_harmonic_v = OrderStepDown(selected_harmonic_v); }
void SupervisorWindow::BOT_armVsuClick() { selected_harmonic_v = OrderStepUp(selected_harmonic_v); }
void SupervisorWindow::BOT_armIgiuClick() { selected_harmonic_i = OrderStepDown(selected_harmonic_i); }
void SupervisorWindow::BOT_armIsuClick() { selected_harmonic_i = OrderStepUp(selected_harmonic_i); }

}  // namespace shared
