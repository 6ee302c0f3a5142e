// A pie segment that pictures the curvature angle of the sinus method: black, symmetric about
// the upward vertical, in a 35 by 35 square. Angles are held in sixteenths of a degree.
#pragma once

#include <QWidget>

class PieChart : public QWidget {
  Q_OBJECT

 public:
  // A segment of 150 degrees from 30 degrees.
  explicit PieChart(QWidget* parent = nullptr);

  QSize sizeHint() const override { return QSize(20, 20); }
  int getSpanAngle() const { return spanAngle; }
  int getStartAngle() const { return startAngle; }

 public Q_SLOTS:
  // The segment spans the angle (degrees) and starts at (180 - angle) / 2 degrees, the
  // division truncating toward zero.
  void setSpanAngle(int angle);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int spanAngle = 150 * 16;
  int startAngle = 30 * 16;
};
