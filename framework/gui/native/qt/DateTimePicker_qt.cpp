// The Qt side of a date and time field: a QDateTimeEdit in UTC over the whole calendar, so that
// every day has every time of day; its dateTimeChanged outside the program's own writes is the
// user's change.
#include "framework/gui/DateTimePicker.h"

#include <QDateTimeEdit>
#include <QTimeZone>

#include "framework/gui/native/NativeDateTimePicker.h"
#include "framework/gui/native/qt/ProgramWrites.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace fw {
namespace {

QDateTime ToQDateTime(TDateTime value) {
  TDateTimeParts p = DecodeDateTime(value);
  return QDateTime(QDate(p.Year, p.Month, p.Day), QTime(p.Hour, p.Minute, p.Second, p.MSec),
                   QTimeZone::utc());
}

TDateTime FromQDateTime(const QDateTime& dt) {
  QDate d = dt.date();
  QTime t = dt.time();
  return EncodeDateTime({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()});
}

// The program's writes to a field (one field at a time: the GUI runs on one thread).
TProgramWrites Writes;

}  // namespace

TDateTimePicker::TDateTimePicker(TComponent* owner)
    : TControl(owner, QtNative(std::make_unique<QDateTimeEdit>())) {
  QDateTimeEdit* edit = DateTimeEdit(*this);
  edit->setTimeSpec(Qt::UTC);
  edit->setDateTimeRange(QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()),
                         QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc()));
  edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
  edit->setCalendarPopup(true);
  QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [this](const QDateTime& dt) {
    if (!Writes.Writing()) DateTimePickerEvents::Changed(*this, FromQDateTime(dt));
  });
  ShowInitialValue();
}

void ShowDateTime(TDateTimePicker& picker, TDateTime value) {
  Writes.Run([&] { DateTimeEdit(picker)->setDateTime(ToQDateTime(value)); });
}

TDateTime Today() {
  const QDate d = QDate::currentDate();
  return EncodeDate(d.year(), d.month(), d.day());
}

}  // namespace fw
