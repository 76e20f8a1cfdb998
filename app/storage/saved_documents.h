#pragma once

#include "app/model/proposal.h"
#include "app/storage/history_entry.h"

#include <QString>

#include <optional>
#include <vector>

namespace ventrale {

// The three documents that hold what the application remembers between runs.
inline const QString draftDocument = QStringLiteral("draft");
inline const QString historyDocument = QStringLiteral("history");
inline const QString currentDocument = QStringLiteral("current");

using ProposalReader = Proposal (*)(const Json&);

// "draft": the compact JSON of the proposal.
QString draftText(const Proposal& proposal);
// The proposal of a draft, or nothing when the text is not JSON or not a JSON object.
std::optional<Proposal> parseDraft(const QString& text, ProposalReader fromJson);

// "history": a compact JSON array of {id, savedAt, total, data}, in list order.
QString historyText(const std::vector<HistoryEntry>& entries);
// The first `limit` entries in file order, skipping elements that are not an object with a string
// id and an object data; nothing when the text is not JSON or not a JSON array. An unreadable
// savedAt becomes loadTime.
std::optional<std::vector<HistoryEntry>> parseHistory(const QString& text, ProposalReader fromJson, int limit,
                                                      const SavedTime& loadTime);

// The saved list after a save of entry: entry first, then the old entries with another id in their
// order, cut to the first `limit`.
std::vector<HistoryEntry> historyWithEntry(std::vector<HistoryEntry> history, HistoryEntry entry, int limit);

} // namespace ventrale
