// Procedures of the blood bank's charging: its bill line, the claim of a
// station line with the quantity issued, the request number that carries a
// charged exam, and the request-form row of a charged station line.
//
// Like every procedure they run inside the caller's transaction and never
// commit; a refusal is an error (DbError) so that the caller rolls its whole
// save back.
#include "databases/databases.h"
#include "databases/postingrows.h"
#include "databases/requestrules.h"
#include "platform/core/money.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

namespace {

// A quantity handed on typed, or typed as text; in hundredths.
Money quantityOf(const ProcArgs& a, int i, const QString& what)
{
    if (a.value(i).userType() == qMetaTypeId<Quantity>())
        return Money::fromCents(a.value(i).value<Quantity>().inHundredths());
    bool ok = false;
    const Money q = Money::fromText(a.text(i).trimmed(), &ok);
    if (!ok || a.text(i).trimmed().isEmpty())
        throw DbError(notANumber(what, a.text(i)));
    return q;
}

} // namespace

void registerBloodBankProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // The bill line of a blood-bank charge: the same line, with the same 14
    // values, as lab_appendbillingcharge_new writes.
    r.add({QStringLiteral("LABORATORY.Lab_AppendBillingCharge_Newer"), 12, 14, true, [](Connection& c, const ProcArgs& a) {
               return c.call(QStringLiteral("laboratory..lab_appendbillingcharge_new"), a.all());
           }});

    // Claims a pending blood-bank station line for a charge slip (employee,
    // station RequestNum, requested quantity, issued quantity, RefNum): the
    // issued quantity must be the one requested, the line still pending.
    r.add({QStringLiteral("LABORATORY.Lab_UpdateNurse_BloodBank"), 5, 5, true, [](Connection& c, const ProcArgs& a) {
               const QString requestNum = a.text(1).trimmed();
               const QString refNum = a.text(4).trimmed();
               if (requestNum.isEmpty())
                   throw DbError(QStringLiteral("The station request number is missing."));
               if (refNum.isEmpty())
                   throw DbError(QStringLiteral("The charge slip number is missing."));
               const Money requested = quantityOf(a, 2, QStringLiteral("requested quantity"));
               const Money issued = quantityOf(a, 3, QStringLiteral("issued quantity"));
               if (issued != requested || issued.cents() <= 0)
                   throw DbError(QStringLiteral("The quantity issued (%1) is not the quantity requested (%2).").arg(a.text(3).trimmed(), a.text(2).trimmed()));
               const Recordset rs = c.query(QStringLiteral("SELECT Quantity, COALESCE(RecordStatus, '') AS RecordStatus FROM STATION..tbNurseCommunicationFile "
                                                           "WHERE RequestNum = ? AND ItemID <> ?"),
                                            {requestNum, cancellationNoticeCode()});
               if (rs.isEmpty())
                   throw DbError(QStringLiteral("The station request %1 was not found.").arg(requestNum));
               if (rs.rowCount() > 1)
                   throw DbError(QStringLiteral("The station request number %1 names more than one line.").arg(requestNum));
               const QString status = rs.first().text(QStringLiteral("RecordStatus")).trimmed().toUpper();
               if (status == stationRevokedStatus())
                   throw DbError(cancelledMessage());
               if (!status.isEmpty())
                   throw DbError(processedMessage());
               if (Money::fromText(rs.first().text(QStringLiteral("Quantity"))) != requested)
                   throw DbError(QStringLiteral("The station request %1 is not for the quantity %2.").arg(requestNum, a.text(2).trimmed()));
               // Taken only while still pending: a workstation that got there
               // first leaves this one nothing to update.
               const int n = c.execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = ?, ReferenceNum = ?, "
                                                      "ProcessedDate = getdate(), ProcessedBy = ? WHERE RequestNum = ? "
                                                      "AND (RecordStatus IS NULL OR RecordStatus = '')"),
                                       {stationProcessedStatus(), refNum, a.text(0).trimmed(), requestNum});
               if (n != 1)
                   throw DbError(processedMessage());
               return Recordset();
           }});

    // The station request number that carries an exam charged under a
    // charge slip (RefNum, exam code): one row, NurseRequestNum.
    r.add({QStringLiteral("LABORATORY.Lab_GetNewNurseRequestNum"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               return c.query(QStringLiteral("SELECT MAX(RequestNum) AS NurseRequestNum FROM STATION..tbNurseCommunicationFile "
                                             "WHERE ReferenceNum = ? AND ItemID = ?"),
                              {a.text(0).trimmed(), a.text(1).trimmed()});
           }});

    // A request-form row of a charged station line ("LB", exam code,
    // specimen, employee, section, requesting nurse, type, account, station
    // RequestNum, remarks, RequestNum again), stored under the charge slip
    // that station line carries.
    r.add({QStringLiteral("LABORATORY.Lab_SaveRequestForm_Communication_New"), 11, 11, true, [](Connection& c, const ProcArgs& a) {
               const QString requestNum = a.text(10).trimmed().isEmpty() ? a.text(8).trimmed() : a.text(10).trimmed();
               const Recordset rs = c.query(QStringLiteral("SELECT COALESCE(MAX(ReferenceNum), '') AS RefNum FROM STATION..tbNurseCommunicationFile "
                                                           "WHERE RequestNum = ?"),
                                            {requestNum});
               const QString refNum = rs.isEmpty() ? QString() : rs.first().text(QStringLiteral("RefNum")).trimmed();
               if (refNum.isEmpty())
                   throw DbError(QStringLiteral("The station request %1 carries no charge slip.").arg(requestNum));
               return c.call(QStringLiteral("Laboratory..Lab_SaveRequestForm"),
                             {a.value(0), a.value(1), a.value(2), a.value(3), a.value(4), a.value(5), a.value(6), a.value(7), requestNum,
                              a.value(9), QString(), QString(), refNum});
           }});
}

} // namespace lab::databases
