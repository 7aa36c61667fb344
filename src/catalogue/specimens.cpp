/*
 * Keeps the catalogue's specimens, exam links and profiles by way of stored procedures. Each save
 * or delete opens a transaction, makes its calls and commits last, so an error on the way leaves
 * nothing half done. The specimen writes put their log line inside that same transaction, while
 * the profile writes add none here.
 */
#include "catalogue/specimens.h"
#include "catalogue/examproperties.h"
#include "platform/db/transaction.h"

namespace lab {

QString NextSpecimenCode(db::Connection& c)
{
    return NextMasterCode(c, QStringLiteral("Build_File..tbCoLabSpecimen"), QStringLiteral("SpecimenID"));
}

QString SaveSpecimen(db::Connection& c, const SpecimenSave& s, const QString& employeeCode)
{
    // This outer transaction holds the save and its log line together; each attempt below runs in
    // an inner one of its own.
    db::Transaction tx(c);
    QString code = s.specimenCode.trimmed();
    const bool adding = s.saveMode == QLatin1String("1");
    if (adding)
        code = NextSpecimenCode(c);
    // Changing or linking needs the caller's code, while an add has just replaced whatever the
    // caller sent.
    if (code.isEmpty())
        throw db::DbError(QStringLiteral("Choose a specimen first."));
    // attempt counts from 0 and the error is passed on at 20, so an add makes at most 21 calls,
    // each retry under a freshly read code. Other modes get one call.
    for (int attempt = 0;; ++attempt) {
        // A failed call leaves only this inner transaction uncommitted, so the next attempt can go
        // on within the outer one.
        db::Transaction sp(c);
        try {
            // Mode "0" sends the exam code and a blank description; the other modes send the
            // description and a blank exam code.
            c.call(QStringLiteral("Lab_SaveSpecimen"),
                   {s.saveMode, s.saveMode == QLatin1String("0") ? s.examCode.trimmed() : QString(), code,
                    s.saveMode == QLatin1String("0") ? QString() : s.description, s.active, s.specimenClass, s.reportGroup});
            sp.commit();
            break;
        } catch (const db::DbError&) {
            // Only a new specimen whose code another workstation took
            // meanwhile is tried again, under the next code.
            if (!adding || attempt >= 20)
                throw;
        }
        code = NextSpecimenCode(c);
    }
    // Logged after the loop because a retry may have changed the code.
    LogOn(c, employeeCode,
          s.saveMode == QLatin1String("0") ? QStringLiteral("BUILD EXAM SPECIMEN ") + s.examCode.trimmed()
                                           : QStringLiteral("BUILD SPECIMEN ") + code);
    tx.commit();
    return code;
}

void DeleteSpecimenExam(db::Connection& c, const QString& examCode, const QString& specimenCode, const QString& employeeCode)
{
    db::Transaction tx(c);
    c.call(QStringLiteral("Lab_DeleteSpecimenExam"), {examCode.trimmed(), specimenCode.trimmed()});
    LogOn(c, employeeCode, QStringLiteral("DELETE EXAM SPECIMEN %1 %2").arg(examCode.trimmed(), specimenCode.trimmed()));
    tx.commit();
}

QList<ProfileMember> LoadProfileMembers(db::Connection& c, const QString& profileCode)
{
    QList<ProfileMember> list;
    for (const db::Row& r : c.call(QStringLiteral("Lab_BF_SearchProfileExams"), {profileCode.trimmed()})) {
        ProfileMember m;
        m.Counter = r.text(QStringLiteral("Counter"));
        m.ExamID = r.text(QStringLiteral("ExamID"));
        m.ExamName = r.text(QStringLiteral("ExamName"));
        m.SpecimenID = r.text(QStringLiteral("SpecimenID"));
        m.Specimen = r.text(QStringLiteral("Specimen"));
        const QString fixed = r.text(QStringLiteral("FixedSpecimen")).trimmed();
        m.FixedSpecimen = fixed.isEmpty() ? QStringLiteral("0") : fixed;
        list << m;
    }
    return list;
}

int SaveProfileMembers(db::Connection& c, const QString& profileCode, const QList<ProfileMember>& members,
                       const QString& employeeCode)
{
    const QString profile = profileCode.trimmed();
    if (profile.isEmpty())
        throw db::DbError(QStringLiteral("Choose a profile first."));
    db::Transaction tx(c);
    // The old rows go first, so an empty list clears the profile and answers 0.
    c.call(QStringLiteral("Lab_BF_DeleteProfileDetails"), {profile});
    int n = 0;
    for (const ProfileMember& m : members) {
        // Skipped before the counter moves, so the numbers have no gaps: members A, blank, B are
        // stored as A 1 and B 2, and the answer is 2.
        if (m.ExamID.trimmed().isEmpty())
            continue;
        ++n;
        c.call(QStringLiteral("LAB_AddProfileEntry"),
               {profile, m.ExamID.trimmed(), QString::number(n), m.SpecimenID.trimmed(), employeeCode,
                m.FixedSpecimen.trimmed() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0")});
    }
    tx.commit();
    return n;
}

void SaveProfileHeader(db::Connection& c, const QString& examCode, const QString& classLetter, bool active)
{
    db::Transaction tx(c);
    c.call(QStringLiteral("LAB_AddProfile"), {examCode.trimmed(), QString(), classLetter, active ? QStringLiteral("1") : QStringLiteral("0")});
    tx.commit();
}

} // namespace lab
