// The Parameters and Alarms pages of the main window: edit marks on the real editors,
// the parameters reply, and what the pages look like.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "ReplyFrames.h"
#include "SimMeterParams.h"
#include "meter/FormFixture.h"
#include "meter/ParameterReply.h"
#include "meter/Parameters.h"

using namespace shared;
using namespace ampolux;

namespace {

// Sends only a press, never a release, and delivers it synchronously through sendEvent, so the
// editor has handled it by the next line. The tests pass Qt::Key_Shift, which types no text and
// leaves the content as it was. Their assertions still expect the editor to be marked, so a press
// alone is enough to mark it.
void Key(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
}

// PutFrame places the frame in form.exchange. ShowParameters reads it from there, and so does
// DecodeMeterParameters, which takes exchange.rx_buffer and exchange.rx_count.
void LoadReply(TFRM_multimeter& form, const std::vector<uint8_t>& frame) { PutFrame(form.exchange, frame); }

// Each test starts from freshly written settings and a fresh form. It also gets that form's
// parameter editors, in the order of the METER_EDITORS send table.
class ParameterPages : public ::testing::Test {
 protected:
  // The settings are written before Make builds the form, and the editors are taken only once the
  // form exists.
  void SetUp() override {
    fx.WriteSettings();
    form = fx.Make();
    editors = form->ParameterEditors();
  }
  // qobject_cast gives null when the editor at i is not of the asked type. Call Edit or Combo only
  // where the kind of the editor is known, as the item-valued branch does with Combo.
  QLineEdit* Edit(size_t i) const { return qobject_cast<QLineEdit*>(editors[i]); }
  QComboBox* Combo(size_t i) const { return qobject_cast<QComboBox*>(editors[i]); }

  // Members are destroyed in reverse order of declaration, so form, and with it the widgets that
  // editors points to, goes before fx.
  FormFixture fx;
  std::unique_ptr<TFRM_multimeter> form;
  // These are non-owning pointers into form's widgets and stay valid only as long as form lives.
  std::vector<QWidget*> editors;
};

TEST_F(ParameterPages, EveryEditorMarksOnAKeyAndClearingUnmarksAll) {
  // ASSERT rather than EXPECT, so the loop never indexes METER_EDITORS past its end when the two
  // counts differ.
  ASSERT_EQ(editors.size(), METER_EDITOR_COUNT);
  for (size_t i = 0; i < METER_EDITOR_COUNT; ++i) {
    // The send table and the window agree on which editor is which.
    EXPECT_EQ(editors[i]->objectName().toStdString(), METER_EDITORS[i].name);
    Key(editors[i], Qt::Key_Shift);
    EXPECT_TRUE(form->edit_marks.IsMarked(editors[i])) << METER_EDITORS[i].name;
  }
  // The text is set without a key press. Clearing must empty it even though no mark was made by
  // typing.
  form->TXT_p01->setText("100");
  // With no argument, every editor is emptied and every mark is dropped.
  form->ClearParameterPages();
  for (QWidget* w : editors) EXPECT_FALSE(form->edit_marks.IsMarked(w)) << w->objectName().toStdString();
  EXPECT_TRUE(form->TXT_p01->text().isEmpty());
}

// Passing true keeps the marked editors, with both their text and their mark. Unmarked editors are
// emptied, so TXT_p04, which was set but never marked, ends up empty.
TEST_F(ParameterPages, ClearingAfterAFailedPollKeepsUnsentEdits) {
  form->TXT_p03->setText("20");
  form->edit_marks.Mark(form->TXT_p03);
  form->TXT_p04->setText("4");
  form->ClearParameterPages(true);
  EXPECT_EQ(form->TXT_p03->text(), "20");
  EXPECT_TRUE(form->edit_marks.IsMarked(form->TXT_p03));
  EXPECT_TRUE(form->TXT_p04->text().isEmpty());
}

TEST_F(ParameterPages, ReplyFillsEveryUnmarkedEditor) {
  form->TXT_p02->setText("3.30");
  Key(form->TXT_p02, Qt::Key_Shift);
  form->COM_valall3->setEditText("55");
  // The key goes to the combo's inner line edit, but the mark is checked on the combo itself.
  Key(form->COM_valall3->lineEdit(), Qt::Key_Shift);
  // TypicalReply gives the worked values checked below. U32 at 5 is 250, shown as "250". The
  // threshold at 19 + 2 * 5 is 95, shown in hundredths as "0.95". Byte 60 is 0x05, so the first
  // unit shows "min" and the second "sec". The relay byte for row 4 is 4 % 5 = 4, which leaves
  // index -1. The bytes '0', '1', '5' show as "01.5".
  LoadReply(*form, TypicalReply().Frame());
  form->ShowParameters();

  EXPECT_EQ(form->TXT_p02->text(), "3.30");
  EXPECT_EQ(form->COM_valall3->currentText(), "55");
  EXPECT_TRUE(form->edit_marks.IsMarked(form->TXT_p02));
  EXPECT_TRUE(form->edit_marks.IsMarked(form->COM_valall3));
  EXPECT_EQ(form->TXT_p01->text(), "250");
  EXPECT_EQ(form->COM_a01->currentText(), "Single-phase");
  EXPECT_EQ(form->COM_a02->currentText(), "400");
  EXPECT_EQ(form->COM_a05->currentText(), "17");
  EXPECT_EQ(form->COM_a06->currentText(), "°F");
  EXPECT_EQ(form->COM_valall0->currentText(), "0");
  EXPECT_EQ(form->COM_valall5->currentText(), "0.95");
  // The check confirms that "0.95" was picked as a list item, not merely typed into the edit text.
  EXPECT_EQ(form->COM_valall5->currentIndex(), form->COM_valall5->findText("0.95"));
  EXPECT_EQ(form->TXT_valall2->text(), "1000");
  EXPECT_EQ(form->COM_secminA0->currentText(), "min");
  EXPECT_EQ(form->COM_secminA1->currentText(), "sec");
  EXPECT_EQ(form->COM_rele4->currentIndex(), -1);
  EXPECT_EQ(form->TXT_version->text(), "01.5");
  EXPECT_EQ(form->TXT_checksum->text(), "0A3F");
  // Exactly the two editors marked above stay marked. The reply cleared no mark, and it set none
  // either.
  for (size_t i = 0; i < METER_EDITOR_COUNT; ++i)
    EXPECT_EQ(form->edit_marks.IsMarked(editors[i]), editors[i] == form->TXT_p02 || editors[i] == form->COM_valall3)
        << METER_EDITORS[i].name;

  // Byte 18 is 0x01 here. The list shows °F, and temperature_celsius reads 0.
  EXPECT_EQ(form->temperature_celsius, 0);

  // A marked unit list keeps the shown temperature unit as it is.
  form->temperature_celsius = 1;
  // Key_Down on the unit list marks it. ShowParameters then leaves both the list and
  // temperature_celsius as they are.
  Key(form->COM_a06, Qt::Key_Down);
  form->ShowParameters();
  EXPECT_EQ(form->temperature_celsius, 1);

  // A write echo left in the area is no parameters reply.
  LoadReply(*form, BuildReplyFrame(2, {20, 1, 0, 0}));
  form->ShowParameters();
  EXPECT_EQ(form->TXT_p01->text(), "250");
}

// Every editor's write request lands, in the simulated meter, where the decoder reads it
// back into the same editor: the send table, the meter and the decoder agree.
TEST_F(ParameterPages, EveryWriteReadsBackThroughTheSimulatedMeter) {
  auto T = [](const char* t) { return EditorValue::WithText(t); };
  auto I = [](int i) { return EditorValue::WithItem(i); };
  const std::vector<EditorValue> values = {
      T("1234"), T("0.57"), T("60"), T("8"), I(1), T("230"), I(1), I(0), I(1), I(1), I(41), I(1),
      T("441"), T("91"), T("900"), T("71"), T("21"), T("0.93"), T("3"),
      T("2"), T("3"), T("4"), T("5"), T("6"), T("7"), T("8"),
      I(1), I(0), I(1), I(0), I(1), I(1), I(0),
      I(3), I(2), I(1), I(0), I(3), I(2), I(1)};
  ASSERT_EQ(values.size(), METER_EDITOR_COUNT);
  SimMeterParams meter;
  for (size_t i = 0; i < METER_EDITOR_COUNT; ++i) {
    // Each editor's value is sent as its own field request and applied to the simulated meter. The
    // meter keeps it for ReadReply, and byte 3 of every echo is expected to be zero.
    ApplyEditorValue(editors[i], values[i]);
    const auto request = BuildFieldRequest(METER_EDITORS[i].field, editors[i]);
    ASSERT_TRUE(request) << METER_EDITORS[i].name;
    const auto echo = meter.Answer(1, *request);
    ASSERT_TRUE(echo);
    EXPECT_EQ((*echo)[3], 0) << METER_EDITORS[i].name;
  }
  // The pages are emptied first, so whatever they show afterwards can only have come from the
  // meter's reply.
  form->ClearParameterPages();
  LoadReply(*form, BuildReplyFrame(2, meter.ReadReply()));
  form->ShowParameters();
  // The decoder is run on the same buffer on its own. This checks both the decoded values and what
  // the window shows from them.
  const auto p = DecodeMeterParameters(form->exchange.rx_buffer, form->exchange.rx_count);
  ASSERT_TRUE(p);
  for (size_t i = 0; i < METER_EDITOR_COUNT; ++i) {
    EXPECT_EQ(p->editors[i], values[i]) << METER_EDITORS[i].name;
    // Text values are compared as shown text, and list values are compared by current index.
    if (values[i].kind == EditorValue::Kind::Text)
      EXPECT_EQ(EditorText(editors[i]).toStdString(), values[i].text) << METER_EDITORS[i].name;
    else
      EXPECT_EQ(Combo(i)->currentIndex(), values[i].item) << METER_EDITORS[i].name;
  }
}

// Every field of the reply holds a value of its own (neighbours always differ), so an
// editor fed from another field's bytes shows the wrong text in its row.
TEST_F(ParameterPages, EveryReplyFieldShowsInItsOwnEditor) {
  // Every byte starts at zero except 20 at byte 3 and 3 at byte 4. Each setter writes at a frame
  // position. U32(5, -123456) shows as "-123456", so the field is signed. U32(76, -98765) shows as
  // "-987.65", in hundredths. Byte 60 is 0x52, binary 1010010. Read from bit 0 upward, that gives
  // sec, min, sec, sec, min, sec, min for the seven units.
  ReplyFixture reply;
  reply.U32(5, static_cast<uint32_t>(-123456)).U8(9, 1).U16(10, 415).U8(12, 2).U8(13, 1).U8(14, 7).U8(15, 2)
      .U8(16, 99).U8(18, 0x03)
      .U16(19, 440).U16(21, 85).U16(23, 65534).U16(25, 70).U16(27, 150).U16(29, 92).U16(31, 7)
      .U16(39, 15).U16(41, 30).U16(43, 45).U16(45, 60).U16(47, 75).U16(49, 90).U16(51, 999)
      .U8(60, 0x52)
      .U8(61, 3).U8(62, 0).U8(63, 2).U8(64, 1).U8(65, 200).U8(66, 0).U8(67, 2)
      .U8(71, '0').U8(72, '2').U8(73, '7').U16(74, 0xB4E1)
      .U32(76, static_cast<uint32_t>(-98765)).U16(80, 65535).U16(82, 321);
  LoadReply(*form, reply.Frame());
  form->ShowParameters();

  struct Row {
    const char* editor;
    const char* shown;
  };
  const Row rows[] = {
      {"TXT_p01", "-123456"},
      {"TXT_p02", "-987.65"},
      {"TXT_p03", "65535"},
      {"TXT_p04", "321"},
      {"COM_a01", "Single-phase"},
      {"COM_a02", "415"},
      {"COM_a03A", "Inverse"},
      {"COM_a03B", "Direct"},
      {"COM_a03C", ""},  // 7 is neither: the list stays as it was
      {"COM_a04", "60 Hz"},
      {"COM_a05", "99"},
      {"COM_a06", "°F"},
      {"COM_valall0", "440"},
      {"COM_valall1", "85"},
      {"TXT_valall2", "65534"},
      {"COM_valall3", "70"},
      {"COM_valall4", "150"},
      {"COM_valall5", "0.92"},
      {"COM_valall6", "7"},
      {"COM_delayA0", "15"},
      {"COM_delayA1", "30"},
      {"COM_delayA2", "45"},
      {"COM_delayA3", "60"},
      {"COM_delayA4", "75"},
      {"COM_delayA5", "90"},
      {"COM_delayA6", "999"},
      {"COM_secminA0", "sec"},
      {"COM_secminA1", "min"},
      {"COM_secminA2", "sec"},
      {"COM_secminA3", "sec"},
      {"COM_secminA4", "min"},
      {"COM_secminA5", "sec"},
      {"COM_secminA6", "min"},
      {"COM_rele0", "3"},
      {"COM_rele1", "0"},
      {"COM_rele2", "2"},
      {"COM_rele3", "1"},
      {"COM_rele4", ""},  // 200 names no relay
      {"COM_rele5", "0"},
      {"COM_rele6", "2"},
      {"TXT_version", "02.7"},
      {"TXT_checksum", "B4E1"},
  };
  // SCOPED_TRACE tags every failure inside the loop with the editor's object name, and findChild
  // looks the editor up by that same name.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.editor);
    QWidget* w = form->findChild<QWidget*>(r.editor);
    ASSERT_TRUE(w);
    EXPECT_EQ(EditorText(w), QString::fromUtf8(r.shown));
  }
  // Byte 18 is 0x03 and the list shows °F. temperature_celsius still reads 0.
  EXPECT_EQ(form->temperature_celsius, 0);
}

// True when some pixel of the picture has the mark's purple hue.
bool ShowsMarkColour(const QImage& image) {
  // The image is converted to RGB32 so that every pixel is read in one format. A pixel counts when
  // red and blue each exceed green by more than 60 and differ from each other by less than 30. For
  // example, (160, 40, 170) counts. (200, 40, 100) does not, because red and blue differ by 100.
  const QImage img = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.red() - c.green() > 60 && c.blue() - c.green() > 60 && std::abs(c.red() - c.blue()) < 30) return true;
    }
  return false;
}

// The mark must be visible on each kind of editor as the style draws it. With
// SCREENSHOT_DIR set, the two pages are also saved as pictures.
TEST_F(ParameterPages, MarkIsVisibleOnEveryKindOfEditor) {
  // The reply carries a fresh SimMeterParams' own values, so the pages are filled before any
  // picture is taken.
  LoadReply(*form, BuildReplyFrame(2, SimMeterParams().ReadReply()));
  form->ShowParameters();
  // The form is shown at a fixed size, so grab() renders each editor as the style lays it out on
  // screen.
  form->resize(1000, 720);
  form->show();
  QWidget* kinds[] = {form->TXT_p02, form->COM_a04, form->COM_a02, form->COM_valall0, form->COM_secminA3};
  // Before any key press, none of the editors shows the mark's hue.
  for (QWidget* w : kinds) EXPECT_FALSE(ShowsMarkColour(w->grab().toImage())) << w->objectName().toStdString();
  form->TXT_p02->setText("1.50");
  form->COM_a02->setEditText("415");
  form->COM_valall0->setEditText("450");
  for (QWidget* w : kinds) {
    // The Shift press marks each editor without changing its text.
    Key(w, Qt::Key_Shift);
    EXPECT_TRUE(ShowsMarkColour(w->grab().toImage())) << w->objectName().toStdString();
  }
  const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    // mkpath creates the directory and any missing parents. Each page is made current before the
    // window is grabbed.
    QDir().mkpath(dir);
    form->PGT_tab->setCurrentIndex(PAGE_PARAMETERS);
    EXPECT_TRUE(form->grab().save(dir + "/parameters.png"));
    form->PGT_tab->setCurrentIndex(PAGE_ALARMS);
    EXPECT_TRUE(form->grab().save(dir + "/alarms.png"));
  }
}

}  // namespace
