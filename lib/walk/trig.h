// The walk's own float trigonometry: sine, cosine, tangent, arctangent and
// the hypotenuse, which give the same bits on every build and every C
// library. The heading, the column rays and the wall steps use these, so
// that a camera draws the same picture wherever the walk runs.
//
// Each function repeats, operation for operation, the float routine of the
// C library the desktop walk was first built on (GNU libc 2.36 on x86-64
// with fused multiply-add), so the desktop's pictures and recorded demos are
// kept bit for bit. vantorel-trigcheck compares all 2^32 inputs of each
// one-argument function with that library, and the hypotenuse on every pair
// the column rays use and on random pairs. The reductions and polynomial
// coefficients are those of the published routines that library uses: Arm's
// optimized-routines (MIT licence) for sine and cosine, Sun's fdlibm (its
// free-use notice) for tangent and arctangent.
#pragma once

namespace walk {

float sine(float x);
float cosine(float x);
float tangent(float x);
float arctangent(float x);
// sqrt(x^2 + y^2), without overflow or underflow in between.
float hypotenuse(float x, float y);

}  // namespace walk
