// TStdRegistry: saves a form's placement and its controls' state in the registry, and puts them
// back. One store serves one call: create it on RegKeyPath (its base key), call ReadForm or
// WriteForm once, destroy it.
//
// Layout below the base key, with Sec the section given to ReadForm/WriteForm, P the form's name
// and N a control's name (values joined without separators, e.g. "Main.Edit1.Text"):
//   Sec: "S" window state, "X", "Y", "H", "B" normal placement, "BKColor", "Visible" (integers);
//        P.N.X/.Y/.H/.B (N.X ... when P is empty) for a control whose Tag has bit 8 (256) set;
//        P.N.Text (edit, TComboBox), P.N.ItemIndex (combo boxes), P.N.Drive (drive letter's code),
//        P.N.Checked (flag), P.N.PageIndex, P.N.Date and P.N.Time (8-byte floats), P.N.Value
//        (TCheckListBox1);
//   Sec\P.N: "Index" of a radio group, and for one whose Tag is exactly 1 its items ("Anzahl",
//        "#0", "#1", ...).
// When Sec is empty the form's own values go to the section P, the controls' to the base key.
//
// Tag steers the controls: bit 8 keeps position and size (not restored for Align alClient),
// bit 0 keeps a combo box from being restored (it is still saved), Tag 1 makes a radio group keep
// its item list too.
//
// Every component the form owns is handled by each kind it is an instance of, in this order:
// control bounds, edit, combo box, drive combo box, check box, date/time picker, page control,
// radio group, TCheckListBox1, data grid (its column layout, GridColumns.cpp).
//
// Errors: reads never fail for missing data, since each passes the control's current state as its
// default. ReadForm guards each component: an error (a value of the wrong registry type, say)
// ends only that component's restore. The form's own seven values are not guarded, so such an
// error leaves ReadForm before any component is restored. WriteForm guards nothing: the first
// error (ERegistryException, texts in RegIniFile.h) leaves it and reaches the caller, and what was
// written before it is stored. A save is one update of the hive (TRegIniFile::BeginUpdate): the
// file hive rewrites its file once for it.
#pragma once

#include <string>

#include "framework/registry/RegIniFile.h"

namespace fw {
class TCheckBox;
class TComponent;
class TControl;
class TCustomComboBox;
class TDateTimePicker;
class TDBGrid;
class TDriveComboBox;
class TEdit;
class TForm;
class TPageControl;
class TRadioGroup;
class TStrings;
}  // namespace fw
class TCheckListBox1;

class TStdRegistry : public fw::TRegIniFile {
 public:
  // On the current user's hive, or on a hive the caller owns and keeps alive.
  explicit TStdRegistry(const std::string& keyPath);
  TStdRegistry(fw::THive& hive, const std::string& keyPath);

  virtual void ReadForm(fw::TForm& form, const std::string& Sec);
  virtual void WriteForm(fw::TForm& form, const std::string& Sec);

  // The routines ReadForm and WriteForm are made of; public so that each can be checked alone.
  void ReadFormWindow(fw::TForm& form, const std::string& Sec);
  void WriteFormWindow(fw::TForm& form, const std::string& Sec);
  void ReadControlBounds(fw::TControl& control, const std::string& Sec, const std::string& P);
  void WriteControlBounds(fw::TControl& control, const std::string& Sec, const std::string& P);
  void ReadEdit(fw::TEdit& edit, const std::string& Sec, const std::string& P);
  void WriteEdit(fw::TEdit& edit, const std::string& Sec, const std::string& P);
  void ReadComboBox(fw::TCustomComboBox& box, const std::string& Sec, const std::string& P);
  void WriteComboBox(fw::TCustomComboBox& box, const std::string& Sec, const std::string& P);
  void ReadDriveComboBox(fw::TDriveComboBox& box, const std::string& Sec, const std::string& P);
  void WriteDriveComboBox(fw::TDriveComboBox& box, const std::string& Sec, const std::string& P);
  void ReadCheckBox(fw::TCheckBox& box, const std::string& Sec, const std::string& P);
  void WriteCheckBox(fw::TCheckBox& box, const std::string& Sec, const std::string& P);
  void ReadDateTimePicker(fw::TDateTimePicker& picker, const std::string& Sec,
                          const std::string& P);
  void WriteDateTimePicker(fw::TDateTimePicker& picker, const std::string& Sec,
                           const std::string& P);
  void ReadPageControl(fw::TPageControl& pages, const std::string& Sec, const std::string& P);
  void WritePageControl(fw::TPageControl& pages, const std::string& Sec, const std::string& P);
  void ReadRadioGroup(fw::TRadioGroup& group, const std::string& Sec, const std::string& P);
  void WriteRadioGroup(fw::TRadioGroup& group, const std::string& Sec, const std::string& P);
  void ReadCheckListBox(TCheckListBox1& box, const std::string& Sec, const std::string& P);
  void WriteCheckListBox(TCheckListBox1& box, const std::string& Sec, const std::string& P);

  // A float in the key base path\Sec (taken from the root of the hive; the base key itself when
  // Sec is empty); the base key is the open key again afterwards. The read gives def for a missing key or value and for one of the wrong
  // type or length.
  double ReadSectionFloat(const std::string& Sec, const std::string& name, double def);
  void WriteSectionFloat(const std::string& Sec, const std::string& name, double value);

  // A list in the key Sec\K: "Anzahl" and "#0", "#1", ... The read empties the list first, always.
  void ReadStrings(fw::TStrings& list, const std::string& Sec, const std::string& K);
  void WriteStrings(const fw::TStrings& list, const std::string& Sec, const std::string& K);

  // A data grid's column layout, in the grid key G = P\N (the grid owner's name in place of an
  // empty P), whatever the section: "Anzahl" (columns) and "Tag" (the grid's whole Tag) in G, and
  // per column in G\<index> (Tag bit 0 set: by position) or G\<field name> (bit 0 clear: by
  // field) "Width", "Header", "Fieldname" and "No" (its index). A grid whose Tag has bit 1 set
  // takes no part. By position, a restore rebuilds the columns from the store when "Anzahl" is
  // above 0 and the stored "Tag" is the grid's, from the column keys below "Anzahl" that exist (in
  // index order, so a huge "Anzahl" costs nothing), dropping stored fields the data set lacks; by
  // field, it sets each column's width and title from its field's key and sorts the columns by
  // their stored "No" (a column without one sorts as the number of columns). A column without a
  // field name has no key by field: it is neither saved nor read and keeps what it has.
  // Errors: after the two reads of "Anzahl" and "Tag" the restore is guarded, and an error ends it
  // leaving what was applied; those two reads and the save are not guarded.
  void ReadGridColumns(fw::TDBGrid& grid, const std::string& P);
  void WriteGridColumns(fw::TDBGrid& grid, const std::string& P);

 private:
  void ReadComponent(fw::TComponent& component, const std::string& Sec, const std::string& P);
  void WriteComponent(fw::TComponent& component, const std::string& Sec, const std::string& P);
  void ReopenBaseKey();
  // The data grid's part of ReadComponent/WriteComponent (GridColumns.cpp).
  void ReadGridComponent(fw::TComponent& component, const std::string& P);
  void WriteGridComponent(fw::TComponent& component, const std::string& P);
};
