#pragma once

// The check after a posting: whether each charged line reached the
// laboratory master and the patient's bill (the in-patient bill for an
// admission number, the out-patient bill otherwise). Counted on the posting's
// own connection, inside its transaction, so the counts see its rows.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace lab::posting {

struct PostedCounts {
    int masterLines = 0;
    int billLines = 0;
    bool complete() const { return masterLines > 0 && billLines > 0; }
};

// The laboratory master lines and bill lines of one exam under a charge slip.
PostedCounts countPostedLine(db::Connection& c, const QString& idNum, const QString& refNum, const QString& itemId);

// The exam codes among `itemIds` that miss their master line or their bill
// line under the charge slip; empty when the posting is whole.
QStringList incompleteLines(db::Connection& c, const QString& idNum, const QString& refNum, const QStringList& itemIds);

} // namespace lab::posting
