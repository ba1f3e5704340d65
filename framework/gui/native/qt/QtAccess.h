// The Qt side of the framework's controls, for the framework's Qt implementation and the tests
// that look at the real widgets. The program never includes this: its headers name no Qt type.
//
// TNativeControl is the Qt side of a control's native window (TNativeWindow, native/NativeWindow.h):
// it owns the control's widget, does what the shared control asks of it on the widget and reports
// the widget's resize and font changes back. It reads like a pointer to the widget (w->show(),
// passing it where a QWidget* is wanted). The accessors below give each control's widget in its
// own class.
#pragma once

#include <memory>

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFont>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QTabWidget>
#include <QWidget>

#include "framework/gui/Aligrid.h"
#include "framework/gui/Bitmap.h"
#include "framework/gui/ButtonWithColor.h"
#include "framework/gui/CheckBox.h"
#include "framework/gui/CheckListBox.h"
#include "framework/gui/Colors.h"
#include "framework/gui/ComboBox.h"
#include "framework/gui/Control.h"
#include "framework/gui/DateTimePicker.h"
#include "framework/gui/Edit.h"
#include "framework/gui/Font.h"
#include "framework/gui/Label.h"
#include "framework/gui/PageControl.h"
#include "framework/gui/RadioGroup.h"
#include "framework/gui/native/NativeWindow.h"

namespace fw {

class TNativeControl : public TNativeWindow {
 public:
  explicit TNativeControl(std::unique_ptr<QWidget> widget);
  ~TNativeControl() override;

  QWidget* get() const noexcept { return FWidget.get(); }
  QWidget* operator->() const noexcept { return FWidget.get(); }
  operator QWidget*() const noexcept { return FWidget.get(); }

  void SetParentWindow(TNativeWindow* parent) override;
  void TakeParentFont() override {}  // Qt passes a parent's font on by itself
  TRect Geometry() const override;
  TRect ClientRect() const override;
  void SetGeometry(const TRect& bounds) override;
  std::string Text() const override;
  void SetText(std::string_view text) override;
  TRect TextBounds() const override;
  void SetBackground(TColor color) override;
  void SetFont(const TFont& font) override;
  void SetShown(bool shown) override;
  bool IsEnabled() const override;
  void SetEnabled(bool enabled) override;
  void SetToolTip(std::string_view text) override;
  void Invalidate() override;

 private:
  std::unique_ptr<QObject> FEvents;  // hands the widget's resize and font changes to the control
  std::unique_ptr<QWidget> FWidget;
};

template <class W>
std::unique_ptr<TNativeControl> QtNative(std::unique_ptr<W> widget) {
  return std::make_unique<TNativeControl>(std::unique_ptr<QWidget>(std::move(widget)));
}

template <class W>
W* WidgetAs(const TControl& control) {
  return static_cast<W*>(control.Widget().get());
}

// The colour to paint with; system colours come from the application's palette. clNone gives an
// invalid QColor.
QColor ColorToQColor(TColor c);

// The Qt font: family Name, pixel size Height (at least 1).
QFont ToQFont(const TFont& font);

inline QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width, r.Height); }
inline TRect FromQRect(const QRect& r) { return TRect{r.x(), r.y(), r.width(), r.height()}; }

// ARGB32 images and the framework's bitmaps hold the same pixel values.
QImage ToQImage(const TBitmap& bitmap);
TBitmap FromQImage(const QImage& image);

inline QLabel* LabelWidget(const TLabel& c) { return WidgetAs<QLabel>(c); }
inline QPushButton* ButtonWidget(const TBitBtnWithColor& c) { return WidgetAs<QPushButton>(c); }
inline QListWidget* ListWidget(const TCheckListBox& c) { return WidgetAs<QListWidget>(c); }
inline QComboBox* ComboWidget(const TCustomComboBox& c) { return WidgetAs<QComboBox>(c); }
inline QLineEdit* LineEdit(const TEdit& c) { return WidgetAs<QLineEdit>(c); }
inline QCheckBox* CheckBoxWidget(const TCheckBox& c) { return WidgetAs<QCheckBox>(c); }
inline QDateTimeEdit* DateTimeEdit(const TDateTimePicker& c) { return WidgetAs<QDateTimeEdit>(c); }
inline QTabWidget* TabWidget(const TPageControl& c) { return WidgetAs<QTabWidget>(c); }
inline QGroupBox* GroupBox(const TRadioGroup& c) { return WidgetAs<QGroupBox>(c); }
// The radio button of item index (nullptr outside the list).
QRadioButton* RadioButton(const TRadioGroup& group, int index);
// The grid's view and a cell's rectangle in its viewport.
inline QAbstractScrollArea* GridWidget(const TStringAlignGrid& c) {
  return WidgetAs<QAbstractScrollArea>(c);
}
inline QRect CellQRect(const TStringAlignGrid& grid, int col, int row) {
  return ToQRect(grid.CellRect(col, row));
}

}  // namespace fw
