// What a user does to a control, delivered as the system delivers it (Qt's test events on Linux,
// the window messages of mouse and keyboard on Windows), so that the tests of behaviour run
// unchanged on both builds (test_controls_both.cpp).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/gui/CheckBox.h"
#include "framework/gui/CheckListBox.h"
#include "framework/gui/ComboBox.h"
#include "framework/gui/DateTimePicker.h"
#include "framework/gui/Form.h"
#include "framework/gui/PageControl.h"
#include "framework/gui/RadioGroup.h"

namespace ui {

// Whether the tests run on Windows' own controls: the few ways in which the two systems' controls
// differ, and each build keeps its own, are pinned per system.
bool OnWindows();

// Lets the form's window exist now, framed, before it is first shown (Qt makes it on demand;
// Windows has it from the form's creation on).
void CreateWindowNow(fw::TForm& form);
// Shows the form and lets the system lay it out and paint it.
void Show(fw::TForm& form);
// Handles what the system has queued.
void ProcessEvents();

// Runs f from the event loop, once, as soon as it looks for events.
void Later(std::function<void()> f);
// Whether the form's window is on screen, and maximised there.
bool IsShown(const fw::TForm& form);
bool IsMaximizedOnScreen(const fw::TForm& form);

void ClickCheck(fw::TCheckListBox& box, int row);     // on the item's check box
void ClickItemText(fw::TCheckListBox& box, int row);  // on its text, beside the check box
void PressSpace(fw::TCheckListBox& box, int row);     // the item made current, then space
void Click(fw::TCheckBox& box);
// The down arrow on the focused combo box, as the user chooses the next item of a closed list.
void PressDown(fw::TCustomComboBox& box);
void ClickButton(fw::TRadioGroup& group, int index);
// A radio group's buttons as the user sees them, top to bottom: how many there are, and a mark a
// test sets on one to tell later whether it is still the same button or one made anew.
int ButtonCount(fw::TRadioGroup& group);
std::string ButtonText(fw::TRadioGroup& group, int index);
void MarkButton(fw::TRadioGroup& group, int index);
bool IsMarked(fw::TRadioGroup& group, int index);
void ClickTab(fw::TPageControl& pages, int index);
// The up arrow on the focused date field, as the user steps its first part (the day) on by one.
void PressUp(fw::TDateTimePicker& picker);

// Drops local files (paths) onto the form as a file manager does and lets the event loop run:
// Qt's drag enter, drag move and drop on Linux; a WM_DROPFILES with a DROPFILES block that
// DragFinish gives back on Windows. True when the form took the drop (on Windows the system asks
// nothing before the drop: true when the form takes files at all).
bool DropFiles(fw::TForm& form, const std::vector<std::string>& paths);

}  // namespace ui
