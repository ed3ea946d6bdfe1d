// The controller's window: what differs from the meter's over the shared shell
// (settings keys, pages, texts, dispatch, what a cleared device blanks, the scan).
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtCharts/QBarSet>
#include <QtCharts/QLineSeries>

#include "IniFile.h"
#include "ReplyFrames.h"
#include "SimMeter.h"
#include "pfc/FormFixture.h"

using namespace shared;
using namespace capriven;

namespace {

// Puts a reply with `payload` from the selected address into the exchange area.
void PutReply(ExchangeArea& area, const std::vector<uint8_t>& payload) {
  // The reply must look as if it came from the selected device.
  area.last_address.store(area.device_address.load());
  PutReplyFrame(area, 1, payload);
  // The flag is raised only after the frame is in place, so whoever reads it finds a whole reply.
  area.reply_ok.store(1);
}

}  // namespace

TEST(ControllerStart, FirstRunWindowPagesAndTimeOut) {
  FormFixture fx;
  fx.WriteSettings();
  auto form = fx.Make();
  EXPECT_EQ(form->windowTitle(), "Duzaz Urevaz Iruravoriz v. 11.5");
  ASSERT_EQ(form->PGT_tab->count(), PAGE_COUNT);
  const char* const tabs[PAGE_COUNT] = {"Status", "Parameters", "Alarms", "RS232 test", "Test",
                                        "Graph",  "Harmonics",  "Debug",  "File"};
  // The RS232 test and Debug tabs stay hidden without the service argument.
  const bool visible[PAGE_COUNT] = {true, true, true, false, true, true, true, false, true};
  for (int i = 0; i < PAGE_COUNT; ++i) {
    SCOPED_TRACE(tabs[i]);
    EXPECT_EQ(form->PGT_tab->tabText(i), QString::fromLatin1(tabs[i]));
    EXPECT_EQ(form->PGT_tab->isTabVisible(i), visible[i]);
  }
  EXPECT_EQ(form->PGT_tab->currentIndex(), PAGE_STATUS);
  EXPECT_FALSE(form->PAG_test->isEnabled());
  // The controller's working time-out after the start-up scan, and the first poll with it.
  EXPECT_EQ(form->exchange.first_byte_timeout, 700);
  // No cos phi send is left pending after start-up.
  EXPECT_EQ(form->cos_phi_send_pending, 0);
  EXPECT_TRUE(form->Timer1->isActive());
  // The poll timer runs every 100 ms.
  EXPECT_EQ(form->Timer1->interval(), 100);
}

TEST(ControllerStart, ServiceWordShowsDebugAndSequenceButtons) {
  FormFixture fx;
  fx.WriteSettings();
  // The extra argument turns on the service pages and buttons.
  auto form = fx.Make({QStringLiteral("checkMZ")});
  EXPECT_TRUE(form->PGT_tab->isTabVisible(PAGE_DEBUG));
  EXPECT_FALSE(form->BOT_startseq->isHidden());
  EXPECT_FALSE(form->GRB_calibration->isHidden());
}

TEST(ControllerStart, ListsAndCaptions) {
  FormFixture fx;
  fx.WriteSettings();
  auto form = fx.Make();
  struct List {
    QComboBox* combo;
    int count;
    const char* first;
    const char* last;
  };
  // Each list is checked by its count and its first and last entries. A18's last entry is empty,
  // which is why choosing it builds no request.
  const List lists[] = {
      {form->COM_p05_[1], 17, "0", "16"},       {form->COM_p05t_[12], 4, "3 Ph", "L3"},
      {form->COM_a04, 100, "0", "99"},          {form->COM_comport, 256, "COM1", "COM256"},
      {form->COM_a08, 241, "0", "240"},         {form->COM_a12, 241, "0", "240"},
      {form->COM_a15, 13, "0", "12"},           {form->COM_a16, 2, "0", "1"},
      {form->COM_a19, 47, "0", "0.95"},         {form->COM_delayA[8], 240, "1", "240"},
      {form->COM_a03, 2, "50 Hz", "60 Hz"},     {form->COM_a07, 21, "110", "130"},
      {form->COM_a09, 10, "0", "9"},            {form->COM_a13, 5, "220", "440"},
      {form->COM_a14, 2, "0  (NO)", "1  (NC)"}, {form->COM_a18, 13, "0", ""},
      {form->COM_secminA[0], 2, "sec", "min"},  {form->COM_a01, 2, "Tree-phase", "Single-phase"},
      {form->COM_a02, 2, "Direct", "Inverse"},  {form->COM_a05, 2, "Enabled", "Disabled"},
  };
  for (const List& l : lists) {
    SCOPED_TRACE(l.combo->objectName().toStdString());
    EXPECT_EQ(l.combo->count(), l.count);
    EXPECT_EQ(l.combo->itemText(0), QString::fromUtf8(l.first));
    EXPECT_EQ(l.combo->itemText(l.count - 1), QString::fromUtf8(l.last));
  }
  EXPECT_EQ(form->COM_a18->itemText(11), "1.00");
  // Lists are filled from the table's rows by place: the window's editors stand in its order.
  const std::vector<QWidget*> editors = form->SettingEditors();
  // Lists are filled by place in the table, so an editor out of order would take another row's
  // entries.
  ASSERT_EQ(editors.size(), CONTROLLER_EDITOR_COUNT);
  for (size_t i = 0; i < editors.size(); ++i) EXPECT_EQ(editors[i]->objectName().toStdString(), CONTROLLER_EDITORS[i].name);
  // A01 is shown but cannot be changed.
  EXPECT_FALSE(form->COM_a01->isEnabled());
  EXPECT_EQ(form->LAB_titstep[12]->text(), "Step 12");
  EXPECT_EQ(form->LAB_p02->text(), "Rated Power of the smallest capacitor bank [P02]:");
  EXPECT_EQ(form->LAB_a[13]->text(), "General voltage [A13]:");
  EXPECT_EQ(form->LAB_tooLc->text(), "Too low current");
  EXPECT_EQ(form->LAB_allcosfimin->text(), "Too low cosfy");
  EXPECT_EQ(form->BOT_autostep->text(), "Automatic steps acquisition");
  EXPECT_EQ(form->LAB_st_on[2]->toolTip(), "Total ON time  (HH:MM)");
  EXPECT_EQ(form->TRK_cosfides->minimum(), -10);
  EXPECT_EQ(form->TRK_cosfides->maximum(), 15);
  EXPECT_EQ(form->TRK_cosfides->value(), 1);
}

TEST(ControllerTexts, OwnEntriesInBothLanguages) {
  const std::vector<QString> en = InterfaceTexts(0);
  const std::vector<QString> es = InterfaceTexts(1);
  // Both languages must have the same number of entries, since the texts are looked up by index.
  ASSERT_EQ(en.size(), 142u);
  ASSERT_EQ(es.size(), 142u);
  EXPECT_EQ(en[33], "Steps coefficients [P05]:");
  // The Spanish entries keep their own punctuation; the window shows them as they are.
  EXPECT_EQ(es[33], "Coeficientes de los escalones [P05]");  // no colon
  EXPECT_EQ(es[46], "Tensión general [A13]: ");                // a final space
  EXPECT_EQ(en[139], "Tension transformer ratio [P06]:");
  // Entries the controller shares with the meter.
  EXPECT_EQ(en[89], "NO data communication");
  EXPECT_EQ(en[63], "Scan");
}

TEST(ControllerSettings, SpanishChosenAndExactlyTwoKeysWritten) {
  FormFixture fx;
  // Only these two keys are given; the rest start at their defaults.
  fx.WriteSettings("Language=1\nCom_port=5\n");
  auto form = fx.Make();
  EXPECT_TRUE(form->OPT_espanol->isChecked());
  EXPECT_EQ(form->LAB_p05->text(), "Coeficientes de los escalones [P05]");
  // Lists whose entries are interface texts take them in the chosen language.
  EXPECT_EQ(form->COM_a01->itemText(0), QString::fromUtf8("Trifásica"));
  EXPECT_EQ(form->COM_a05->itemText(1), "Deshabilitado");
  EXPECT_EQ(form->com_port, 5);
  // Choosing a language during the run says it applies at the next start.
  form->OPT_english->click();
  // One message box, and the language is not switched during the run.
  EXPECT_EQ(fx.dialogs.Messages().size(), 1u);
  form->close();
  const IniFile ini = fx.SettingsIni();
  EXPECT_EQ(ini.ReadString("Configuration", "Language", ""), "0");
  QFile f(fx.settings_path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  // The section runs to the end of the file, so a key in any later section would also be counted.
  const QByteArray section = text.mid(text.indexOf("[Configuration]"));
  EXPECT_EQ(section.count('='), 2) << section.toStdString();
  EXPECT_TRUE(section.contains("Com_port="));
}

TEST(ControllerDispatch, EchoesOfTheControllerAreDecodedOthersNot) {
  FormFixture fx;
  fx.WriteSettings();
  auto form = fx.Make();
  // The timer is stopped so its poll does not touch the exchange area between the checks.
  form->Timer1->stop();
  struct Case {
    uint8_t echo;
    ReplyUse use;
  };
  const Case cases[] = {{10, ReplyUse::Decoded},  {20, ReplyUse::Decoded},  {200, ReplyUse::Decoded},
                        {210, ReplyUse::Decoded}, {220, ReplyUse::Decoded}, {230, ReplyUse::Decoded},
                        {235, ReplyUse::Decoded}, {30, ReplyUse::Ignored},  {5, ReplyUse::Ignored}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.echo));
    // Only the echo byte differs between cases; the rest of the reply is the same.
    PutReply(form->exchange, {c.echo, 3, 0, 0});
    bool decoded = false;
    for (ReplyDecoder& d : form->reply_decoders)
      if (d.echo == c.echo) d.decode = [&] { decoded = true; };
    form->ShowReply();
    EXPECT_EQ(decoded, c.use == ReplyUse::Decoded);
    // Every reply, decoded or ignored, is taken: ShowReply clears the flag.
    EXPECT_EQ(form->exchange.reply_ok, 0);
  }
}

TEST(ControllerClear, BlanksItsTableAndLeavesTheStepDisplays) {
  FormFixture fx;
  fx.WriteSettings();
  auto form = fx.Make();
  // Stops the poll so nothing refills the window after the clear.
  form->Timer1->stop();
  // Fill what the clear must empty, and what it must leave.
  const std::vector<QLabel*> captions = {form->LAB_cosfides, form->LAB_qrichT, form->LAB_freq, form->LAB_thdIT,
                                         form->TXT_version, form->LAB_rappIT, form->LAB_Voffset};
  for (QLabel* l : captions) l->setText("x");
  for (QProgressBar* b : {form->BAR_current, form->BAR_temp}) b->setValue(50);
  form->Series1->append(1, 1);
  form->harmonic_bars_v->append(3.0);
  form->cos_phi_threshold_present = 1;
  form->cos_phi_alarm_present = 1;
  form->TXT_p01->setText("100");
  form->COM_a07->setEditText("115");
  form->COM_a03->setCurrentIndex(1);
  for (QCheckBox* c : form->CHK_abilA) c->setChecked(true);
  for (QCheckBox* c : form->CHK_discA) c->setChecked(true);
  form->LAB_Qstep[4]->setText("12.50");
  form->LAB_inserzionistep[4]->setText("77");
  form->TRK_cosfides->setValue(5);
  form->LST_Qstep->addTopLevelItem(new QTreeWidgetItem(QStringList{"1", "0.50", "0.50", "0.50"}));
  form->BEV_alarm->show();

  // Blanks the readings, charts, presence flags, alarm box and editors, and leaves the step
  // labels, the cos phi slider and the step table.
  form->ClearDeviceData();

  for (QLabel* l : captions) EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
  EXPECT_EQ(form->BAR_current->value(), 0);
  EXPECT_EQ(form->BAR_temp->value(), 0);
  EXPECT_TRUE(form->Series1->points().isEmpty());
  EXPECT_EQ(form->harmonic_bars_v->count(), 0);
  EXPECT_EQ(form->cos_phi_threshold_present, 0);
  EXPECT_EQ(form->cos_phi_alarm_present, 0);
  EXPECT_TRUE(form->BEV_alarm->isHidden());
  EXPECT_TRUE(form->TXT_p01->text().isEmpty());
  EXPECT_TRUE(form->COM_a07->currentText().isEmpty());
  EXPECT_EQ(form->COM_a03->currentIndex(), -1);
  for (int r = 0; r < ALARM_ROWS; ++r) {
    EXPECT_FALSE(form->CHK_abilA[r]->isChecked()) << r;
    EXPECT_FALSE(form->CHK_discA[r]->isChecked()) << r;
  }
  // Every one of the 83 editors is unmarked, the 18 boxes included (their unticking would mark them).
  ASSERT_EQ(form->ParameterEditors().size() + form->AlarmEditors().size(), 83u);
  for (QWidget* w : form->ParameterEditors()) EXPECT_FALSE(form->edit_marks.IsMarked(w)) << w->objectName().toStdString();
  for (QWidget* w : form->AlarmEditors()) EXPECT_FALSE(form->edit_marks.IsMarked(w)) << w->objectName().toStdString();
  // Left as they are.
  EXPECT_EQ(form->LAB_Qstep[4]->text(), "12.50");
  EXPECT_EQ(form->LAB_inserzionistep[4]->text(), "77");
  EXPECT_EQ(form->TRK_cosfides->value(), 5);
  EXPECT_EQ(form->LST_Qstep->topLevelItemCount(), 1);
}

// A failed exchange keeps what the user marked. A box is marked by its change of state, and an
// unmarked edit is blanked.
TEST(ControllerClear, FailedExchangeKeepsMarkedEditsAndBlanksTheRest) {
  FormFixture fx;
  fx.WriteSettings();
  auto form = fx.Make();
  form->Timer1->stop();
  form->TXT_p01->setText("100");
  form->edit_marks.Mark(form->TXT_p01);
  form->CHK_abilA[2]->setChecked(true);  // a change of state marks a box
  form->TXT_p02->setText("5");
  // `true` asks for the failed-exchange form of the clear.
  form->ClearShownData(true);
  EXPECT_EQ(form->TXT_p01->text(), "100");
  EXPECT_TRUE(form->edit_marks.IsMarked(form->TXT_p01));
  EXPECT_TRUE(form->CHK_abilA[2]->isChecked());
  EXPECT_TRUE(form->edit_marks.IsMarked(form->CHK_abilA[2]));
  EXPECT_TRUE(form->TXT_p02->text().isEmpty());
}

namespace {

class ControllerScan : public SimFormFixture {
 protected:
  // The simulated bus answers at addresses 3 and 7, so two device buttons show.
  ControllerScan() { addresses = {3, 7}; }
};

}  // namespace

TEST_F(ControllerScan, FindsTheControllersAndPollsWithItsTimeOut) {
  EXPECT_EQ(form->BOT_dev1->text(), "3");
  EXPECT_EQ(form->BOT_dev2->text(), "7");
  EXPECT_FALSE(form->BOT_dev2->isHidden());
  EXPECT_TRUE(form->BOT_dev3->isHidden());
  // The first address found becomes the selected device.
  EXPECT_EQ(form->TXT_numdevice->text(), "Device: 3");
  EXPECT_EQ(form->exchange.first_byte_timeout, 700);
  // Waits until the normal poll {10, 2} has reached address 3, which shows polling started there
  // after the scan.
  ASSERT_TRUE(PumpUntil([&] {
    for (const SimFrame& f : sim->Frames())
      if (f.address == 3 && f.payload == std::vector<uint8_t>{10, 2}) return true;
    return false;
  }));
  EXPECT_EQ(form->TXT_numdevice->text(), "Device: 3");
}

TEST(ControllerScanMarker, AMeterOnTheBusIsNotFound) {
  SimInstrument meter(2, {1}, std::make_shared<SimMeterModel>());
  FormFixture fx;
  ASSERT_TRUE(StartOnCom1(meter, fx.settings_path, QByteArray()));
  auto form = fx.Make({}, false);
  // A short probe time-out keeps the scan of the unanswered addresses quick; it must be set before
  // FormCreate runs the scan.
  form->bus_profile.probe_timeout = 80;
  form->FormCreate();
  // The meter answered the probe of address 1, in its own marker: no button.
  bool probed = false;
  // The meter answered the probe of address 1 in its own marker, so it is not taken for a
  // controller.
  for (const SimFrame& f : meter.Frames()) probed = probed || (f.address == 1 && f.payload == std::vector<uint8_t>{5, 2});
  EXPECT_TRUE(probed);
  for (QPushButton* b : form->device_buttons) EXPECT_TRUE(b->isHidden());
  // With nothing found, the selected address is left at 1.
  EXPECT_EQ(form->exchange.device_address, 1);
  // Closes the form first, then stops the meter and closes the port it was started on.
  form->close();
  meter.Stop();
  CloseComPort();
}
