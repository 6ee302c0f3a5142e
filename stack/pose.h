// A named viewpoint on the three-dimensional view of a stack: rotation angles about x, y and z
// in degrees, a translation in the view plane, a zoom and three light intensities. A plain
// value; once attached, its stack owns it.
#pragma once

#include <string>

#include "linalg/qavelvector.h"

class Stack;

class Pose {
 public:
  // No name, no stack, rotation (0, 0, 0), translation (0, 0), zoom 100, lights 0.
  Pose();

  void setName(const std::string& text) { name = text; }
  const std::string& getName() const { return name; }
  void setStack(Stack* owner) { stack = owner; }
  Stack* getStack() { return stack; }
  const Stack* getStack() const { return stack; }

  // The angle getters truncate toward zero (a value that is not a number reads 0, others
  // beyond the int range the nearest int).
  void setXRotation(int angle) { rotation[0] = float(angle); }
  void setYRotation(int angle) { rotation[1] = float(angle); }
  void setZRotation(int angle) { rotation[2] = float(angle); }
  int getXRotation() const;
  int getYRotation() const;
  int getZRotation() const;
  const Vector<float>& getRotation() const { return rotation; }
  // SizeError unless the vector has three components.
  void setRotation(const Vector<float>& angles);

  void setXTranslation(int value) { translation[0] = value; }
  void setYTranslation(int value) { translation[1] = value; }
  int getXTranslation() const { return translation[0]; }
  int getYTranslation() const { return translation[1]; }
  const Vector<int>& getTranslation() const { return translation; }
  // SizeError unless the vector has two components.
  void setTranslation(const Vector<int>& shift);

  void setZoom(int value) { zoom = value; }
  int getZoom() const { return zoom; }
  void setAmbientLight(int value) { ambientLight = value; }
  int getAmbientLight() const { return ambientLight; }
  void setDiffuseLight(int value) { diffuseLight = value; }
  int getDiffuseLight() const { return diffuseLight; }
  void setSpecularLight(int value) { specularLight = value; }
  int getSpecularLight() const { return specularLight; }

  // Adds the pose to its stack's poses, which then own it; detach gives it back to the caller.
  // ProgramError "This pose has no stack" without a stack.
  void attach();
  void detach();

  // The views along the axes: y = 180, y = 90, x = 90; and none, y = -90, x = -90.
  static Pose canonicalPose1();
  static Pose canonicalPose2();
  static Pose canonicalPose3();
  static Pose reverseCanonicalPose1();
  static Pose reverseCanonicalPose2();
  static Pose reverseCanonicalPose3();

 private:
  Stack& owner(const char* where) const;

  std::string name;
  Stack* stack = nullptr;
  Vector<float> rotation;
  Vector<int> translation;
  int zoom = 100;
  int ambientLight = 0;
  int diffuseLight = 0;
  int specularLight = 0;
};
