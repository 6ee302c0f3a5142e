/*
 * Holds a pie segment's angles in the unit QPainter::drawPie() takes and redraws it after each
 * change.
 */
#include "plugin/piechart.h"

#include <QPainter>

PieChart::PieChart(QWidget* parent) : QWidget(parent) {
  setBackgroundRole(QPalette::Midlight);
  setAutoFillBackground(true);
}

void PieChart::setSpanAngle(int angle) {
  spanAngle = angle * 16;
  // For 90 the segment runs from 45 to 135 degrees; for 91 it starts at 44, not 44.5.
  startAngle = ((180 - angle) / 2) * 16;
  update();
}

void PieChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
  painter.setBackground(Qt::NoBrush);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.drawPie(QRect(5, 5, 35, 35), startAngle, spanAngle);
}
