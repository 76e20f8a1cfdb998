#include "app/storage/saved_documents.h"

#include <QTest>

using namespace ventrale;

namespace {

// Entries named by their ids, each with the id as its title too, so that a moved entry shows
// where it came from.
std::vector<HistoryEntry> entries(const QString& ids) {
    std::vector<HistoryEntry> list;
    for (const QString& id : ids.split(u' ', Qt::SkipEmptyParts)) {
        HistoryEntry entry;
        entry.id = id;
        entry.data.proposalTitle = QStringLiteral("old ") + id;
        list.push_back(entry);
    }
    return list;
}

QString idsOf(const std::vector<HistoryEntry>& list) {
    QStringList ids;
    for (const HistoryEntry& entry : list)
        ids << entry.id;
    return ids.join(u' ');
}

} // namespace

class TestSavedDocuments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savedEntryGoesFirstAndTheListIsCut_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("after");
        QTest::newRow("first save") << ""
                                    << "a" << 12 << "a";
        QTest::newRow("new entry in front") << "b c"
                                            << "a" << 12 << "a b c";
        QTest::newRow("saved again moves to the front") << "a b c"
                                                        << "b" << 12 << "b a c";
        QTest::newRow("the last one saved again") << "a b c"
                                                  << "c" << 12 << "c a b";
        QTest::newRow("a new one pushes the oldest out") << "a b c"
                                                         << "d" << 3 << "d a b";
        QTest::newRow("an old one saved again drops none") << "a b c"
                                                           << "c" << 3 << "c a b";
        QTest::newRow("every copy of the id goes") << "a b a c"
                                                   << "a" << 12 << "a b c";
        QTest::newRow("a list read longer than the limit") << "a b c d"
                                                           << "e" << 2 << "e a";
    }
    void savedEntryGoesFirstAndTheListIsCut() {
        QFETCH(QString, before);
        QFETCH(QString, saved);
        QFETCH(int, limit);
        QFETCH(QString, after);
        HistoryEntry entry;
        entry.id = saved;
        entry.data.proposalTitle = QStringLiteral("new");
        const std::vector<HistoryEntry> list = historyWithEntry(entries(before), entry, limit);
        QCOMPARE(idsOf(list), after);
        QCOMPARE(list.front().data.proposalTitle, QStringLiteral("new"));
        for (size_t i = 1; i < list.size(); ++i) // the others are the old entries themselves
            QCOMPARE(list[i].data.proposalTitle, QStringLiteral("old ") + list[i].id);
    }
};

QTEST_GUILESS_MAIN(TestSavedDocuments)
#include "test_saved_documents.moc"
