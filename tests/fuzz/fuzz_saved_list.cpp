// Any bytes as the text of the saved list: the entries read from them are written and read back
// as the same entries, and the written text is stable.

#include "fuzz_check.h"
#include "same_proposal.h"

#include "app/storage/saved_documents.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

using namespace ventrale;

namespace {

constexpr int historyLimit = 12;

SavedTime loadTime(int second) {
    return SavedTime{QDateTime(QDate(2026, 3, 4), QTime(5, 6, second, 7)), 8};
}

// The document holds wall-clock times, so a time is the same when it reads as the same text; an
// hour the clock shows twice may fall on either of its two moments.
bool sameTime(const SavedTime& a, const SavedTime& b) {
    return a.local.isValid() && savedAtText(a) == savedAtText(b);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A zone with summer time, whatever the machine's own: the hour its clock skips and the hour it
    // shows twice are times a saved list from elsewhere may hold.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The store hands over decoded text; malformed UTF-8 never reaches the reader, but replacement
    // characters do no harm here.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto entries = parseHistory(text, fromJson, historyLimit, loadTime(1));
    if (!entries)
        return 0;
    fuzzCheck(entries->size() <= size_t(historyLimit), "at most historyLimit entries");

    const QString written = historyText(*entries);
    // Another load time: an entry whose written time did not read back would show it.
    const auto reread = parseHistory(written, fromJson, historyLimit, loadTime(2));
    fuzzCheck(reread && reread->size() == entries->size(), "every written entry reads back");
    for (size_t i = 0; i < entries->size(); ++i) {
        const HistoryEntry& a = (*entries)[i];
        const HistoryEntry& b = (*reread)[i];
        fuzzCheck(a.id == b.id, "id reads back");
        if (!sameTime(a.savedAt, b.savedAt)) {
            std::fprintf(stderr, "savedAt %s read back as %s\n", qPrintable(savedAtText(a.savedAt)),
                         qPrintable(savedAtText(b.savedAt)));
            fuzzCheck(false, "savedAt reads back");
        }
        fuzzCheck(a.total == b.total, "total reads back");
        if (const char* field = firstDifference(a.data, b.data)) {
            std::fprintf(stderr, "entry %zu: field %s changed\n", i, field);
            fuzzCheck(false, "data reads back");
        }
    }
    fuzzCheck(historyText(*reread) == written, "the saved list's text is stable");
    return 0;
}
