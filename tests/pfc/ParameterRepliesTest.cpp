// The parameters reply: the decoded plan, and the pages it fills.
#include <gtest/gtest.h>

#include "ControllerPages.h"
#include "ControllerParameters.h"

namespace capriven {
namespace {

EditorValue T(const char* text) { return EditorValue::WithText(text); }
EditorValue I(int item) { return EditorValue::WithItem(item); }
EditorValue C(bool checked) { return EditorValue::WithCheck(checked); }

ControllerParameters Decode(const ControllerReply& reply) {
  const auto frame = reply.Frame();
  const auto p = DecodeControllerParameters(frame.data(), frame.size());
  EXPECT_TRUE(p);
  return p.value_or(ControllerParameters{});
}

// Every field at its own position, each with a value no other field has.
ControllerReply DistinctReply() {
  ControllerReply r;
  r.U16(5, 501).U16(7, 57).U16(9, 402).U8(11, 240).Steps(6);
  for (size_t k = 1; k <= 12; ++k) r.Code(k, static_cast<uint8_t>(k + 1)).U8(256 + k - 1, static_cast<uint8_t>(k % 5));
  r.U16(31, 33).U8(24, 1).U8(25, 2).U8(26, 2).U8(27, 17).U8(55, 0x47).U8(54, 121).U8(53, 9).U8(46, 0x10).U8(117, 0);
  r.U8(47, 111).U8(56, 31).U8(57, 52).U16(58, 380).U8(108, 7).U8(111, 90).U8(112, 53);
  for (size_t row = 0; row < 7; ++row) r.U8(36 + row, static_cast<uint8_t>(20 + row));
  r.U8(43, 0xA5).U8(44, 0x3C).U8(45, 0x81).U8(113, 61).U8(114, 0x02).U8(115, 0x00).U8(116, 0x02);
  r.U8(48, '2').U8(49, '0').U8(50, '7').U16(51, 0xBEEF);
  return r;
}

TEST(ControllerParameters, DecodesEverySettingAndAlarmRow) {
  const ControllerParameters p = Decode(DistinctReply());
  EXPECT_EQ(p.step_count, 6);
  EXPECT_FALSE(p.kvar_mode);
  EXPECT_TRUE(p.cos_phi_threshold_present);
  EXPECT_TRUE(p.cos_phi_alarm_present);
  const auto& e = p.editors;
  EXPECT_EQ(e[CE_P01], T("501"));
  EXPECT_EQ(e[CE_P02], T("0.57"));
  EXPECT_EQ(e[CE_P03], T("402"));
  EXPECT_EQ(e[CE_P04], T("240"));
  const char* types[5] = {"3 Ph", "L1", "L2", "L3", "3 Ph"};
  for (size_t k = 1; k <= 6; ++k) {
    EXPECT_EQ(e[CE_P05_1 + k - 1], T(std::to_string(k + 1).c_str())) << k;
    EXPECT_EQ(e[CE_P05T_1 + k - 1], T(types[k % 5])) << k;
  }
  EXPECT_EQ(e[CE_SENS], T("33"));
  EXPECT_EQ(e[CE_A01], I(1));
  EXPECT_EQ(e[CE_A02], I(1));
  EXPECT_EQ(e[CE_A03], I(1));
  EXPECT_EQ(e[CE_A04], T("17"));
  EXPECT_EQ(e[CE_A05], I(1));  // byte 55 = 0x47: bits 0, 1, 2 and 6
  EXPECT_EQ(e[CE_A06], I(1));
  EXPECT_EQ(e[CE_A07], T("121"));
  EXPECT_EQ(e[CE_A08], T("9"));
  EXPECT_EQ(e[CE_A09], I(6));  // relay code 0x10
  EXPECT_EQ(e[CE_A10], T("111"));
  EXPECT_EQ(e[CE_A11], T("31"));
  EXPECT_EQ(e[CE_A12], T("52"));
  EXPECT_EQ(e[CE_A13], T("380"));
  EXPECT_EQ(e[CE_A14], I(1));
  EXPECT_EQ(e[CE_A15], T("7"));
  EXPECT_EQ(e[CE_A16], T("1"));
  EXPECT_EQ(e[CE_A18], T("0.90"));
  EXPECT_EQ(e[CE_A19], T("0.53"));
  for (size_t r = 0; r < 8; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(e[CE_ENABLED0 + r], C((0xA5 >> r) & 1));
    EXPECT_EQ(e[CE_DELAY0 + r], T(std::to_string(r == 7 ? 9 : 20 + r).c_str()));
    EXPECT_EQ(e[CE_UNIT0 + r], I((0x81 >> r) & 1));
    EXPECT_EQ(e[CE_DISCONNECT0 + r], C((0x3C >> r) & 1));
  }
  EXPECT_EQ(e[CE_ENABLED0 + 8], C(true));
  EXPECT_EQ(e[CE_DELAY0 + 8], T("61"));
  EXPECT_EQ(e[CE_UNIT0 + 8], I(1));
  EXPECT_EQ(e[CE_DISCONNECT0 + 8], C(false));
  EXPECT_EQ(p.version, "20.7");
  EXPECT_EQ(p.checksum, "BEEF");
}

TEST(ControllerParameters, SmallFieldsAndTheirSpecialValues) {
  struct Case {
    const char* name;
    ControllerReply reply;
    size_t editor;
    EditorValue value;
  };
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

TEST(ControllerParameters, ShortReplyIsNotDecoded) {
  const auto frame = ControllerReply().Frame();
  ASSERT_EQ(frame.size(), CONTROLLER_PARAMETERS_MIN_COUNT);
  EXPECT_TRUE(DecodeControllerParameters(frame.data(), frame.size()));
  EXPECT_FALSE(DecodeControllerParameters(frame.data(), frame.size() - 1));
  const auto echo = BuildReplyFrame(1, {20, 1, 4, 0});
  EXPECT_FALSE(DecodeControllerParameters(echo.data(), echo.size()));
}

class ParameterPages : public ::testing::Test, public ControllerPages {
 protected:
  void Show(const ControllerReply& reply) {
    ShowParameterPages(Decode(reply), widgets, marks, [](int entry) { return QString("text %1").arg(entry); });
  }
  QStringList Items(size_t step) const {
    QStringList l;
    for (int i = 0; i < Step(step)->count(); ++i) l << Step(step)->itemText(i);
    return l;
  }
};

TEST_F(ParameterPages, CoefficientStepsFollowTheStepCountAndTheFan) {
  // Six steps, the last a fan; an unfitted code 255 on step 2.
  Show(ControllerReply().Steps(6).Code(2, 255).Code(6, 255));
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
  marks.Mark(Step(3));
  Step(3)->setEditText("9");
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

  marks.Mark(editors[CE_A15]);
  Show(ControllerReply().Steps(8));
  // The coefficient lists come back; the text of each step is the reply's.
  for (size_t k = 1; k <= 12; ++k) EXPECT_EQ(Items(k).size(), k == 8 ? 18 : 17) << k;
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
  Show(ControllerReply());
  EXPECT_TRUE(editors[CE_A19]->isEnabled());
  EXPECT_EQ(Text(CE_A19), "0.9");
  EXPECT_TRUE(Check(CE_ENABLED0 + 8)->isChecked());
  EXPECT_EQ(Text(CE_DELAY0 + 8), "60");
  // Marks do not keep them.
  marks.Mark(editors[CE_A19]);
  marks.Mark(editors[CE_DELAY0 + 8]);
  Combo(CE_UNIT0 + 8)->setCurrentIndex(1);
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
  Edit(CE_P01)->setText("7");
  marks.Mark(editors[CE_P01]);
  Check(CE_DISCONNECT0 + 1)->setChecked(true);
  marks.Mark(editors[CE_DISCONNECT0 + 1]);
  Show(ControllerReply());
  EXPECT_EQ(Text(CE_P01), "7");
  EXPECT_TRUE(marks.IsMarked(editors[CE_P01]));
  EXPECT_TRUE(Check(CE_DISCONNECT0 + 1)->isChecked());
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
