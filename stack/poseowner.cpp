/*
 * Looks poses up by address; whatever is still listed at destruction is deleted here.
 */
#include "stack/poseowner.h"

#include <algorithm>

#include "stack/pose.h"

PoseOwner::~PoseOwner() {
  for (Pose* pose : poses) delete pose;
}

int PoseOwner::findPose(const Pose* pose) const {
  const auto found = std::find(poses.begin(), poses.end(), pose);
  return found == poses.end() ? -1 : int(found - poses.begin());
}

void PoseOwner::removePose(int index) { poses.erase(poses.begin() + index); }

void PoseOwner::removePose(const Pose* pose) {
  const int index = findPose(pose);
  // An index of -1 would make erase undefined.
  if (index >= 0) removePose(index);
}
