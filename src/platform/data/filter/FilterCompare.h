#pragma once

// The comparison operators of the record filter language.
enum class TFilterCompare { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

// True when `a op b` holds; any comparison involving a NaN is false except <>.
template <class T>
bool CompareHolds(TFilterCompare op, const T& a, const T& b) {
  switch (op) {
    case TFilterCompare::Equal: return a == b;
    case TFilterCompare::NotEqual: return a != b;
    case TFilterCompare::Less: return a < b;
    case TFilterCompare::Greater: return a > b;
    case TFilterCompare::LessOrEqual: return a <= b;
    case TFilterCompare::GreaterOrEqual: return a >= b;
  }
  return false;
}
