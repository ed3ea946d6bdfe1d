#pragma once
// The labels a chart view shows as Qt laid them out: a label Qt found no room for reads "...".
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <algorithm>
#include <string>
#include <vector>

// The labels of the axis left of the plot, top to bottom (its title, turned on its side, left out).
inline std::vector<std::string> LeftAxisLabels(const QChartView* view) {
  const double plot_left = view->chart()->plotArea().left();
  std::vector<const QGraphicsTextItem*> items;
  for (const QGraphicsItem* item : view->scene()->items()) {
    const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
    if (text != nullptr && text->isVisible() && !text->toPlainText().isEmpty() && text->rotation() == 0 &&
        text->sceneBoundingRect().right() <= plot_left)
      items.push_back(text);
  }
  std::sort(items.begin(), items.end(),
            [](auto* a, auto* b) { return a->sceneBoundingRect().center().y() < b->sceneBoundingRect().center().y(); });
  std::vector<std::string> labels;
  for (const QGraphicsTextItem* t : items) labels.push_back(t->toPlainText().toStdString());
  return labels;
}

// The fixed voltage scale labelled every 50 V, as the Graph page's charts show it.
inline const std::vector<std::string> VOLTAGE_LABELS = {
    "450",  "400",  "350",  "300",  "250",  "200",  "150",  "100",  "50",  "0",
    "-50", "-100", "-150", "-200", "-250", "-300", "-350", "-400", "-450"};
