/*
 * Registers, searches, loads and updates walk-in patients by calling stored procedures over the
 * module's shared connection; conn() refuses with a DbError while there is none. A registration
 * takes one of two roads: AddNewCashPatient lets the procedure give the hospital number, while
 * SaveOlderWalkIn first draws one through DrawWalkInNumber and then files the patient under it.
 * Procedure arguments go by position, so the order inside the braced lists must stay as it is.
 */
#include "lookup/walkin.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "session/modmain.h"

namespace lab::lookup {

namespace {
db::Connection& conn()
{
    if (!modMain().Connection)
        throw db::DbError(QStringLiteral("The module is not connected to the databases."));
    return *modMain().Connection;
}

// An invalid date becomes an empty string, which is how the two callers send a patient without a
// birth date; 3 January 2003 goes out as "01/03/2003".
QString birthText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString(); }
} // namespace

QString addressDisplay(const QString& zipCode, const QString& town, const QString& province)
{
    return zipCode + QLatin1Char(' ') + town + QStringLiteral(", ") + province;
}

QString walkInLastNameMissing() { return QStringLiteral("Please type the patient's last name."); }

QString AddNewCashPatient(const NewWalkIn& w)
{
    // Just the test trims: a name made of spaces is refused, but an accepted name is sent exactly
    // as typed.
    if (w.LastName.trimmed().isEmpty())
        throw db::DbError(walkInLastNameMissing());
    db::Connection& c = conn();
    const db::Recordset rs = c.call(QStringLiteral("laboratory..LAB_AddNewCashPatient"),
                                    {w.LastName, w.FirstName, w.MiddleName, w.HouseStreet, w.Purok, w.ZipCode, w.BirthDate, w.Age, w.Sex,
                                     w.CivilStatus});
    c.call(QStringLiteral("laboratory..LAB_Get_LastOPDNum"));
    // An empty answer from the procedure gives an empty number, not an error, so the caller has to
    // test for it.
    return rs.isEmpty() ? QString() : rs.first().text(QStringLiteral("HospNum"));
}

db::Recordset ListWalkIn(int kind, const QString& text)
{
    return conn().call(QStringLiteral("Patient_Data..spGlobal_ListWalkIn"), {QString::number(kind), text});
}

std::optional<WalkInFile> LoadWalkIn(const QString& hospNum)
{
    const db::Recordset rs = conn().call(QStringLiteral("Patient_Data..spGlobal_LoadWalkIn"), {hospNum});
    if (rs.isEmpty())
        return std::nullopt;
    const db::Row r = rs.first();
    WalkInFile w;
    w.HospNum = r.text(QStringLiteral("HospNum"));
    w.LastName = r.text(QStringLiteral("LastName"));
    w.FirstName = r.text(QStringLiteral("FirstName"));
    w.MiddleName = r.text(QStringLiteral("MiddleName"));
    w.BirthDate = r.date(QStringLiteral("BirthDate"));
    w.Age = r.text(QStringLiteral("Age"));
    w.Sex = r.text(QStringLiteral("Sex"));
    w.CivilStatusId = r.text(QStringLiteral("CivilStatusId"));
    w.address1 = r.text(QStringLiteral("address1"));
    w.Address2 = r.text(QStringLiteral("Address2"));
    w.Address3 = r.text(QStringLiteral("Address3"));
    w.ZipCode = r.text(QStringLiteral("ZipCode"));
    return w;
}

void UpdateWalkIn(const WalkInUpdate& w)
{
    conn().call(QStringLiteral("Patient_Data..spGlobal_UpdateWalkIn"),
                {w.HospNum, w.LastName, w.FirstName, w.MiddleName, birthText(w.BirthDate), w.Age, w.Sex, w.CivilStatus, w.HouseStreet,
                 w.Barangay, w.ZipCode});
}

QString DrawWalkInNumber(db::Connection& c)
{
    for (;;) {
        QString number;
        {
            db::Transaction tx(c);
            // The increment and the read are one statement, so two stations drawing at once get
            // different numbers. A null transnum counts as 0 and gives 1.
            const db::Recordset rs = c.query(QStringLiteral("UPDATE Patient_Data..tbLastWalkInNum SET transnum = COALESCE(transnum, 0) + 1 "
                                                            "RETURNING transnum, lastopd"));
            if (rs.isEmpty())
                throw db::DbError(QStringLiteral("The walk-in number counter (Patient_Data..tbLastWalkInNum) has no row."));
            const QString last = rs.first().text(QStringLiteral("lastopd")).trimmed();
            // The prefix is the first letter of the last number issued: lastopd "W41" with
            // transnum now 42 gives "W42". An empty lastopd starts the series with "W".
            number = (last.isEmpty() ? QStringLiteral("W") : last.left(1)) + QString::number(rs.first().integer(QStringLiteral("transnum")));
            c.execute(QStringLiteral("UPDATE Patient_Data..tbLastWalkInNum SET lastopd = ?"), {number});
            tx.commit();
        }
        // A number already on file is skipped. Its draw was committed above, so the next round
        // goes on to the following number instead of meeting the same one again.
        const QVariant used = c.scalar(QStringLiteral("SELECT COUNT(*) AS RecCount FROM Patient_Data..tbCashPatient WHERE Hospnum = ?"), {number});
        if (used.toInt() == 0)
            return number;
    }
}

QString SaveOlderWalkIn(const OlderWalkIn& w)
{
    db::Connection& c = conn();
    // DrawWalkInNumber commits a transaction of its own, so it must not run inside one that is
    // still open on this connection.
    if (c.inTransaction())
        throw db::DbError(QStringLiteral("A walk-in number cannot be drawn inside another save."));
    const QString number = DrawWalkInNumber(c);
    db::Transaction tx(c);
    const bool exists = !c.query(QStringLiteral("SELECT HospNum FROM Patient_Data..tbCashPatient WHERE hospnum = ?"), {number}).isEmpty();
    c.call(QStringLiteral("sp_LabAddcashpatient"),
           {exists ? QStringLiteral("1") : QStringLiteral("0"), number, w.LastName.trimmed(), w.FirstName.trimmed(), w.MiddleName.trimmed(),
            w.House, w.Barangay, w.ZipCode, w.Sex, birthText(w.BirthDate), w.CivilStatus, w.Age});
    tx.commit();
    return number;
}

} // namespace lab::lookup
