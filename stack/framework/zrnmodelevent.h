// The family of events about one model, and its kinds that carry nothing more.
#pragma once

#include "stack/framework/zrnevent.h"
#include "stack/framework/zrntypedevent.h"

class Model;

class ZRNModelEvent : public ZRNEvent {
 public:
  // No model.
  ZRNModelEvent() = default;
  explicit ZRNModelEvent(Model& model) : model(&model) {}
  ~ZRNModelEvent() override;

  void setModel(Model& value) { model = &value; }
  bool hasModel() const { return model != nullptr; }
  // ProgramError "Model is null" without a model.
  Model& getModel();

 private:
  Model* model = nullptr;
};

using ZRNModelCreateEvent = ZRNTypedEvent<ZRNModelEvent, 14>;
using ZRNModelDeleteEvent = ZRNTypedEvent<ZRNModelEvent, 15>;
