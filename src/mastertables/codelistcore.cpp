/*
 * Saves rows of the culture code lists along one path, with a CodeListKind supplying what differs:
 * table, procedures, log prefix and potency. A caller picks a kind and passes it to nextCode or
 * saveCodeListRow; the save draws its own code and does not rely on one nextCode gave earlier.
 */
#include "mastertables/codelistcore.h"
#include "mastertables/savelog.h"
#include "platform/db/codes.h"
#include "platform/db/transaction.h"

namespace lab::mastertables {

const CodeListKind& antibioticList()
{
    static const CodeListKind k{QStringLiteral("Build_File..tbCoAntibiotic"), QStringLiteral("Lab_BF_SearchAntibiotic"),
                                QStringLiteral("Lab_BF_CheckAntibiotic"), QStringLiteral("Lab_BF_SaveAntibiotic"),
                                QStringLiteral("BUILD ANTIBIOTIC "), true};
    return k;
}

const CodeListKind& bacteriaList()
{
    static const CodeListKind k{QStringLiteral("Build_File..tbCoBacteria"), QStringLiteral("Lab_BF_SearchBacteria"),
                                QStringLiteral("Lab_BF_CheckBacteria"), QStringLiteral("Lab_BF_SaveBacteria"),
                                QStringLiteral("BUILD Bacteria "), false};
    return k;
}

QString nextCode(db::Connection& c, const CodeListKind& kind)
{
    return db::nextNumericCode(c, kind.table, QStringLiteral("Code"));
}

CodeListSaveResult saveCodeListRow(db::Connection& c, const CodeListKind& kind, const CodeListValues& v, bool isNew,
                                   const QString& employeeCode, QString* savedCode)
{
    // The Duplicate and NoRow returns below leave before commit(), so nothing done under this
    // transaction is kept.
    db::Transaction tx(c);
    QString code = v.code.trimmed();
    if (isNew) {
        // Workstations adding one name at the same moment take turns: the
        // first adds it, the others find it and are told it exists.
        db::lockListForAdding(c, kind.table);
        if (!c.call(kind.checkProcedure, {v.description.trimmed()}).isEmpty())
            return CodeListSaveResult::Duplicate;
        // The row goes in under a code no one holds: two workstations
        // adding at once never share one.
        code = db::insertUnderNextCode(c, kind.table, QStringLiteral("Code"));
    } else if (code.isEmpty()) {
        // A changed row is found by its code, so a blank one, even if only spaces, cannot be
        // saved.
        return CodeListSaveResult::NoRow;
    }
    const QString status = v.active ? QStringLiteral("A") : QStringLiteral("I");
    const QString pos = v.gramPositive ? QStringLiteral("1") : QStringLiteral("0");
    const QString neg = v.gramNegative ? QStringLiteral("1") : QStringLiteral("0");
    // The values go by position: seven with the potency in third place, six without it.
    if (kind.hasPotency)
        c.call(kind.saveProcedure, {code, v.description, v.discPotency, status, employeeCode, pos, neg});
    else
        c.call(kind.saveProcedure, {code, v.description, status, employeeCode, pos, neg});
    // Logged once the code is final, so a new antibiotic 12 gives "BUILD ANTIBIOTIC 12".
    logInsideSave(c, employeeCode, kind.logPrefix + code);
    tx.commit();
    // Answered only after the commit, so a failed save leaves the caller's text untouched.
    if (savedCode)
        *savedCode = code;
    return CodeListSaveResult::Saved;
}

} // namespace lab::mastertables
