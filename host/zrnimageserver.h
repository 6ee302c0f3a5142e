// The host's server of panorama images of a stack. This stand-in serves no image: it only
// keeps the settings the observable stack gives it, its base tile size and whether it deletes
// the images it hands out.
#pragma once

#include <QSize>

class ZRNImageServer {
 public:
  // Base size 0 by 0, automatic deletion on.
  ZRNImageServer();
  virtual ~ZRNImageServer();

  void setAutoDelete(bool value) { autoDelete = value; }
  bool isAutoDelete() const { return autoDelete; }
  void setBaseSize(const QSize& size) { baseSize = size; }
  const QSize& getBaseSize() const { return baseSize; }

 private:
  bool autoDelete = true;
  QSize baseSize{0, 0};
};
