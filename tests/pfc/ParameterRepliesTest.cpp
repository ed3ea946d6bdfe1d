// The parameters reply: the decoded plan, and the pages it fills.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "ReplyFrames.h"
#include "pfc/ControllerPages.h"
#include "pfc/ControllerParameters.h"

using namespace shared;

namespace capriven {
namespace {

EditorValue T(const char* text) { return EditorValue::WithText(text); }
EditorValue I(int item) { return EditorValue::WithItem(item); }

// Decodes a built reply the way the form does. A failed decode is reported as a test failure and
// yields a default-constructed plan, so the caller can still index its editors.
ControllerParameters Decode(const ControllerReply& reply) {
  const auto frame = reply.Frame();
  const auto p = DecodeControllerParameters(frame.data(), frame.size());
  EXPECT_TRUE(p);
  return p.value_or(ControllerParameters{});
}

// Every field at its own position, each with a value no other field has; the step codes
// and the step powers both, so that byte 12 alone makes it a coefficient or a kvar reply.
ControllerReply FullReply(bool kvar) {
  // Bytes not set here keep the builder's defaults. Each setter returns the reply, so the calls
  // chain.
  ControllerReply r;
  r.U16(5, 517).U16(7, 237).U16(9, 412).U8(11, 45).U16(109, 307).Steps(12);
  // Codes and powers are both filled for all twelve steps. The coefficient reply shows the codes,
  // and the kvar reply shows the powers divided by 100, so 1250 shows "1.25". Code 255 and power
  // -5 show "---", while 255 or -1 on step 12 shows "FAN" in either mode.
  const uint8_t codes[12] = {3, 5, 7, 9, 11, 255, 15, 16, 14, 12, 10, 255};
  const int32_t powers[12] = {1250, 2500, -5, 5000, 6250, 7500, 10010, 12500, 15000, 20000, 25000, -1};
  // Step types sit at bytes 256 to 267. The expected table shows 1, 2 and 3 as L1, L2 and L3, and
  // both 0 and 7 as "3 Ph".
  const uint8_t types[12] = {1, 2, 3, 0, 3, 2, 1, 7, 2, 1, 3, 2};
  for (size_t k = 1; k <= 12; ++k) r.Code(k, codes[k - 1]).Power(k, powers[k - 1]).U8(256 + k - 1, types[k - 1]);
  if (kvar) r.Kvar();
  // Byte 54 reaches A07 and byte 53 reaches A08; byte 53 is also the delay of alarm row 7.
  r.U16(31, 47).U8(24, 1).U8(25, 2).U8(26, 1).U8(27, 23).U8(55, 0x45).U8(54, 127).U8(53, 18);
  // Bytes 108 and 111 only show in the kvar reply, as A15 and A18 (111 at 93 shows "0.93"). The
  // coefficient reply hides A15, A16 and A18. Byte 112 at 85 shows A19 as "0.85".
  r.U8(46, 0x10).U8(117, 0).U8(47, 88).U8(56, 31).U8(57, 52).U16(58, 380).U8(108, 7).U8(111, 93).U8(112, 85);
  // The three version characters join as "41.7", and the word at 51 shows in hexadecimal as
  // "5AC3".
  r.U8(48, '4').U8(49, '1').U8(50, '7').U16(51, 0x5AC3);
  const uint8_t delays[7] = {11, 22, 33, 44, 55, 66, 77};
  // Bytes 36 to 42 are the delays of alarm rows 0 to 6; row 7 takes byte 53 and row 8 takes byte
  // 113.
  for (size_t row = 0; row < 7; ++row) r.U8(36 + row, delays[row]);
  // These bytes hold the enabled and disconnect boxes bit by bit, as the CHK rows of the expected
  // table show.
  r.U8(43, 0xB5).U8(45, 0x4A).U8(44, 0x93);
  // Byte 113 is nonzero, so the form reports the power-factor alarm as present, and the same byte
  // shows as row 8's delay.
  r.U8(113, 61).U8(114, 0x02).U8(116, 0x02).U8(115, 0x01);
  return r;
}

// Both shapes of the reply shown by the window: every editor's text, "-" where the reply
// leaves an editor alone.
TEST(ControllerParameters, EveryFieldOfBothRepliesReachesItsEditor) {
  // Each row names an editor and its expected text for the coefficient reply and for the kvar
  // reply. A "-" means the editor must be hidden in that reply.
  struct Row {
    const char* editor;
    const char* coefficients;
    const char* kvar;
  };
  const Row rows[] = {
      {"TXT_p01", "517", "517"},           {"TXT_p02", "2.37", "2.37"},
      {"TXT_p03", "412", "412"},           {"TXT_p04", "45", "45"},
      {"COM_p05_1", "3", "1.25"},          {"COM_p05_2", "5", "2.50"},
      {"COM_p05_3", "7", "---"},           {"COM_p05_4", "9", "5.00"},
      {"COM_p05_5", "11", "6.25"},         {"COM_p05_6", "---", "7.50"},
      {"COM_p05_7", "15", "10.01"},        {"COM_p05_8", "16", "12.50"},
      {"COM_p05_9", "14", "15.00"},        {"COM_p05_10", "12", "20.00"},
      {"COM_p05_11", "10", "25.00"},       {"COM_p05_12", "FAN", "FAN"},
      {"COM_p05t_1", "L1", "L1"},          {"COM_p05t_2", "L2", "L2"},
      {"COM_p05t_3", "L3", "L3"},          {"COM_p05t_4", "3 Ph", "3 Ph"},
      {"COM_p05t_5", "L3", "L3"},          {"COM_p05t_6", "L2", "L2"},
      {"COM_p05t_7", "L1", "L1"},          {"COM_p05t_8", "3 Ph", "3 Ph"},
      {"COM_p05t_9", "L2", "L2"},          {"COM_p05t_10", "L1", "L1"},
      {"COM_p05t_11", "L3", "L3"},         {"COM_p05t_12", "L2", "L2"},
      {"TXT_sens", "47", "47"},            {"COM_a01", "Single-phase", "Single-phase"},
      {"COM_a02", "Inverse", "Inverse"},   {"COM_a03", "50 Hz", "50 Hz"},
      {"COM_a04", "23", "23"},             {"COM_a05", "Enabled", "Enabled"},
      {"COM_a06", "°F", "°F"},             {"COM_a07", "127", "127"},
      {"COM_a08", "18", "18"},             {"COM_a09", "6", "6"},
      {"COM_a10", "88", "88"},             {"COM_a11", "31", "31"},
      {"COM_a12", "52", "52"},             {"COM_a13", "380", "380"},
      {"COM_a14", "1  (NC)", "1  (NC)"},   {"COM_a15", "-", "7"},
      {"COM_a16", "-", "1"},               {"COM_a18", "-", "0.93"},
      {"COM_a19", "0.85", "0.85"},         {"TXT_version", "41.7", "41.7"},
      {"TXT_checksum", "5AC3", "5AC3"},    {"LAB_p05", "Steps coefficients [P05]:", "Steps Kvar [P05]:"},
      {"CHK_abilA0", "1", "1"},            {"CHK_abilA1", "0", "0"},
      {"CHK_abilA2", "1", "1"},            {"CHK_abilA3", "0", "0"},
      {"CHK_abilA4", "1", "1"},            {"CHK_abilA5", "1", "1"},
      {"CHK_abilA6", "0", "0"},            {"CHK_abilA7", "1", "1"},
      {"CHK_abilA8", "1", "1"},            {"COM_delayA0", "11", "11"},
      {"COM_delayA1", "22", "22"},         {"COM_delayA2", "33", "33"},
      {"COM_delayA3", "44", "44"},         {"COM_delayA4", "55", "55"},
      {"COM_delayA5", "66", "66"},         {"COM_delayA6", "77", "77"},
      {"COM_delayA7", "18", "18"},         {"COM_delayA8", "61", "61"},
      {"COM_secminA0", "sec", "sec"},      {"COM_secminA1", "min", "min"},
      {"COM_secminA2", "sec", "sec"},      {"COM_secminA3", "min", "min"},
      {"COM_secminA4", "sec", "sec"},      {"COM_secminA5", "sec", "sec"},
      {"COM_secminA6", "min", "min"},      {"COM_secminA7", "sec", "sec"},
      {"COM_secminA8", "min", "min"},      {"CHK_discA0", "1", "1"},
      {"CHK_discA1", "1", "1"},            {"CHK_discA2", "0", "0"},
      {"CHK_discA3", "0", "0"},            {"CHK_discA4", "1", "1"},
      {"CHK_discA5", "0", "0"},            {"CHK_discA6", "0", "0"},
      {"CHK_discA7", "1", "1"},            {"CHK_discA8", "0", "0"},
  };
  // Each pass builds fresh pages, so nothing shown for the first reply carries into the second.
  for (const bool kvar : {false, true}) {
    SCOPED_TRACE(kvar ? "kvar reply" : "coefficient reply");
    ControllerPages pages;
    TFRM_powfactcont& form = *pages.form;
    // The frame is put where the form reads replies. ShowParameters then decodes it and fills both
    // the editors and the form's shape fields checked below.
    PutFrame(form.exchange, FullReply(kvar).Frame());
    form.ShowParameters();
    EXPECT_EQ(form.step_count, 12);
    EXPECT_EQ(form.kvar_mode, kvar ? 1 : 0);
    EXPECT_EQ(form.cos_phi_threshold_present, 1);
    EXPECT_EQ(form.cos_phi_alarm_present, 1);
    for (const Row& row : rows) {
      SCOPED_TRACE(row.editor);
      const char* expected = kvar ? row.kvar : row.coefficients;
      const QWidget* w = form.findChild<QWidget*>(QString::fromLatin1(row.editor));
      ASSERT_TRUE(w);
      // Filling an editor from a reply must not mark it as edited.
      EXPECT_FALSE(form.edit_marks.IsMarked(w));
      if (std::strcmp(expected, "-") == 0) {
        EXPECT_TRUE(w->isHidden());
        continue;
      }
      // Check boxes compare as "1" or "0"; every other editor compares by its shown text.
      const auto* box = qobject_cast<const QCheckBox*>(w);
      EXPECT_EQ(box ? (box->isChecked() ? "1" : "0") : EditorText(w).toStdString(), expected);
    }
  }
}

TEST(ControllerParameters, SmallFieldsAndTheirSpecialValues) {
  // Each case sets only the bytes under test and checks one editor of the decoded plan.
  struct Case {
    const char* name;
    ControllerReply reply;
    size_t editor;
    EditorValue value;
  };
  // P04 at 255 falls back to the 16-bit word at 109. A18 keeps two decimals (95 shows "0.95"),
  // except that 0 shows "0". A19 drops trailing zeros: 50 shows "0.5" and 100 shows "1". An A02
  // byte of 3 leaves that editor as it is.
  const Case cases[] = {
      {"P04 255 takes the word at 109", ControllerReply().U8(11, 255).U16(109, 300), CE_P04, T("300")},
      {"relay 0x10 without the alarm", ControllerReply().U8(113, 0).U8(46, 0x10).U8(117, 2), CE_A09, I(6)},
      {"relay 0x0200 with the alarm", ControllerReply().U8(46, 0).U8(117, 2), CE_A09, T("9")},
      {"relay code 3 is unknown", ControllerReply().U8(46, 3).U8(117, 0), CE_A09, T("---")},
      {"A18 100", ControllerReply().U8(111, 100), CE_A18, T("1.00")},
      {"A18 95", ControllerReply().U8(111, 95), CE_A18, T("0.95")},
      {"A18 0", ControllerReply().U8(111, 0), CE_A18, T("0")},
      {"A19 50", ControllerReply().U8(112, 50), CE_A19, T("0.5")},
      {"A19 100", ControllerReply().U8(112, 100), CE_A19, T("1")},
      {"A02 3 keeps the list", ControllerReply().U8(25, 3), CE_A02, EditorValue::KeepAsIs()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.reply).editors[c.editor], c.value);
  }
}

// An empty reply is exactly the minimum length and decodes. One byte fewer, or the short echo
// frame, yields no plan.
TEST(ControllerParameters, ShortReplyIsNotDecoded) {
  const auto frame = ControllerReply().Frame();
  ASSERT_EQ(frame.size(), CONTROLLER_PARAMETERS_MIN_COUNT);
  EXPECT_TRUE(DecodeControllerParameters(frame.data(), frame.size()));
  EXPECT_FALSE(DecodeControllerParameters(frame.data(), frame.size() - 1));
  const auto echo = BuildReplyFrame(1, {20, 1, 4, 0});
  EXPECT_FALSE(DecodeControllerParameters(echo.data(), echo.size()));
}

// The fixture is itself the pages, so widgets, marks, editors and the step accessors come from
// ControllerPages.
class ParameterPages : public ::testing::Test, public ControllerPages {
 protected:
  void Show(const ControllerReply& reply) {
    // The label lookup returns "text N", so a label's text names the entry it was given: 33 for
    // coefficients and 135 for kvar.
    ShowParameterPages(Decode(reply), widgets, marks, [](int entry) { return QString("text %1").arg(entry); });
  }
  // Collects every item of a step's combo box, in order.
  QStringList Items(size_t step) const {
    QStringList l;
    for (int i = 0; i < Step(step)->count(); ++i) l << Step(step)->itemText(i);
    return l;
  }
};

TEST_F(ParameterPages, CoefficientStepsFollowTheStepCountAndTheFan) {
  // Six steps, the last a fan; an unfitted code 255 on step 2.
  Show(ControllerReply().Steps(6).Code(2, 255).Code(6, 255));
  // Every step list holds 17 items. The step numbered like the step count gets an 18th item,
  // "FAN", at index 17. Steps past the count are disabled, with their type hidden and their text
  // empty.
  EXPECT_EQ(widgets.LAB_p05->text(), "text 33");
  for (size_t k = 1; k <= 12; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Step(k)->isEnabled(), k <= 6);
    EXPECT_EQ(StepType(k)->isHidden(), k > 6);
    if (k > 6) {
      EXPECT_EQ(Step(k)->currentText(), "");
    }
    EXPECT_EQ(Items(k).size(), k == 6 ? 18 : 17);
  }
  EXPECT_EQ(Step(2)->currentText(), "---");
  EXPECT_EQ(Step(6)->currentText(), "FAN");
  EXPECT_EQ(Step(6)->currentIndex(), 17);
  EXPECT_EQ(Items(6).last(), "FAN");

  // Eight steps: the fan entry moves to step 8. Five: no list offers it, a 255 still shows.
  Show(ControllerReply().Steps(8));
  EXPECT_EQ(Items(6).size(), 17);
  EXPECT_EQ(Items(8).last(), "FAN");
  Show(ControllerReply().Steps(5).Code(5, 255));
  EXPECT_EQ(Step(5)->currentText(), "FAN");
  for (size_t k = 1; k <= 12; ++k) EXPECT_EQ(Items(k).size(), 17) << k;
}

TEST_F(ParameterPages, KvarStepsThenCoefficientsAgain) {
  // Step 3 is marked before the reply, so the reply must leave both its list and its text alone.
  marks.Mark(Step(3));
  Step(3)->setEditText("9");
  // In kvar mode an unmarked step's list is emptied, and the last step's list holds only "FAN".
  // Power -1 gives "FAN" on step 8 but "---" on step 2. Byte 108 at 4 fills A15 with "4".
  Show(ControllerReply().Kvar().Steps(8).Power(1, 12500).Power(2, -1).Power(8, -1).U8(108, 4));
  EXPECT_EQ(widgets.LAB_p05->text(), "text 135");
  EXPECT_EQ(Step(1)->currentText(), "12.50");
  EXPECT_EQ(Step(2)->currentText(), "---");  // a fan only on the last step
  EXPECT_EQ(Step(8)->currentText(), "FAN");
  EXPECT_EQ(Items(1), QStringList{});
  EXPECT_EQ(Items(8), QStringList{"FAN"});
  EXPECT_EQ(Items(3).size(), 17);  // marked: list and text kept
  EXPECT_EQ(Step(3)->currentText(), "9");
  for (size_t e : {CE_A15, CE_A16, CE_A18}) EXPECT_FALSE(editors[e]->isHidden()) << e;
  EXPECT_FALSE(widgets.LAB_a15->isHidden());
  EXPECT_EQ(Text(CE_A15), "4");

  // Marking A15 does not keep it once the coefficient reply hides it.
  marks.Mark(editors[CE_A15]);
  Show(ControllerReply().Steps(8));
  // The coefficient lists come back; the text of each step is the reply's.
  for (size_t k = 1; k <= 12; ++k) EXPECT_EQ(Items(k).size(), k == 8 ? 18 : 17) << k;
  // The default code of step 1 selects index 1 again, shown as "1".
  EXPECT_EQ(Step(1)->currentText(), "1");
  EXPECT_EQ(Step(1)->currentIndex(), 1);
  EXPECT_EQ(widgets.LAB_p05->text(), "text 33");
  // Hidden settings lose their marks, so they are not sent.
  for (size_t e : {CE_A15, CE_A16, CE_A18}) {
    EXPECT_TRUE(editors[e]->isHidden()) << e;
    EXPECT_FALSE(marks.IsMarked(editors[e])) << e;
  }
  EXPECT_TRUE(widgets.LAB_a18->isHidden());
}

TEST_F(ParameterPages, WithoutPowerFactorAlarmItsSettingsAreEmptyAndOff) {
  // The default reply carries the power-factor alarm, so A19 shows "0.9" and row 8 is checked with
  // a delay of "60".
  Show(ControllerReply());
  EXPECT_TRUE(editors[CE_A19]->isEnabled());
  EXPECT_EQ(Text(CE_A19), "0.9");
  EXPECT_TRUE(Check(CE_ENABLED0 + 8)->isChecked());
  EXPECT_EQ(Text(CE_DELAY0 + 8), "60");
  // Marks do not keep them.
  marks.Mark(editors[CE_A19]);
  marks.Mark(editors[CE_DELAY0 + 8]);
  Combo(CE_UNIT0 + 8)->setCurrentIndex(1);
  // Byte 113 at zero drops the alarm. A19, its label and row 8's editors are disabled and emptied,
  // and their marks are cleared, but the unit combo keeps the index set above.
  Show(ControllerReply().U8(113, 0));
  EXPECT_FALSE(editors[CE_A19]->isEnabled());
  EXPECT_FALSE(widgets.LAB_a19->isEnabled());
  EXPECT_EQ(Text(CE_A19), "");
  for (size_t e : {CE_ENABLED0 + 8, CE_DELAY0 + 8, CE_UNIT0 + 8, CE_DISCONNECT0 + 8})
    EXPECT_FALSE(editors[e]->isEnabled()) << e;
  EXPECT_FALSE(widgets.LAB_allcosfimin->isEnabled());
  EXPECT_FALSE(Check(CE_ENABLED0 + 8)->isChecked());
  EXPECT_EQ(Text(CE_DELAY0 + 8), "");
  EXPECT_EQ(Combo(CE_UNIT0 + 8)->currentIndex(), 1);  // its choice is left
  EXPECT_FALSE(marks.IsMarked(editors[CE_ENABLED0 + 8]));
}

TEST_F(ParameterPages, MarkedEditorsAreKeptAndNoBoxIsLeftMarked) {
  // P01 and row 1's disconnect box are edited and marked before the reply, and both must keep
  // their values and marks.
  Edit(CE_P01)->setText("7");
  marks.Mark(editors[CE_P01]);
  Check(CE_DISCONNECT0 + 1)->setChecked(true);
  marks.Mark(editors[CE_DISCONNECT0 + 1]);
  Show(ControllerReply());
  EXPECT_EQ(Text(CE_P01), "7");
  EXPECT_TRUE(marks.IsMarked(editors[CE_P01]));
  EXPECT_TRUE(Check(CE_DISCONNECT0 + 1)->isChecked());
  // Unmarked editors take the default reply's values, such as P03 "400" and version "12.3". Only
  // the box that was marked stays marked.
  EXPECT_EQ(Text(CE_P03), "400");
  for (size_t r = 0; r < CONTROLLER_ALARM_ROWS; ++r) {
    SCOPED_TRACE(r);
    EXPECT_TRUE(Check(CE_ENABLED0 + r)->isChecked());
    EXPECT_FALSE(marks.IsMarked(editors[CE_ENABLED0 + r]));
    EXPECT_EQ(Check(CE_DISCONNECT0 + r)->isChecked(), r == 0 || r == 1 || r == 3 || r == 6 || r == 7);
    EXPECT_EQ(marks.IsMarked(editors[CE_DISCONNECT0 + r]), r == 1);
  }
  EXPECT_EQ(widgets.TXT_version->text(), "12.3");
}

}  // namespace
}  // namespace capriven
