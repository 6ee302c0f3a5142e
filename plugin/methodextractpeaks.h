// The tip detection method of the tips page: the vertex on the local axis of symmetry of a
// tooth, or the vertex of maximal positive curvature (any value but 0).
#pragma once

using MethodExtractPeaks = int;

constexpr MethodExtractPeaks LocalSymmetryMethod = 0;
constexpr MethodExtractPeaks MaximalCurvatureMethod = 1;
