// The family of events about one pose, and its kinds.
#pragma once

#include "stack/framework/zrnevent.h"
#include "stack/framework/zrntypedevent.h"

class Pose;

class ZRNPoseEvent : public ZRNEvent {
 public:
  // No pose.
  ZRNPoseEvent() = default;
  explicit ZRNPoseEvent(Pose& pose) : pose(&pose) {}
  ~ZRNPoseEvent() override;

  void setPose(Pose& value) { pose = &value; }
  // Null without a pose.
  Pose* getPose() const { return pose; }

 private:
  Pose* pose = nullptr;
};

using ZRNPoseCreateEvent = ZRNTypedEvent<ZRNPoseEvent, 24>;
using ZRNPoseDeleteEvent = ZRNTypedEvent<ZRNPoseEvent, 25>;
