#pragma once
// Not part of the public interface: a value set for a scope (an event detached, a flag raised) that the other
// libraries' sources share.

#include <utility>

namespace qelta::core_detail {

/// Sets a value for a scope and gives it back its old value on every exit path.
template <typename T>
class TValueHold {
 public:
  TValueHold(T& value, T during) : FValue(value), FOld(std::move(value)) { FValue = std::move(during); }
  /// Empties the value for the scope (an event detached).
  explicit TValueHold(T& value) : TValueHold(value, T{}) {}
  ~TValueHold() { FValue = std::move(FOld); }
  TValueHold(const TValueHold&) = delete;
  TValueHold& operator=(const TValueHold&) = delete;

 private:
  T& FValue;
  T FOld;
};

}  // namespace qelta::core_detail
