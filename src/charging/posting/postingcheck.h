#pragma once

// The check after a posting: whether each charged line reached the
// laboratory master and the patient's bill (the in-patient bill for an
// admission number, the out-patient bill otherwise). Counted on the posting's
// own connection, inside its transaction, so the counts see its rows.

#include "platform/db/connection.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace lab::posting {

struct PostedCounts {
    int masterLines = 0;
    int billLines = 0;
    bool complete() const { return masterLines > 0 && billLines > 0; }
};

// The exam codes (trimmed) that stand under a charge slip in the laboratory
// master and in the patient's bill: both read in one statement, a round
// trip on a server of its own, however many lines the slip has.
struct PostedItems {
    QSet<QString> master;
    QSet<QString> bill;
};
PostedItems postedItems(db::Connection& c, const QString& idNum, const QString& refNum);

// The laboratory master lines and bill lines of one exam under a charge slip.
PostedCounts countPostedLine(db::Connection& c, const QString& idNum, const QString& refNum, const QString& itemId);

// The exam codes among `itemIds` that miss their master line or their bill
// line under the charge slip; empty when the posting is whole (one read).
QStringList incompleteLines(db::Connection& c, const QString& idNum, const QString& refNum, const QStringList& itemIds);

} // namespace lab::posting
