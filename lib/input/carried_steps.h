// Whole steps out of fractional amounts: what an amount leaves over is
// carried to the next one, so that over many frames the steps add up to the
// amounts, nothing lost and nothing invented. Used where game inputs, which
// count whole steps, are fed from scaled mouse counts or a pad's analog axes.
#pragma once

#include <cmath>
#include <cstdint>

class CarriedSteps {
 public:
  // The amount plus the carry, rounded to the nearest whole step (halves away
  // from zero); the rest is carried. A whole amount with no carry comes back
  // unchanged.
  int32_t take(double amount) {
    double total = carry + amount;
    if (!(total > -kLimit)) total = -kLimit;  // NaN too
    if (total > kLimit) total = kLimit;
    const double steps = std::round(total);
    carry = total - steps;
    return static_cast<int32_t>(steps);
  }

  void clear() { carry = 0.0; }

  double carry = 0.0;

 private:
  static constexpr double kLimit = 1e9;
};
