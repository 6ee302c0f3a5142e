// Turns a stack into a voxel volume, plane i from slice i whatever the slices' positions: the
// volume is sized to the first slice's corrected height (rows) and width (columns), each slice
// image is loaded at that size into one working image (only one slice image is in memory
// beside the volume), and its plane receives the 8-bit grey levels (content 0) or one colour
// channel (1 red, 2 green, 3 blue); for any other content the planes are zero. The volume's
// voxel calibration is left as it was; a stack without slices gives an empty volume.
// SizeError naming the slice, before any plane is filled, when a slice's corrected size differs
// from the first's. T is int, float, double or long double.
#pragma once

#include "imaging/image.h"
#include "imaging/voxelmatrix.h"

class Stack;

template <class T>
void stackToVolume(const Stack& stack, VoxelMatrix<T>& volume, ImageColorContent content);
