/*
 * Turns the lines of a charge slip into a full list of the rows to be written, before any of them
 * is written. loadPostingFacts does the reading from the catalogue, planPosting then works in
 * memory from those facts alone, and describePlan prints the result as text. Both of the first two
 * choose their lines through postedLineIndexes and look exams up under key(), so the facts match
 * the plan. Give both the same options: barcode prefixes and reader revenues are loaded only when
 * the options ask for them.
 */
#include "charging/posting/postingplan.h"
#include "databases/requestrules.h"

#include <QSet>
#include <QTextStream>

namespace lab::posting {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// Codes compare without regard to letter case or trailing blanks, as the
// databases compare them.
QString key(const QString& code) { return code.trimmed().toUpper(); }

// "?, ?, ?" for an IN list of n values.
QString placeholders(qsizetype n)
{
    // For n 0 the text is empty, and "IN ()" is not valid SQL, so each caller checks that its list
    // has values before it builds the query.
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << L("?");
    return marks.join(L(", "));
}

// The values keep the order of the list and are bound by position, one for each mark from
// placeholders().
QVariantList variants(const QStringList& values)
{
    QVariantList out;
    for (const QString& v : values)
        out << v;
    return out;
}

// What the plan reads of an exam, with its section's barcode prefix (one
// prefix at most per section).
const char* const kExamFacts =
    "e.LabExamID AS ExamID, COALESCE(e.SectionID, '') AS SectionID, COALESCE(e.Form, '') AS Form, "
    "COALESCE(e.ProfFeeE, 0) AS ProfFeeE, COALESCE(e.RateE, 0) AS RateE, COALESCE(p.BarcodeID, '') AS BarcodePrefix ";
// A left join, so that an exam whose section has no prefix is still found; its prefix then reads
// as the empty text.
const char* const kExamJoins =
    "LEFT JOIN LABORATORY..tbLabBarcodePrefix p ON p.LabSectionID = e.SectionID ";

// Form "C" marks an exam as a profile, whatever the letter case or the blanks around it. That flag
// decides later whether the line is posted as one exam or split into its members.
ExamFacts examFacts(const db::Row& r)
{
    ExamFacts f;
    f.examId = r.text(L("ExamID"));
    f.sectionId = r.text(L("SectionID"));
    f.profile = r.text(L("Form")).trimmed().compare(L("C"), Qt::CaseInsensitive) == 0;
    f.profFeeE = r.money(L("ProfFeeE"));
    f.rateE = r.money(L("RateE"));
    return f;
}

// Rows of a two-column answer matched back to the asked keys, without
// regard to letter case or trailing blanks (as the database compares them).
QHash<QString, QString> byKey(const db::Recordset& rs, const QString& keyColumn, const QString& valueColumn, const QStringList& asked)
{
    QHash<QString, QString> out;
    for (const db::Row r : rs) {
        const QString got = r.text(keyColumn).trimmed();
        // The result is keyed by the spelling that was asked for, not the one the database
        // returned, so callers can look up with their own text. Asked "d1" and "D1" both get the
        // answer of a row "D1". When several rows match one key, the first stays.
        for (const QString& a : asked)
            if (!out.contains(a) && a.trimmed().compare(got, Qt::CaseInsensitive) == 0)
                out.insert(a, r.text(valueColumn));
    }
    return out;
}

QString stat(const PostingLine& l) { return l.stat ? L("Y") : L("N"); }

} // namespace

// The pointer leads into the exams hash, so do not keep it across an insert there. A null result
// means the code was not loaded.
const ExamFacts* PostingFacts::exam(const QString& code) const
{
    auto it = exams.constFind(key(code));
    return it == exams.constEnd() ? nullptr : &it.value();
}

// Gives positions in the caller's list rather than copies, so a plan line can be traced back to
// its charge line. With a good line, a delayed one, one without a code and another good one, the
// result is 0 and 3.
QList<int> postedLineIndexes(const QList<PostingLine>& lines)
{
    QList<int> out;
    for (int i = 0; i < lines.size(); ++i)
        if (!lines.at(i).delayed && !lines.at(i).examCode.trimmed().isEmpty())
            out << i;
    return out;
}

// Every distinct reader id that is not blank gets an entry under its trimmed form. A doctor who is
// not found and one without a revenue code both get "MD", so a caller need not tell the two apart.
QHash<QString, QString> readerRevenueIds(db::Connection& c, const QStringList& readerIds)
{
    QStringList readers;
    for (const QString& id : readerIds)
        if (const QString r = id.trimmed(); !r.isEmpty() && !readers.contains(r))
            readers << r;
    QHash<QString, QString> out;
    if (readers.isEmpty())
        return out;
    const db::Recordset rs = c.query(L("SELECT DoctorID, COALESCE(ChargeRevenueID, '') AS RevenueID FROM BUILD_FILE..tbCoDoctor "
                                       "WHERE DoctorID IN (%1)")
                                         .arg(placeholders(readers.size())),
                                     variants(readers));
    const QHash<QString, QString> found = byKey(rs, L("DoctorID"), L("RevenueID"), readers);
    for (const QString& r : readers) {
        const QString revenue = found.value(r).trimmed();
        out.insert(r, revenue.isEmpty() ? L("MD") : revenue);
    }
    return out;
}

PostingFacts loadPostingFacts(db::Connection& c, const QList<PostingLine>& lines, const PostingOptions& options)
{
    PostingFacts facts;
    QStringList codes;
    for (int i : postedLineIndexes(lines)) {
        const QString k = key(lines.at(i).examCode);
        // A code charged on two lines is asked for once; both lines later find the same entry
        // through key().
        if (!codes.contains(k, Qt::CaseInsensitive))
            codes << k;
    }
    if (codes.isEmpty())
        return facts;
    // Keeps the first prefix seen for a section. Both reads below call it, since a profile's
    // members can belong to sections that no charged line names.
    const auto notePrefix = [&](const db::Row& r, const ExamFacts& f) {
        if (options.barcodes && !facts.barcodePrefixes.contains(f.sectionId))
            facts.barcodePrefixes.insert(f.sectionId, r.text(L("BarcodePrefix")));
    };

    // The lines' exams, in one read.
    for (const db::Row r : c.query(QStringLiteral("SELECT ") + QLatin1String(kExamFacts) + QStringLiteral("FROM BUILD_FILE..tbCoLabExam e ")
                                       + QLatin1String(kExamJoins) + QStringLiteral("WHERE e.LabExamID IN (%1)").arg(placeholders(codes.size())),
                                   variants(codes))) {
        const QString k = key(r.text(L("ExamID")));
        if (facts.exams.contains(k))
            continue;
        const ExamFacts f = examFacts(r);
        facts.exams.insert(k, f);
        notePrefix(r, f);
    }
    // Each profile's members in their order, with their own exams, in one
    // read. A member code left empty ends the profile; a member the
    // catalogue does not hold comes without its exam (the plan refuses it).
    QStringList profiles;
    // The profiles are gathered before the members are read, because that read adds exams to the
    // same hash. A member that is itself a profile is therefore not split any further.
    for (auto it = facts.exams.cbegin(); it != facts.exams.cend(); ++it)
        if (it.value().profile)
            profiles << it.key();
    if (!profiles.isEmpty()) {
        // The rows come sorted by Counter within a profile, and the rule of the empty code depends
        // on that order. Members A, B, empty, C give A and B: the empty row puts the profile in
        // ended, and C is then skipped. Other profiles in the same answer go on as usual.
        QSet<QString> ended;
        for (const db::Row r : c.query(QStringLiteral("SELECT d.ProfileID AS ProfileID, d.ExamID AS MemberID, d.SpecimenID AS MemberSpecimenID, "
                                                      "d.FixedSpecimen AS FixedSpecimen, ")
                                           + QLatin1String(kExamFacts)
                                           + QStringLiteral("FROM BUILD_FILE..tbCoLabProfileDetail d LEFT JOIN BUILD_FILE..tbCoLabExam e "
                                                            "ON e.LabExamID = d.ExamID ")
                                           + QLatin1String(kExamJoins)
                                           + QStringLiteral("WHERE d.ProfileID IN (%1) ORDER BY d.ProfileID, d.Counter").arg(placeholders(profiles.size())),
                                       variants(profiles))) {
            const QString profile = key(r.text(L("ProfileID")));
            const QString member = r.text(L("MemberID")).trimmed();
            if (ended.contains(profile))
                continue;
            if (member.isEmpty()) {
                ended.insert(profile);
                continue;
            }
            facts.profiles[profile] << ProfileMember{member, r.integer(L("FixedSpecimen")) == 1, r.text(L("MemberSpecimenID")).trimmed()};
            // ExamID comes from the joined exam table and is empty when the join found nothing,
            // while MemberID is the code the profile names. The member is listed either way; only
            // its exam facts are left out, and planPosting finds the gap by that.
            if (!r.text(L("ExamID")).isEmpty() && !facts.exam(member)) {
                const ExamFacts f = examFacts(r);
                facts.exams.insert(key(member), f);
                notePrefix(r, f);
            }
        }
    }

    // The extra read is made only when bills are written and the revenue depends on the doctor.
    // Blank and repeated reader ids are dropped inside readerRevenueIds.
    if (options.bills && options.readerRevenue == ReaderRevenue::DoctorChargeRevenue) {
        QStringList readers;
        for (int i : postedLineIndexes(lines))
            readers << lines.at(i).readerId;
        facts.readerRevenues = readerRevenueIds(c, readers);
    }
    return facts;
}

// Builds the plan from its arguments alone, with no connection and no clock, so the same input
// gives the same plan. Each posted line becomes one LinePlan holding its rows of every kind, and
// what belongs to the whole slip (labels, log text, clean-up) goes on the plan itself.
PostingPlan planPosting(const PostingHeader& h, const QList<PostingLine>& lines, const PostingOptions& o, const PostingFacts& facts,
                        const QString& refNum, const QDateTime& when)
{
    PostingPlan plan;
    plan.refNum = refNum;
    plan.when = when;
    // The charging employee goes on the bill and the log, and falls back to the signed-in one when
    // blank. Master, logbook and request form rows carry the signed-in employee instead.
    plan.chargingEmployee = h.chargingEmployee.trimmed().isEmpty() ? h.signedInEmployee.trimmed() : h.chargingEmployee.trimmed();
    plan.verify = o.verify;
    if (!o.logText.isEmpty())
        plan.logLine = o.logText + refNum;
    if (o.requestFormRows)
        plan.requestFormCleanup = h.signedInEmployee.trimmed();
    const QString signedIn = h.signedInEmployee.trimmed();
    // Stands outside the loop so that labels are unique over the whole slip, not just within a
    // line.
    QSet<QString> labelled;

    for (int index : postedLineIndexes(lines)) {
        const PostingLine& l = lines.at(index);
        const ExamFacts* exam = facts.exam(l.examCode);
        if (!exam)
            continue;  // refused before the plan (ChargeSlipPosting)
        LinePlan lp;
        lp.index = index;
        lp.name = l.description.isEmpty() ? l.examCode : l.description;
        const bool stationLine = !l.stationRequestNum.trimmed().isEmpty();
        // The claim is planned only for a line that came with a station request number; a line
        // without one has no request to claim.
        if (stationLine && o.station == StationUpdate::WardClaim)
            lp.claim = StationClaimRow{l.stationRequestNum, h.idNum, refNum, signedIn, l.examCode.trimmed(), when};
        const Quantity quantity = Quantity::whole(l.quantity);

        // Adds one laboratory master row and notes its code both as expected for this line and as
        // posted for the slip. It runs once for a single exam and once per member for a profile.
        // An empty profileCode means a single exam, and the remarks rule below relies on that.
        auto master = [&](const QString& code, const Money& amount, const Quantity& qty, const QString& specimen, const QString& profileCode) {
            // Under ProfileMembers a single exam gets empty remarks, while each member row of a
            // profile repeats the remarks of its line.
            const bool remarks = o.master.remarks == MasterRemarks::EveryLine
                                 || (o.master.remarks == MasterRemarks::ProfileMembers && !profileCode.isEmpty());
            MasterRow m;
            m.hospNum = h.hospNum.trimmed();
            m.idNum = h.idNum.trimmed();
            m.itemId = code;
            m.amount = amount;
            m.userId = signedIn;
            m.patientType = h.patientType.trimmed();
            m.roomId = h.room.trimmed();
            m.doctorId = h.doctorId.trimmed();
            m.stat = stat(l);
            m.refNum = refNum;
            m.quantity = qty;
            m.requestDate = when;
            m.remarks = remarks ? l.remarks : QString();
            m.transplant = h.transplant;
            m.dialysis = h.dialysis;
            m.specimenId = specimen;
            m.nurseRequestNum = o.master.stationRequestNum ? l.stationRequestNum.trimmed() : QString();
            m.profileId = profileCode;
            m.readerId = l.readerId.trimmed();
            m.readerFee = l.readerFee;
            m.doctorName = o.master.doctorName ? h.doctorName : QString();
            m.opService = o.master.opService;
            m.orNum = o.master.orNumber;
            m.generalRemarks = o.master.generalRemarks ? h.generalRemarks : QString();
            lp.masters << m;
            lp.expectedMasters << code.trimmed();
            plan.postedExams << code.trimmed();
        };
        auto barcode = [&](const QString& code, const QString& specimen, const QString& section) {
            if (!o.barcodes)
                return;
            // Prefix "H", slip "C42L" and specimen "3" give "HC42L3". The exam code is not part of
            // the text, so two exams of one section on the same specimen share a barcode: each
            // gets its own barcode row, but only the first adds a label.
            const QString text = facts.barcodePrefixes.value(section) + refNum + specimen;
            lp.barcodes << BarcodeRow{refNum, h.idNum.trimmed(), h.hospNum.trimmed(), text, code, specimen, section};
            if (!labelled.contains(text)) {
                labelled.insert(text);
                plan.labels << LabelRow{text, refNum, specimen, section};
            }
        };

        // Starts as the exam's own section and is overwritten by each member in turn, so a profile
        // ends with the section of its last member. A profile without members keeps its own. The
        // request form row and lastSection both use the value left here.
        QString section = exam->sectionId;
        if (exam->profile) {
            for (const ProfileMember& pm : facts.profiles.value(key(l.examCode))) {
                const ExamFacts* member = facts.exam(pm.code);
                if (!member) {
                    // The plan is given back half built: labels and posted codes of earlier lines
                    // may already be in it. Check refusal before using any other part.
                    plan.refusal = examNotFoundMessage(pm.code);
                    plan.refusalTitle = examNotFoundTitle();
                    return plan;
                }
                // A member marked with a fixed specimen keeps it under either option; otherwise
                // the option decides between the member's specimen and the one chosen on the line.
                const bool ownSpecimen = o.memberSpecimen == MemberSpecimen::Member || pm.fixedSpecimen;
                const QString specimen = ownSpecimen ? pm.specimenId : l.specimenId.trimmed();
                const Money amount = o.memberAmount == MemberAmount::RateE ? member->rateE : member->profFeeE;
                // Member rows take their amount from the catalogue, not from the line. With a line
                // quantity of 3, MemberQuantity::One gives each member 1, and the other choice
                // gives each 3.
                master(member->examId, amount, o.memberQuantity == MemberQuantity::One ? Quantity::whole(1) : quantity, specimen, l.examCode);
                barcode(member->examId, specimen, member->sectionId);
                section = member->sectionId;
            }
        } else {
            master(l.examCode.trimmed(), l.amount, quantity, l.specimenId.trimmed(), QString());
            barcode(l.examCode.trimmed(), l.specimenId.trimmed(), exam->sectionId);
        }
        // Overwritten by each line, so the plan ends with the section of the last line posted.
        plan.lastSection = section;

        // The logbook gets at most one row per charge line, with the line's own code even for a
        // profile. AddedLines leaves out lines that came from a station request, and SingleExams
        // leaves out profiles.
        if (o.logbook == NurseLogbook::EveryLine || (o.logbook == NurseLogbook::AddedLines && !stationLine)
            || (o.logbook == NurseLogbook::SingleExams && !exam->profile)) {
            // In this form the row only counts the exam: zero amount, quantity 1, and no revenue
            // code or description. The patient, employee and specimen values stay the same.
            const bool countOnly = o.logbookCountOnly;
            lp.logbook = LogbookRow{h.hospNum.trimmed(),
                                    h.idNum.trimmed(),
                                    l.examCode.trimmed(),
                                    countOnly ? Money() : l.amount,
                                    countOnly ? Quantity::whole(1) : quantity,
                                    when,
                                    countOnly ? QString() : L("LB"),
                                    signedIn,
                                    refNum,
                                    countOnly ? QString() : l.description,
                                    h.patientType.trimmed(),
                                    stat(l),
                                    l.specimenId.trimmed(),
                                    h.transplant,
                                    h.dialysis};
        }
        if (o.requestFormRows && (!exam->profile || o.requestFormProfiles)) {
            RequestFormRow f;
            f.itemId = l.examCode.trimmed();
            f.specimenId = l.specimenId.trimmed();
            f.employeeCode = signedIn;
            f.sectionId = section;
            f.requestType = stat(l);
            f.accountName = h.requestFormAccount;
            f.userId2 = signedIn;
            f.refNum = refNum;
            lp.requestForm = f;
        }
        lp.cashCommunicationOr = o.cashCommunicationOr.trimmed();
        const QString reader = l.readerId.trimmed();
        if (o.bills) {
            // Fills in what the exam's bill row and the reader's have in common, so that the two
            // differ only in revenue, item, quantity, amount and doctor.
            auto bill = [&](const QString& revenue, const QString& item, const Quantity& qty, const Money& amount, const QString& doctor) {
                lp.bills << BillRow{o.billProcedure, h.hospNum.trimmed(), h.idNum.trimmed(), when, revenue, item, qty, refNum, amount,
                                    plan.chargingEmployee, h.room.trimmed(), h.patientType.trimmed(), doctor, o.billSpecialFlag,
                                    h.studyAccount.trimmed()};
            };
            // A profile is billed whole, under its own code and the line's amount. One with four
            // members charged at 500 makes four master rows but a single exam row of 500 on the
            // bill.
            bill(L("LB"), l.examCode.trimmed(), quantity, l.amount, h.doctorId.trimmed());
            lp.expectedBills << l.examCode.trimmed();
            if (!reader.isEmpty() && (o.readerLine == ReaderLine::WhenReader || l.readerFee > Money())) {
                // The fallback "MD" also covers a reader who has no entry in the facts. In the
                // reader's row the item is the reader's code, the quantity is 1 and the amount is
                // the reader's fee.
                const QString revenue = o.readerRevenue == ReaderRevenue::AlwaysMD ? L("MD") : facts.readerRevenues.value(reader, L("MD"));
                bill(revenue, reader, Quantity::whole(1), l.readerFee, o.readerLineDoctor == ReaderLineDoctor::Reader ? reader : h.doctorId.trimmed());
            }
            if (!reader.isEmpty())
                lp.expectedBills << reader;
        }
        // Carries both the quantity the station asked for and the quantity charged on this line,
        // as the two can differ.
        if (stationLine && o.station == StationUpdate::BloodBank)
            lp.bloodBank = BloodBankStationRow{signedIn, l.stationRequestNum.trimmed(), Quantity::whole(l.requestedQuantity), quantity, refNum,
                                               l.examCode.trimmed()};
        plan.lines << lp;
    }
    return plan;
}

// ---- The plan as text ---------------------------------------------------------

namespace {

// An empty value prints as '' so that it stays visible in the text.
QString field(const QString& name, const QString& value) { return name + L("=") + (value.isEmpty() ? L("''") : value); }
QString money(const Money& m) { return m.toString(); }

} // namespace

// Prints the plan in a fixed order: the clean-up, then each line with its rows, then the labels
// and the log entry. Parts that are empty or not set print nothing, so two plans can be compared
// as text.
QString describePlan(const PostingPlan& p)
{
    QString out;
    QTextStream s(&out);
    auto row = [&](const char* kind, const QStringList& fields) { s << "  " << kind << ": " << fields.join(L(" ")) << '\n'; };
    if (!p.refusal.isEmpty()) {
        // Line breaks in the message become " / " to keep the refusal on one line. Nothing else of
        // a refused plan is printed, as its lines may be incomplete.
        s << "  refused: " << p.refusalTitle << " / " << QString(p.refusal).replace(QLatin1Char('\n'), L(" / ")) << '\n';
        return out;
    }
    if (!p.requestFormCleanup.isEmpty())
        row("request-form cleanup", {field(L("EmployeeCode"), p.requestFormCleanup)});
    for (const LinePlan& lp : p.lines) {
        // The number is the line's position in the charge list, counted from 0, so gaps show where
        // lines were left out of the posting.
        s << "  line " << lp.index << " (" << lp.name << ")\n";
        if (lp.claim)
            row("  station claim", {field(L("RequestNum"), lp.claim->requestNum), field(L("ProcessedBy"), lp.claim->employee)});
        // The patient's values (numbers, type, room, date, transplant and
        // dialysis) are the header's in every window: left out.
        for (const MasterRow& m : lp.masters)
            row("  master", {field(L("ItemID"), m.itemId), field(L("Amount"), money(m.amount)), field(L("UserID"), m.userId),
                             field(L("DoctorID"), m.doctorId), field(L("Stat"), m.stat), field(L("Quantity"), m.quantity.text()),
                             field(L("Remarks"), m.remarks), field(L("SpecimenID"), m.specimenId), field(L("NurseRequestNum"), m.nurseRequestNum),
                             field(L("ProfileID"), m.profileId), field(L("ReaderID"), m.readerId), field(L("ReaderFee"), money(m.readerFee)),
                             field(L("DoctorName"), m.doctorName), field(L("OPService"), m.opService), field(L("ORNum"), m.orNum),
                             field(L("GeneralRemarks"), m.generalRemarks)});
        for (const BarcodeRow& b : lp.barcodes)
            row("  barcode", {field(L("Barcode"), b.barcode), field(L("ItemID"), b.itemId), field(L("SpecimenID"), b.specimenId),
                              field(L("SectionID"), b.sectionId)});
        if (lp.logbook) {
            const LogbookRow& r = *lp.logbook;
            row("  logbook", {field(L("ItemID"), r.itemId), field(L("Amount"), money(r.amount)), field(L("Quantity"), r.quantity.text()),
                              field(L("RevenueID"), r.revenueId), field(L("UserID"), r.userId), field(L("Description"), r.description),
                              field(L("PatientType"), r.patientType), field(L("Stat"), r.stat), field(L("SpecimenID"), r.specimenId)});
        }
        if (lp.requestForm) {
            const RequestFormRow& r = *lp.requestForm;
            row("  request form", {field(L("ItemID"), r.itemId), field(L("SpecimenID"), r.specimenId), field(L("EmployeeCode"), r.employeeCode),
                                   field(L("SectionID"), r.sectionId), field(L("RequestType"), r.requestType),
                                   field(L("AccountName"), r.accountName), field(L("RefNum"), r.refNum)});
        }
        if (!lp.cashCommunicationOr.isEmpty())
            row("  cash communication posted", {field(L("ORNum"), lp.cashCommunicationOr)});
        for (const BillRow& b : lp.bills)
            row("  bill", {field(L("Procedure"), b.procedure), field(L("RevenueID"), b.revenueId), field(L("ItemID"), b.itemId),
                           field(L("Quantity"), b.quantity.text()), field(L("Amount"), money(b.amount)), field(L("UserID"), b.userId),
                           field(L("DoctorID"), b.doctorId), field(L("SpecialFlag"), b.specialFlag), field(L("StudyAccount"), b.studyAccount)});
        if (lp.bloodBank)
            row("  blood-bank station", {field(L("RequestNum"), lp.bloodBank->requestNum), field(L("Requested"), lp.bloodBank->requestedQuantity.text()),
                                         field(L("Issued"), lp.bloodBank->quantity.text())});
        if (p.verify)
            row("  verify", {field(L("masters"), lp.expectedMasters.join(L(","))), field(L("bills"), lp.expectedBills.join(L(",")))});
    }
    for (const LabelRow& l : p.labels)
        row("label", {field(L("Barcode"), l.barcode), field(L("SpecimenID"), l.specimenId), field(L("SectionID"), l.sectionId)});
    if (!p.logLine.isEmpty())
        row("log", {field(L("UserID"), p.chargingEmployee), field(L("Remarks"), p.logLine)});
    return out;
}

} // namespace lab::posting
