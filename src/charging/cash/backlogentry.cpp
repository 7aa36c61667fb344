/*
 * Supplies the non-visual half of recording requests that already have a paper charge slip. The
 * typed slip number is wrapped into the master's form and checked against the patients already
 * recorded under it; a look-up per patient type fills one common BacklogPatient; and the entered
 * lines become work rows for the printed slip. The functions share no state, so the caller carries
 * the results from one to the next.
 */
#include "charging/cash/backlogentry.h"
#include "charging/cash/assessmentpatient.h"
#include "lookup/patientsearch.h"

namespace lab::cash {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

QString backlogNumber(const QString& csNum) { return L("M") + csNum + L("L"); }

QString BacklogNumberCheck::message() const
{
    switch (outcome) {
    case Empty:
        return L("Please enter the charge slip number.");
    case OtherPatient:
        return L("The charge slip number %1 is already recorded for %2.").arg(number, otherPatient);
    case SamePatient:
        return L("The charge slip number %1 is already recorded for this patient. Add these requests to it?").arg(number);
    // Free has no text, so an empty message means there is nothing to refuse or ask.
    case Free:
        break;
    }
    return QString();
}

QString BacklogNumberCheck::title() const { return L("Charge Slip Number"); }

BacklogNumberCheck checkBacklogNumber(db::Connection& c, const QString& csNum, const QString& hospNum)
{
    BacklogNumberCheck r;
    r.number = backlogNumber(csNum.trimmed());
    // Tested on the typed text, because the wrapped number is not empty even then: blanks alone
    // give "ML".
    if (csNum.trimmed().isEmpty()) {
        r.outcome = BacklogNumberCheck::Empty;
        return r;
    }
    const db::Recordset rs =
        c.query(L("SELECT HospNum FROM LABORATORY..tbLabMaster WHERE RefNum = ? GROUP BY HospNum"), {r.number});
    if (rs.isEmpty())
        return r;
    // One row per hospital number. The first row of another patient decides, even when this
    // patient is on the number too; SamePatient is answered only when each row matched.
    for (const db::Row row : rs) {
        const QString other = row.text(L("HospNum")).trimmed();
        if (other == hospNum.trimmed())
            continue;
        r.outcome = BacklogNumberCheck::OtherPatient;
        // A registered patient, else a walk-in.
        db::Recordset m = c.query(L("SELECT LastName, FirstName, MiddleName FROM PATIENT_DATA..tbMaster WHERE HospNum = ?"), {other});
        if (m.isEmpty())
            m = c.query(L("SELECT LastName, FirstName, MiddleName FROM PATIENT_DATA..tbCashPatient WHERE HospNum = ?"), {other});
        // With no name in either table the hospital number stands in, as in "Hospital No. 123".
        // The final trim removes the blank left by a missing middle name.
        r.otherPatient = m.isEmpty() ? L("Hospital No. ") + other
                                     : m.first().text(L("LastName")).trimmed() + L(", ") + m.first().text(L("FirstName")).trimmed() + L(" ")
                                           + m.first().text(L("MiddleName")).trimmed();
        r.otherPatient = r.otherPatient.trimmed();
        return r;
    }
    r.outcome = BacklogNumberCheck::SamePatient;
    return r;
}

QString backlogSaveErrorMessage() { return L("Unable to Save Data!"); }

QString packageRefusedMessage(const QStringList& missingCodes)
{
    return L("The package was not entered: these exams of it are not in the exam list: ") + missingCodes.join(L(", "));
}

std::optional<BacklogPatient> lookUpBacklogPatient(BacklogPatientKind kind, suite::IPatientSearch* confinedSearch, const QString& typed,
                                                   bool forwardToService)
{
    // nullopt from any branch means nobody was found; the caller gets no partly filled patient.
    BacklogPatient p;
    const QString outRoom = forwardToService ? L("OPS") : L("OPD");
    switch (kind) {
    case BacklogPatientKind::WalkIn: {
        const std::optional<AssessmentPatient> a = lookUpWalkIn(typed);
        if (!a)
            return std::nullopt;
        // The backlog keeps the walk-in's own number as its ID number.
        p = BacklogPatient{a->hospNum, a->hospNum, a->name, a->sex, a->age, a->civilStatus, L("A"), outRoom, std::nullopt, std::nullopt};
        return p;
    }
    case BacklogPatientKind::Charge: {
        // A search of its own: the module's cash-link mode is not touched.
        clsOutpatientSearch s;
        if (!s.ValidatePatient(typed.trimmed()))
            return std::nullopt;
        p.hospNum = s.HospitalNumber();
        p.idNum = s.Idnumber();
        p.name = s.LastName() + L(", ") + s.FirstName() + L(" ") + s.MiddleName();
        p.sex = s.Sex();
        p.age = s.Age();
        p.civilStatus = s.CivilStatus();
        p.accountNum = s.AccountNum();
        p.company = s.Company();
        p.rateClass = L("A");
        p.room = outRoom;
        return p;
    }
    case BacklogPatientKind::Confined: {
        // Confined patients need the window's search component; without one the look-up finds
        // nobody instead of failing.
        if (!confinedSearch)
            return std::nullopt;
        const std::optional<AssessmentPatient> a = lookUpConfined(*confinedSearch, typed);
        if (!a)
            return std::nullopt;
        p = BacklogPatient{a->hospNum, a->idNum, a->name, a->sex, a->age, a->civilStatus, a->roomClass, a->room, std::nullopt, std::nullopt};
        return p;
    }
    }
    return std::nullopt;
}

QList<posting::WorkSlipLine> backlogSlipLines(const QList<AssessmentLine>& lines)
{
    // Stops at the first unfilled line instead of skipping it: filled, empty, filled yields one
    // line, and the third is not printed.
    QList<AssessmentLine> filled;
    for (const AssessmentLine& l : lines) {
        if (!l.filled())
            break;
        filled << l;
    }
    return workSlipLines(filled);
}

QString backlogSlipCaption() { return L("MANUAL REQUEST ENTRY CHARGESLIP PRINTOUT"); }

} // namespace lab::cash
