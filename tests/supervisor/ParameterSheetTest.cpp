// The printed parameter sheet: the head and the row operation against a recording
// canvas, rows that run past the page, the face, and the print job's flow on a PDF printer.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include "Dialogs.h"
#include "ParameterSheet.h"
#include "RecordingCanvas.h"

using namespace shared;

namespace {

using Call = RecordingCanvas::Call;

// An A4 page at 600 dots per inch.
constexpr int W = 4960;
constexpr int H = 7016;

class SheetTest : public ::testing::Test {
 protected:
  SheetContent Content() {
    SheetContent c;
    c.caption = "Print all parameters";
    c.title = "Device Configuration";
    c.date = "Date:2026-12-14";
    c.customer_prompt = "Insert Customer name:";
    c.customer_label = "Customer:";
    c.device_prompt = "Insert Device type and serial number:";
    c.device_label = "Device type and serial number:";
    c.version_label = "Version:";
    c.version = &version;
    c.checksum = &checksum;
    c.print_failed = "Was not possible print parameters";
    c.body = [this](const SheetPrinter& p) {
      return std::vector<SheetLine>{
          SheetLine::Row({{0, p.Geometry().v, "P01:", &p01}}),
          SheetLine::Rule(false),
          SheetLine::Row({{0, 0, "Alarms", nullptr, SheetCell::Value::None},
                          {500, 0, "Enabled", nullptr, SheetCell::Value::None}}),
          SheetLine::Row({{0, 700, "A.HU:", &enabled, SheetCell::Value::Check},
                          {0, 1200, "A.HU:", nullptr, SheetCell::Value::OptionalControl}}),
      };
    };
    return c;
  }
  const Call* Find(const QString& text) const {
    for (const Call& c : canvas.calls)
      if (c.kind == Call::Kind::Text && c.text == text) return &c;
    return nullptr;
  }
  std::vector<int> RuleHeights() const {
    std::vector<int> ys;
    for (const Call& c : canvas.calls)
      if (c.kind == Call::Kind::Line) ys.push_back(c.y1);
    return ys;
  }

  QLabel version{"1.07"};
  QLabel checksum{"0429"};
  QLineEdit p01{"5"};
  QCheckBox enabled;
  RecordingCanvas canvas{W, H};
};

TEST_F(SheetTest, HeadAndBodyFollowThePageGeometry) {
  DrawParameterSheet(canvas, Content(), "ACME", "");
  const int m = W / 10, v = W - 3 * m;  // 496, 3472
  const int h = RecordingCanvas::LineHeight(11, false);
  const int y0 = 3 * m / 4;

  const Call* title = Find("Device Configuration");
  ASSERT_TRUE(title);
  EXPECT_EQ(std::pair(title->x1, title->y1), std::pair(m, y0));
  const Call* date = Find("Date:2026-12-14");
  ASSERT_TRUE(date);
  EXPECT_EQ(date->x2, W - m);  // ends at the right margin, on the title's line
  EXPECT_EQ(date->y1, y0);

  // The answer is bold and ends at W - m; nothing else is bold, and the rows below are
  // spaced by the regular font's height.
  const Call* customer = Find("ACME");
  ASSERT_TRUE(customer);
  EXPECT_EQ(customer->x2, W - m);
  for (const Call& c : canvas.calls) EXPECT_EQ(c.bold, &c == customer) << c.text.toStdString();
  for (const Call& c : canvas.calls) EXPECT_EQ(c.family, "Arial");
  const int customer_y = y0 + h + h;
  EXPECT_EQ(customer->y1, customer_y);
  EXPECT_EQ(Find("Customer:")->y1, customer_y);
  const int device_y = customer_y + h + 2 * h;
  EXPECT_EQ(Find("Device type and serial number:")->y1, device_y);
  const int version_y = device_y + h + 2 * h;
  EXPECT_EQ(Find("Version:")->y1, version_y);
  EXPECT_EQ(Find("1.07")->x2, m + v);
  EXPECT_EQ(Find("Checksum:")->y1, version_y + h);
  EXPECT_EQ(Find("0429")->x2, m + v);
  const int body_y = version_y + 2 * h + h;
  EXPECT_EQ(Find("5")->y1, body_y);
  EXPECT_EQ(Find("5")->x2, m + v);
  EXPECT_EQ(RuleHeights(), (std::vector<int>{y0 + h + h / 2, customer_y + h + h, device_y + h + h,
                                             version_y + 2 * h + h / 2, body_y + h + h / 2}));
  for (const Call& c : canvas.calls) {
    if (c.kind == Call::Kind::Line) {
      EXPECT_EQ(std::pair(c.x1, c.x2), std::pair(m, W - m));
    }
  }

  // Headings at their offsets; a check prints "0", a missing control nothing.
  EXPECT_EQ(Find("Enabled")->x1, m + 500);
  EXPECT_EQ(Find("Enabled")->y1, body_y + 2 * h);
  EXPECT_EQ(Find("0")->x2, m + 700);
  EXPECT_EQ(Find("0")->y1, body_y + 3 * h);
  int labels = 0;
  for (const Call& c : canvas.calls) labels += c.text == "A.HU:" && c.x1 == m;
  EXPECT_EQ(labels, 2);
  EXPECT_FALSE(Find(""));  // empty answers and values draw nothing
}

// The page each call was drawn on, from 0.
std::vector<int> PageOf(const RecordingCanvas& canvas) {
  std::vector<int> pages;
  int page = 0;
  for (const Call& c : canvas.calls) {
    page += c.kind == Call::Kind::Page;
    pages.push_back(page);
  }
  return pages;
}

TEST_F(SheetTest, RowsPastTheBottomContinueOnANewPageAtTheSameMargins) {
  const int m = W / 10, y0 = 3 * m / 4;
  const int h = RecordingCanvas::LineHeight(11, false);
  auto rows = [](int from, int to) {
    std::vector<SheetLine> lines;
    for (int i = from; i < to; ++i)
      lines.push_back(SheetLine::Row({{0, 1000, QStringLiteral("R%1").arg(i), nullptr, SheetCell::Value::Text, "v"}}));
    return lines;
  };
  auto draw = [&](RecordingCanvas& canvas, std::vector<SheetLine> body) {
    SheetContent c = Content();
    c.body = [body](const SheetPrinter&) { return body; };
    return DrawParameterSheet(canvas, c, "ACME", "X");
  };
  auto on_page = [](const RecordingCanvas& canvas, const QString& text) {
    const std::vector<int> pages = PageOf(canvas);
    for (size_t i = 0; i < canvas.calls.size(); ++i)
      if (canvas.calls[i].text == text) return std::pair(pages[i], canvas.calls[i].y1);
    return std::pair(-1, -1);
  };

  // A body twice the page: every row once, on the page, the second page from the top.
  RecordingCanvas plain(W, H);
  ASSERT_TRUE(draw(plain, rows(0, 120)));
  const std::vector<int> pages = PageOf(plain);
  for (size_t i = 0; i < plain.calls.size(); ++i) {
    const Call& c = plain.calls[i];
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_LE(c.y2, H);
    if (c.kind == Call::Kind::Text && c.text.startsWith('R')) {
      EXPECT_EQ(c.x1, m);
    }
  }
  EXPECT_EQ(pages.back(), 1);
  int last_on_first = -1;
  for (int i = 0; i < 120; ++i) {
    const auto [page, y] = on_page(plain, QStringLiteral("R%1").arg(i));
    ASSERT_GE(page, 0) << i;
    if (page == 0) last_on_first = i;
  }
  ASSERT_GT(last_on_first, 0);
  const auto [last_page, last_y] = on_page(plain, QStringLiteral("R%1").arg(last_on_first));
  EXPECT_GT(last_y + 2 * h, H);  // the page was full
  EXPECT_EQ(on_page(plain, QStringLiteral("R%1").arg(last_on_first + 1)), std::pair(1, y0));
  EXPECT_EQ(on_page(plain, QStringLiteral("R%1").arg(last_on_first + 2)), std::pair(1, y0 + h));

  // A heading that would end the page goes over with the row under it.
  RecordingCanvas heading(W, H);
  std::vector<SheetLine> body = rows(0, last_on_first);
  body.push_back(SheetLine::Row({{0, 0, "Alarms", nullptr, SheetCell::Value::None},
                                 {500, 0, "Enabled", nullptr, SheetCell::Value::None}}));
  for (SheetLine& line : rows(last_on_first, last_on_first + 3)) body.push_back(std::move(line));
  ASSERT_TRUE(draw(heading, body));
  EXPECT_EQ(on_page(heading, "Alarms"), std::pair(1, y0));
  EXPECT_EQ(on_page(heading, "Enabled"), std::pair(1, y0));
  EXPECT_EQ(on_page(heading, QStringLiteral("R%1").arg(last_on_first)), std::pair(1, y0 + h));

  // A rule that falls at the break is not drawn at the top of the next page.
  RecordingCanvas rule(W, H);
  body = rows(0, last_on_first + 1);
  body.push_back(SheetLine::Rule(true));
  for (SheetLine& line : rows(last_on_first + 1, last_on_first + 3)) body.push_back(std::move(line));
  ASSERT_TRUE(draw(rule, body));
  const std::vector<int> rule_pages = PageOf(rule);
  for (size_t i = 0; i < rule.calls.size(); ++i)
    if (rule.calls[i].kind == Call::Kind::Line) {
      EXPECT_EQ(rule_pages[i], 0);
    }
  EXPECT_EQ(on_page(rule, QStringLiteral("R%1").arg(last_on_first + 1)), std::pair(1, y0));

  // A page that cannot be begun ends the drawing, reported; nothing past the bottom.
  RecordingCanvas refused(W, H);
  refused.new_page_result = false;
  EXPECT_FALSE(draw(refused, rows(0, 120)));
  for (const Call& c : refused.calls) EXPECT_LE(c.y2, H) << c.text.toStdString();
}

// Where fontconfig answers "Arial" with another face, the sheet still gets Arial's
// metrics. The alias is set for a child run of this test, before its fonts are read.
TEST(SheetFace, ArialsMetricsWhateverArialIsAliasedTo) {
  if (qEnvironmentVariableIsSet("SHEET_FACE_ALIASED")) {
    const std::string face = QFontInfo(SheetFont(10, false)).family().toStdString();
    if (!QFontDatabase::families().contains("Arial")) {
      EXPECT_EQ(QFontInfo(QFont("Arial")).family().toStdString(), "DejaVu Sans");  // the alias is in force
      EXPECT_EQ(face, "Liberation Sans");
    } else {
      EXPECT_EQ(face, "Arial");
    }
    EXPECT_TRUE(QFontInfo(SheetFont(10, true)).bold());
    return;
  }
  QTemporaryDir dir;
  QFile conf(dir.filePath("fonts.conf"));
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                            "<dir>/usr/share/fonts</dir><cachedir>%1</cachedir>\n"
                            "<alias binding=\"same\"><family>Arial</family><prefer><family>DejaVu Sans</family>"
                            "</prefer></alias>\n</fontconfig>\n")
                 .arg(dir.filePath("cache"))
                 .toUtf8());
  conf.close();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("FONTCONFIG_FILE", conf.fileName());
  env.insert("SHEET_FACE_ALIASED", "1");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SheetFace.ArialsMetricsWhateverArialIsAliasedTo"});
  ASSERT_TRUE(child.waitForFinished(120000));
  EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

TEST_F(SheetTest, JobAsksAfterItBeganAndReportsAJobThatCannotBegin) {
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  QPrinter printer(QPrinter::HighResolution);

  // Cancel in the print dialog: nothing asked, nothing printed.
  dialogs.print_file = dir.filePath("cancelled.pdf");
  dialogs.print_answers = {false};
  EXPECT_FALSE(PrintParameterSheet(dialogs, printer, Content()));
  EXPECT_EQ(dialogs.calls.size(), 1u);
  EXPECT_FALSE(QFile::exists(dialogs.print_file));

  // A job that cannot begin is reported, and nothing is asked.
  dialogs.calls.clear();
  dialogs.print_file = dir.filePath("missing/sheet.pdf");
  dialogs.print_answers = {true};
  EXPECT_FALSE(PrintParameterSheet(dialogs, printer, Content()));
  ASSERT_EQ(dialogs.calls.size(), 2u);
  EXPECT_EQ(dialogs.calls[1].kind, "message");
  EXPECT_EQ(dialogs.calls[1].caption, "Print all parameters");
  EXPECT_EQ(dialogs.calls[1].text, "Was not possible print parameters");

  // A printed page at 600 dots per inch; a cancelled question prints an empty answer.
  dialogs.calls.clear();
  dialogs.print_file = dir.filePath("sheet.pdf");
  dialogs.print_answers = {true};
  dialogs.input_answers = {"ACME", QString()};
  QPrinter pdf(QPrinter::HighResolution);
  EXPECT_TRUE(PrintParameterSheet(dialogs, pdf, Content()));
  EXPECT_EQ(pdf.resolution(), SHEET_RESOLUTION);
  ASSERT_EQ(dialogs.calls.size(), 3u);
  EXPECT_EQ(dialogs.calls[1].kind, "input");
  EXPECT_EQ(dialogs.calls[1].text, "Insert Customer name:");
  EXPECT_EQ(dialogs.calls[2].text, "Insert Device type and serial number:");
  QFile f(dialogs.print_file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(4) == "%PDF");
}

}  // namespace
