/*
 * Builds and styles the small pieces the supervisor windows are made of: framed read-out labels,
 * captions, bold headings, drawn lamp and alarm pictures, chart views, line series and value axes.
 * Each builder works only on what it is given or creates, keeps no state between calls, and can be
 * called in any order.
 */
#include "ShellWidgets.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "QuietUpdates.h"

namespace shared {

void SetupValue(QLabel* label, int width) {
  label->setMinimumWidth(width);
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::StyledPanel);
  label->setFrameShadow(QFrame::Sunken);
  label->setAutoFillBackground(true);
  QPalette pal = label->palette();
  // The window role takes the palette's base colour. With autofill on, the read-out then looks
  // like an entry field rather than the panel around it.
  pal.setColor(QPalette::Window, pal.color(QPalette::Base));
  label->setPalette(pal);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
}

QLabel* Caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QLabel* Heading(QLabel* label) {
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QPixmap LampPixmap(QColor fill) {
  // The circle spans pixels 1 to 16 of the 18 px square, so its 1 px antialiased outline is never
  // clipped at the edges.
  QPixmap pm(18, 18);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(fill);
  p.drawEllipse(1, 1, 15, 15);
  return pm;
}

QPixmap AlarmPixmap() {
  QPixmap pm(22, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(255, 200, 0));
  // A yellow triangle with its apex at the top centre (x 11) and its base along y 19, inside the
  // 22 by 20 picture.
  const QPointF tri[3] = {QPointF(11, 1), QPointF(21, 19), QPointF(1, 19)};
  p.drawPolygon(tri, 3);
  QFont f;
  f.setBold(true);
  f.setPixelSize(12);
  p.setFont(f);
  // The box starts 5 px down, so the "!" sits in the wider lower part of the triangle.
  p.drawText(QRect(0, 5, 22, 14), Qt::AlignCenter, QStringLiteral("!"));
  return pm;
}

QChartView* MakeChartView(QChart* chart) {
  chart->legend()->hide();
  chart->setMargins(QMargins(4, 4, 4, 4));
  auto* view = new QChartView(chart);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(500, 220);
  KeepStillItemsCached(view);
  return view;
}

QLineSeries* MakeLineSeries(const char* name, QColor color) {
  auto* s = new QLineSeries;
  s->setObjectName(QString::fromLatin1(name));
  QPen pen(color);
  pen.setWidth(2);
  s->setPen(pen);
  // Only the line is drawn, with no marker for each sample.
  s->setPointsVisible(false);
  return s;
}

QValueAxis* MakeAxis(double min, double max, int ticks) {
  auto* a = new QValueAxis;
  a->setRange(min, max);
  a->setTickCount(ticks);
  // %g drops trailing zeros, so a tick reads 10 rather than 10.000000.
  a->setLabelFormat(QStringLiteral("%g"));
  return a;
}

}  // namespace shared
