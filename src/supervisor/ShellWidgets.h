#pragma once
// Small builders shared by the windows of both programs: value labels, captions,
// lamp and alarm pictures, charts and axes.
#include <QColor>
#include <QPixmap>
#include <QString>

class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QValueAxis;

namespace shared {

// Creates a control into the member of the same name and gives it that name as object name,
// so tests and accessibility tools find it by the name the code uses.
#define MAKE(member, Type, ...)              \
  (member = new Type(__VA_ARGS__),           \
   member->setObjectName(QStringLiteral(#member)), member)

// Width for value labels so numbers do not make the layout jump.
constexpr int VALUE_WIDTH = 96;

// A sunken, bold, centred read-out.
void SetupValue(QLabel* label, int width = VALUE_WIDTH);
QLabel* Caption(const QString& text, QWidget* parent = nullptr);
// Bold and centred; returns `label`.
QLabel* Heading(QLabel* label);
QPixmap LampPixmap(QColor fill);
QPixmap AlarmPixmap();

QChartView* MakeChartView(QChart* chart);
QLineSeries* MakeLineSeries(const char* name, QColor color);
QValueAxis* MakeAxis(double min, double max, int ticks);

}  // namespace shared
