#pragma once
// Permutations A(n, m) = n!/(n−m)! and combinations C(n, m) = n!/(m!(n−m)!)
// in double precision, and the text the dialog shows for a value.
#include <stdexcept>
#include <string>

namespace qalgebra {

class CountRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// n and m are rounded half to even first. n or m at most 0, or m > n, is refused
// with "数据输入有误，请检查！"; an n whose factorial leaves the double range
// (above 170) is refused with its own message.
double Permutations(double n, double m);
double Combinations(double n, double m);

// At most 15 significant digits, E form from 10^15 on: 19! is
// "1.21645100408832E+17".
std::string CountText(double value);

}  // namespace qalgebra
