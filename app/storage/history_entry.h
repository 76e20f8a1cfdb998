#pragma once

#include "app/model/proposal.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace ventrale {

// A local date and time to the microsecond. QDateTime stops at milliseconds, so the three digits
// beyond them are kept beside it.
struct SavedTime {
    QDateTime local;
    int microseconds = 0; // 0 to 999
};

// One saved proposal of the saved list. Made whole and never edited afterwards.
struct HistoryEntry {
    QString id;
    SavedTime savedAt;           // when the entry was last saved
    std::optional<double> total; // the grand total then, nothing without priced content
    Proposal data;
};

// The local time of a count of microseconds since 1970-01-01 UTC.
SavedTime savedTimeFromEpoch(qint64 microsecondsSinceEpoch);

// yyyy-MM-ddTHH:mm:ss.zzz, followed by three more digits when the microseconds are not zero.
QString savedAtText(const SavedTime& time);

// Reads an ISO-8601 date and time (the form of savedAtText among them); a time with a zone is
// converted to local time, and a local time the clock skipped is read as the time it shows after
// the change. Nothing when the text is not such a time.
std::optional<SavedTime> parseSavedAt(const QString& text);

// itemWord + "-" + the microseconds since the epoch, in decimal.
QString historyId(const QString& itemWord, qint64 microsecondsSinceEpoch);

} // namespace ventrale
