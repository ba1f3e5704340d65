#include "framework/gui/DateTimePicker.h"

#include <QDateTimeEdit>
#include <QTimeZone>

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

}  // namespace

TDateTimePicker::TDateTimePicker(TComponent* owner)
    : TControl(owner, QtNative(std::make_unique<QDateTimeEdit>())) {
  QDateTimeEdit* edit = DateTimeEdit(*this);
  edit->setTimeSpec(Qt::UTC);
  edit->setDateTimeRange(QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()),
                         QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc()));
  edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
  edit->setCalendarPopup(true);
  // Today at midnight until the program sets a value, as a freshly placed picker shows it.
  edit->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0), QTimeZone::utc()));
}

TDateTime TDateTimePicker::DateTime() const {
  return FromQDateTime(DateTimeEdit(*this)->dateTime());
}

void TDateTimePicker::SetDateTime(TDateTime value) {
  DateTimeEdit(*this)->setDateTime(ToQDateTime(value));
}

void TDateTimePicker::SetDate(TDateTime date) {
  SetDateTime(ComposeDateTime(DateOf(date), Time()));
}

void TDateTimePicker::SetTime(TDateTime time) {
  SetDateTime(ComposeDateTime(Date(), TimeOf(time)));
}

}  // namespace fw
