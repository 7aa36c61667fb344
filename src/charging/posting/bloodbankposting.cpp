/*
 * Writes the print lines of a blood bank request by handing replaceWorkRows a callback that saves
 * one line through a stored routine.
 */
#include "charging/posting/bloodbankposting.h"
#include "charging/posting/wardposting.h"

namespace lab::posting {

QString FillBloodBankPrintTables(db::Connection& c, const QString& employeeCode, const QString& requestingNurse,
                                 const QList<PrintLine>& lines)
{
    return replaceWorkRows(c, employeeCode, lines, [&](const PrintLine& p) {
        const PostingLine& l = p.line;
        // Arguments go by position, so their order matters; the station request number is passed
        // twice, first as it stands and last trimmed.
        c.call(QStringLiteral("Laboratory..Lab_SaveRequestForm_Communication_New"),
               {QStringLiteral("LB"), l.examCode.trimmed(), l.specimenId, employeeCode, p.sectionId, requestingNurse, p.typeText, QString(),
                l.stationRequestNum, l.remarks, l.stationRequestNum.trimmed()});
    });
}

} // namespace lab::posting
