// The walk's own float trigonometry: sine, cosine, tangent and arctangent
// that give the same bits on every build and every C library. The heading,
// the column rays and the wall steps are computed with these, so that a
// camera draws the same picture wherever the walk runs.
//
// Each function repeats, operation for operation, the float routine of the
// C library the desktop walk was first built on (GNU libc 2.36 on x86-64 with
// fused multiply-add), so the desktop's pictures and recorded demos are kept
// bit for bit; tools/trigcheck compares all 2^32 inputs against that library.
#pragma once

namespace walk {

float sine(float x);
float cosine(float x);
float tangent(float x);
float arctangent(float x);

}  // namespace walk
