/*
 * Takes a package from a typed code to lines on an assessment in three steps. The pick resolves
 * the code to an executive package, the expansion reads its members and their class rates, and the
 * append prices them through the caller's pricer. Refusals travel as outcomes whose texts are
 * built here, while members without an exam record are collected by code instead of stopping the
 * expansion.
 */
#include "charging/cash/packageexpansion.h"
#include "catalogue/clsloadexam.h"
#include "session/codesearch.h"
#include "session/modmain.h"

namespace lab::cash {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

QString PackagePick::message() const
{
    switch (outcome) {
    case Outcome::NotFound: return L("Invalid Package Code!");
    case Outcome::NotAPackage: return L("You can only choose for Packaged exams.");
    case Outcome::Picked: break;
    }
    return QString();
}

QString PackagePick::title() const
{
    switch (outcome) {
    case Outcome::NotFound: return L("Invalid Code");
    case Outcome::NotAPackage: return L("Package Entry");
    case Outcome::Picked: break;
    }
    return QString();
}

// The result starts as NotFound, so the early return needs no outcome of its own. The search
// result is stored before it is tested, so a failed search also replaces the previous one.
PackagePick pickPackage(const QString& typed)
{
    PackagePick p;
    const db::Recordset picked = ShowCodeSearch(1, typed, L("B"));
    modMain().CodeSearchResult = picked;
    if (!modMain().CodeFound || picked.isEmpty() || picked.first().text(L("LabExam")).trimmed().isEmpty())
        return p;
    const db::Row exam = picked.first();
    clsLoadExam record(modMain().Connection);
    record.LoadExam(exam.text(L("LabExamID")));
    // The form comes from the exam's own record, loaded by the picked ID, and is compared without
    // regard to case or outer spaces.
    if (record.Form().trimmed().compare(L("K"), Qt::CaseInsensitive) != 0) {
        p.outcome = PackagePick::Outcome::NotAPackage;
        return p;
    }
    p.outcome = PackagePick::Outcome::Picked;
    p.code = exam.text(L("LabExamID"));
    p.name = exam.text(L("LabExam"));
    return p;
}

QString noProfileMessage() { return L("Profile does not exists!"); }
QString noMembersMessage() { return L("There are no exams included in the package!"); }
QString missingMembersMessage(const QStringList& codes)
{
    return L("These exams of the package are not in the exam list and were left out: ") + codes.join(L(", "));
}

PackageExpansion expandPackage(const db::ConnectionPtr& c, const QString& packageCode, const QString& roomClass)
{
    PackageExpansion out;
    const QString code = packageCode.trimmed();
    // Without a profile row the default outcome NoProfile is returned, which keeps it distinct
    // from a profile whose member list is empty.
    if (c->query(L("SELECT ExamId FROM Build_File..tbCoLabProfile WHERE ExamId = ?"), {code}).isEmpty())
        return out;
    const db::Recordset rows = c->call(L("laboratory..LAB_Get_ExamProfiles"), {code});
    if (rows.isEmpty()) {
        out.outcome = PackageExpansion::Outcome::NoMembers;
        return out;
    }
    out.outcome = PackageExpansion::Outcome::Expanded;
    const QString cls = roomClass.trimmed().toUpper();
    clsLoadExam exam(c);
    for (const db::Row r : rows) {
        const QString member = r.text(L("ExamID")).trimmed();
        // One exam object is reloaded for each member, so its values must be copied into the line
        // before the next turn. If no member is found, the outcome is still Expanded, with members
        // empty and missing filled.
        exam.LoadExam(member);
        if (!exam.Found()) {
            out.missing << member;
            continue;
        }
        PackageMemberLine m;
        m.code = exam.ExamID().trimmed().isEmpty() ? member : exam.ExamID().trimmed();
        m.specimenId = r.text(L("SpecimenID"));
        m.specimen = r.text(L("Specimen"));
        // Without a class the rate stays unset, which differs from a rate of 0: the pricer can
        // tell that no class rate was given.
        if (!cls.isEmpty())
            m.classRate = exam.Rate(cls);
        out.members << m;
    }
    return out;
}

int appendPackage(AssessmentEntry& entry, const PackageExpansion& expansion, const ExamLinePricer& pricer)
{
    int added = 0;
    for (const PackageMemberLine& m : expansion.members) {
        // The test also sees lines added earlier in this loop, so a code listed twice in a package
        // is added once.
        if (entry.contains(m.code))
            continue;
        const pricing::AddedExam priced = pricer(m.code, m.classRate);
        if (priced.outcome != pricing::AddOutcome::Added)
            continue;
        AssessmentLine line = assessmentLine(priced);
        line.specimenId = m.specimenId;
        line.specimen = m.specimen;
        line.fee = readerFee(line);
        entry.lines.append(line);
        ++added;
    }
    // Runs once after the loop, even when nothing was added.
    entry.recompute();
    return added;
}

} // namespace lab::cash
