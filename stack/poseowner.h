// The owned list of a stack's poses. Not copyable.
#pragma once

#include <vector>

class Pose;

class PoseOwner {
 public:
  PoseOwner() = default;
  PoseOwner(const PoseOwner&) = delete;
  PoseOwner& operator=(const PoseOwner&) = delete;
  // Deletes every listed pose.
  virtual ~PoseOwner();

  int getNumPoses() const { return int(poses.size()); }
  Pose* getPose(int i) { return poses[i]; }
  const Pose* getPose(int i) const { return poses[i]; }
  // Appends the pose and takes it over; a pose already listed is not looked for.
  void addPose(Pose* pose) { poses.push_back(pose); }
  // The index of that very pose, or -1.
  int findPose(const Pose* pose) const;
  // Takes the pose out without deleting it; an unlisted pose changes nothing.
  void removePose(int index);
  void removePose(const Pose* pose);

 private:
  std::vector<Pose*> poses;
};
