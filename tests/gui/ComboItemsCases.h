// The changes of a combo box's Items and the ItemIndex each must leave, and the exact-text search's
// cases, for the combo box tests of both builds (the Qt build's also look at the widget).
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "framework/gui/ComboBox.h"
#include "framework/gui/Strings.h"

namespace fwtest {

// One change of Items, starting from a box holding a, b, c with SelectedBefore selected.
struct ItemsChange {
  const char* Name;
  int SelectedBefore;
  std::function<void(fw::TStrings&)> Change;
  std::vector<std::string> After;
  int SelectedAfter;
};

// Test names and failure messages show the case's name, not its bytes.
inline void PrintTo(const ItemsChange& c, std::ostream* os) { *os << c.Name; }

inline const ItemsChange kItemsChanges[] = {
    {"AddToNothingSelected", -1, [](fw::TStrings& s) { s.Add("d"); }, {"a", "b", "c", "d"}, -1},
    {"AddKeepsSelection", 1, [](fw::TStrings& s) { s.Add("d"); }, {"a", "b", "c", "d"}, 1},
    {"InsertBeforeMovesSelection",
     1,
     [](fw::TStrings& s) { s.Insert(0, "z"); },
     {"z", "a", "b", "c"},
     2},
    {"InsertAfterKeepsSelection",
     1,
     [](fw::TStrings& s) { s.Insert(2, "z"); },
     {"a", "b", "z", "c"},
     1},
    {"DeleteBeforeMovesSelection", 2, [](fw::TStrings& s) { s.Delete(0); }, {"b", "c"}, 1},
    {"DeleteSelectedSelectsNothing", 1, [](fw::TStrings& s) { s.Delete(1); }, {"a", "c"}, -1},
    {"ClearSelectsNothing", 2, [](fw::TStrings& s) { s.Clear(); }, {}, -1},
    {"AssignSelectsNothing",
     0,
     [](fw::TStrings& s) {
       s.Assign(std::vector<std::string>{"x", "y"});
     },
     {"x", "y"},
     -1},
    {"ClearThenAddSelectsNothing",
     0,
     [](fw::TStrings& s) {
       s.Clear();
       s.Add("n");
     },
     {"n"},
     -1},
};

// The items of the exact-text search and what it finds for each text: the whole text, letters
// compared without regard to case, first match wins.
inline const std::vector<std::string> kExactTextItems = {"Alpha", "Beta", "beta",
                                                         "Äpfel", "Be",   ""};
struct ExactTextCase {
  const char* Text;
  int Found;
};
inline const ExactTextCase kExactTextCases[] = {{"Beta", 1}, {"BETA", 1},   {"beta", 1},
                                                {"Bet", -1}, {"Beta ", -1}, {"äPFEL", 3},
                                                {"be", 4},   {"", 5},       {"Gamma", -1}};

// The styles every case runs in, and the test name of a style and case.
inline const fw::TComboBoxStyle kItemsStyles[] = {fw::csDropDown, fw::csDropDownList};

template <class Info>
std::string ItemsCaseName(const Info& info) {
  return std::string(std::get<0>(info.param) == fw::csDropDown ? "DropDown_" : "DropDownList_") +
         std::get<1>(info.param).Name;
}

}  // namespace fwtest
