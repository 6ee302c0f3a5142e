// What every plug-in of the host implements: its name and the call that starts it.
#pragma once

#include <QString>

class ZRNPluginInterface {
 public:
  ZRNPluginInterface() = default;
  virtual ~ZRNPluginInterface();

  virtual QString getPluginName() = 0;
  virtual void run() = 0;
};
