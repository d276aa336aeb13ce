#pragma once
// Names that break the naming rule, planted for the self-test of cmake/check_naming.py
// (the test build.NamingCatchesPlanted). Every line that ends in a "planted" note must be
// reported with that line and that text, and no other line may be.
// clang-format off
#include <string>

class planted_type {}; // planted: type not T or E + PascalCase 'planted_type'

class TPlanted {
public:
  explicit TPlanted(int count);
  void Shown();
  void showAll();       // planted: function not PascalCase 'showAll'
  void Take(int Count); // planted: parameter not camelCase 'Count'
  int lower = 0;        // planted: public data member not PascalCase 'lower'

private:
  int FCount = 0;
  int Count = 0;         // planted: private or protected data member not F + PascalCase 'Count'
  std::string FIeldList; // planted: data member's word 'Ield' is no word of the sources 'FIeldList'
  bool FOllowing = false; // planted: data member's word 'Ollowing' is no word of the sources 'FOllowing'
  int FIlterOn = 0;       // planted: data member's word 'Ilter' is no word of the sources 'FIlterOn'
};

enum class TPlantedKind { first, Second }; // planted: enumerator not PascalCase 'first'

constexpr int max_rows = 10; // planted: constant not PascalCase 'max_rows'
