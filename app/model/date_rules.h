#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace ventrale {

// Today's local date as yyyy-mm-dd (year zero-padded to at least four digits).
QString todayText();

// The date as yyyy-mm-dd, the form every stored date has.
QString dateText(QDate date);

// "^(\d{4})-(\d{2})-(\d{2})$" with month 1..12 and day 1..31; a day beyond the month's end rolls
// over the way a calendar does (2025-02-31 is 3 March 2025).
std::optional<QDate> parseDateText(const QString& text);

// 14 days after parseDateText(text), or after today when the text does not parse.
QString plusFourteenDays(const QString& text);

// The year as stored dates count it: QDate has no year 0, the year "0000" is QDate's year -1.
int calendarYear(QDate date);

} // namespace ventrale
