// The demo hospital's result sheets as its history uses them: the items the
// urinalysis, the fecalysis and the arterial blood gas are reported on (each
// a result-entry profile of result-only items, with units and normal
// values), the limits of the electrolytes, and values that read like a
// laboratory's for those exams and the blood count. Electrolyte panels
// (sodium, potassium, chloride, ionised calcium of one patient, resulted
// together) and more urinalyses, fecalyses and blood gases are charged on
// their own slips, so that the logbooks that lay these items side by side
// have a month's worth to show.
//
// The base demo keeps its single-item urinalysis: the windows' tests read
// it. These items come with the history (./lab demo).
#include "databases/databases.h"
#include "databases/postingwrites.h"
#include "platform/core/money.h"

#include <QHash>
#include <QRandomGenerator>

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

struct SheetItem {
    const char* code;
    const char* name;
    const char* unit;
    const char* low;     // numeric limits ("" none)
    const char* high;
    const char* normal;  // the normal value of a text item ("" none)
    const char* values;  // what the history draws from, "|" separated; "" may leave the item blank
};

struct Sheet {
    const char* exam;
    const char* section;
    std::initializer_list<SheetItem> items;
};

// clang-format off
const Sheet kSheets[] = {
    {"57", "3", {
        {"UA01", "COLOR", "", "", "", "YELLOW", "YELLOW|YELLOW|LIGHT YELLOW|DARK YELLOW|STRAW|AMBER"},
        {"UA02", "TRANSPARENCY", "", "", "", "CLEAR", "CLEAR|CLEAR|SLIGHTLY TURBID|TURBID"},
        {"UA03", "PH", "", "5", "8", "", "5.0|5.5|6.0|6.0|6.5|7.0|7.5|8.5"},
        {"UA04", "SPECIFIC GRAVITY", "", "1.005", "1.030", "", "1.010|1.015|1.020|1.020|1.025|1.030|1.035"},
        {"UA05", "PROTEIN", "", "", "", "NEGATIVE", "NEGATIVE|NEGATIVE|NEGATIVE|TRACE|1+|2+"},
        {"UA06", "GLUCOSE", "", "", "", "NEGATIVE", "NEGATIVE|NEGATIVE|NEGATIVE|NEGATIVE|TRACE|2+"},
        {"UA07", "KETONES", "", "", "", "NEGATIVE", "NEGATIVE|NEGATIVE|NEGATIVE|TRACE"},
        {"UA08", "BILIRUBIN", "", "", "", "NEGATIVE", "NEGATIVE|NEGATIVE|NEGATIVE|NEGATIVE|1+"},
        {"UA09", "UROBILINOGEN", "mg/dL", "0.2", "1", "", "0.2|0.2|1.0|2.0"},
        {"UA10", "BLOOD", "", "", "", "NEGATIVE", "NEGATIVE|NEGATIVE|NEGATIVE|TRACE|1+"},
        {"UA11", "NITRITE", "", "", "", "NEGATIVE", "NEGATIVE|NEGATIVE|NEGATIVE|NEGATIVE|POSITIVE"},
        {"UA12", "LEUKOCYTES", "", "", "", "NEGATIVE", "NEGATIVE|NEGATIVE|TRACE|1+|2+"},
        {"UA13", "RBC", "/hpf", "", "", "0 - 2", "0-1|0-2|0-2|2-5|5-10|10-15"},
        {"UA14", "PUS CELLS", "/hpf", "", "", "0 - 5", "0-2|0-2|2-5|2-5|5-10|15-20|TNTC"},
        {"UA15", "EPITHELIAL CELLS", "", "", "", "", "RARE|FEW|FEW|MODERATE|MANY"},
        {"UA16", "BACTERIA", "", "", "", "", "RARE|FEW|FEW|MODERATE|MANY"},
        {"UA17", "MUCUS THREADS", "", "", "", "", "RARE|FEW|MODERATE|"},
        {"UA18", "AMORPHOUS URATES", "", "", "", "", "FEW|MODERATE||"},
        {"UA19", "CASTS", "/lpf", "", "", "", "NONE SEEN|NONE SEEN|HYALINE 0-1|GRANULAR 1-2|"},
        {"UA20", "CRYSTALS", "", "", "", "", "NONE SEEN|NONE SEEN|CALCIUM OXALATE FEW|URIC ACID FEW|"},
    }},
    {"58", "3", {
        {"FA01", "COLOR", "", "", "", "BROWN", "BROWN|BROWN|BROWN|YELLOW|GREEN|BLACK"},
        {"FA02", "CONSISTENCY", "", "", "", "FORMED", "FORMED|FORMED|SOFT|MUSHY|WATERY"},
        {"FA03", "MUCUS", "", "", "", "NONE", "NONE|NONE|FEW|MODERATE"},
        {"FA04", "RBC", "/hpf", "", "", "0 - 1", "0-1|0-1|0-2|2-4|5-10"},
        {"FA05", "PUS CELLS", "/hpf", "", "", "0 - 2", "0-2|0-2|3-5|10-15"},
        {"FA06", "FAT GLOBULES", "", "", "", "NONE", "NONE|NONE|FEW|MODERATE"},
        {"FA07", "YEAST CELLS", "", "", "", "NONE", "NONE|NONE|NONE|FEW|"},
        {"FA08", "BACTERIA", "", "", "", "", "FEW|MODERATE|MODERATE|MANY"},
        {"FA09", "PARASITES", "", "", "", "NO OVA OR PARASITE SEEN",
         "NO OVA OR PARASITE SEEN|NO OVA OR PARASITE SEEN|NO OVA OR PARASITE SEEN|NO OVA OR PARASITE SEEN|ASCARIS LUMBRICOIDES OVA|"
         "TRICHURIS TRICHIURA OVA|ENTAMOEBA HISTOLYTICA CYST|GIARDIA LAMBLIA TROPHOZOITE"},
    }},
    {"54", "2", {
        {"BG01", "PH", "", "7.35", "7.45", "", "7.22|7.31|7.36|7.38|7.40|7.40|7.42|7.44|7.51"},
        {"BG02", "PCO2", "mmHg", "35", "45", "", "28|33|36|38|40|42|44|49|58"},
        {"BG03", "PO2", "mmHg", "80", "100", "", "55|68|82|88|92|95|98|110|145"},
        {"BG04", "HCO3", "mmol/L", "22", "26", "", "17.5|20.1|22.4|23.8|24.5|25.2|27.9|30.6"},
        {"BG05", "BASE EXCESS", "mmol/L", "-2", "2", "", "-7.1|-3.4|-1.5|-0.4|0.3|1.1|1.8|4.6"},
        {"BG06", "O2 SATURATION", "%", "95", "100", "", "88|92|95|96|97|98|99"},
        {"BG07", "FIO2", "%", "", "", "", "21|21|21|28|40|60|"},
    }},
};
// clang-format on

// Electrolytes and the blood count: the history's values for these exams.
struct Drawn {
    const char* exam;
    const char* unit;
    const char* low;
    const char* high;
    int lowTimes100;   // the values are drawn from this range, in hundredths
    int highTimes100;
    int decimals;
};

const Drawn kDrawn[] = {
    {"42", "mmol/L", "135", "145", 12600, 15000, 0},  // sodium
    {"43", "mmol/L", "3.5", "5.1", 300, 620, 1},      // potassium
    {"44", "mmol/L", "98", "107", 9300, 11200, 0},    // chloride
    {"46", "mmol/L", "1.12", "1.32", 104, 140, 2},    // ionised calcium
    {"2", "", "", "", 1050, 1700, 1},                 // haemoglobin (the catalogue gives its limits)
    {"3", "", "0.40", "0.54", 34, 52, 2},             // haematocrit
    {"4", "", "", "", 380, 1650, 1},                  // white cells
    {"5", "x10^9/L", "150", "400", 11000, 45000, 0},  // platelets
    {"6", "", "0.20", "0.40", 15, 45, 2},             // lymphocytes
    {"7", "", "0.02", "0.08", 1, 9, 2},               // monocytes
    {"8", "", "0.50", "0.70", 45, 78, 2},             // neutrophils
    {"9", "", "0.01", "0.04", 0, 6, 2},               // eosinophils
    {"10", "", "0", "0.01", 0, 1, 2},                 // basophils
};

const Sheet* sheetOf(const QString& exam)
{
    for (const Sheet& s : kSheets)
        if (exam == L(s.exam))
            return &s;
    return nullptr;
}

QString drawn(QRandomGenerator& rng, const Drawn& d)
{
    const int hundredths = d.lowTimes100 + int(rng.bounded(quint32(d.highTimes100 - d.lowTimes100 + 1)));
    QString t = QString::number(hundredths / 100) + QLatin1Char('.') + QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    return d.decimals == 0 ? QString::number(hundredths / 100) : t.left(t.indexOf(QLatin1Char('.')) + 1 + d.decimals);
}

QStringList itemValues(QRandomGenerator& rng, const QString& exam)
{
    QStringList out;
    if (const Sheet* s = sheetOf(exam)) {
        for (const SheetItem& it : s->items) {
            const QStringList choices = L(it.values).split(QLatin1Char('|'));
            out << choices.at(int(rng.bounded(quint32(choices.size()))));
        }
        return out;
    }
    if (exam == QLatin1String("1")) {  // the blood count's members
        for (const char* member : {"2", "3", "4", "5", "6", "7", "8", "9", "10"})
            for (const Drawn& d : kDrawn)
                if (QLatin1String(member) == QLatin1String(d.exam))
                    out << drawn(rng, d);
        return out;
    }
    for (const Drawn& d : kDrawn)
        if (exam == L(d.exam))
            return {drawn(rng, d)};
    return out;
}

// A result-only item: numeric limits give it the numeric layout; a text
// item keeps no format, so that its normal value prints as its range.
void addResultOnlyExam(Connection& c, const SheetItem& it, const char* section)
{
    const bool numeric = *it.low || *it.high;
    const QVariant zero = QVariant::fromValue(Money());
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, ShortName, SectionID, DivisionCode, RateA, RateB, RateC, RateD, "
                "RateE, RateF, RateG, RateI, Status, Classification, FormType, ValueType, cuUnit, MaleMinValue, MaleMaxValue, "
                "FeMaleMinValue, FeMaleMaxValue, DescriptiveMinValue, ResultName, UpdatedBy, UpdatedOn) "
                "VALUES (?, ?, ?, ?, '01', ?, ?, ?, ?, ?, ?, ?, ?, 'A', 'R', ?, ?, ?, ?, ?, ?, ?, ?, ?, '1001', getdate())"),
              {L(it.code), L(it.name), L(it.name).left(10), L(section), zero, zero, zero, zero, zero, zero, zero, zero,
               numeric ? L("P") : QString(), numeric ? L("1") : QString(), L(it.unit),
               numeric ? QVariant(L(it.low)) : QVariant(), numeric ? QVariant(L(it.high)) : QVariant(),
               numeric ? QVariant(L(it.low)) : QVariant(), numeric ? QVariant(L(it.high)) : QVariant(), L(it.normal), L(it.name)});
}

} // namespace

void loadResultSheetDemoCatalogue(Connection& c)
{
    for (const Sheet& s : kSheets) {
        c.execute(L("INSERT INTO BUILD_FILE..tbCoLabProfile (ExamId, SpecimenID, Classification, Active, UpdatedOn) VALUES (?, '', 'P', '1', getdate())"),
                  {L(s.exam)});
        int counter = 0;
        for (const SheetItem& it : s.items) {
            addResultOnlyExam(c, it, s.section);
            c.execute(L("INSERT INTO BUILD_FILE..tbCoLabProfileDetail (ProfileID, Counter, ExamID, SpecimenID, EmployeeCode, FixedSpecimen, UpdatedOn) "
                        "VALUES (?, ?, ?, '', '1001', 0, getdate())"),
                      {L(s.exam), ++counter, L(it.code)});
        }
    }
    // The blood gas logbook lists the exams of this report group.
    c.execute(L("UPDATE BUILD_FILE..tbCoLabExam SET ReportGroup = 'BLOOD GAS' WHERE LabExamID = '54'"));
    for (const Drawn& d : kDrawn)
        if (*d.low)
            c.execute(L("UPDATE BUILD_FILE..tbCoLabExam SET FormType = 'P', ValueType = '1', cuUnit = COALESCE(NULLIF(?, ''), cuUnit), "
                        "MaleMinValue = ?, MaleMaxValue = ?, FeMaleMinValue = ?, FeMaleMaxValue = ? WHERE LabExamID = ?"),
                      {L(d.unit), L(d.low), L(d.high), L(d.low), L(d.high), L(d.exam)});
}

QVariantList demoResultValues(QRandomGenerator& rng, const QString& exam, const QString& otherwise)
{
    const QStringList values = itemValues(rng, exam);
    if (values.isEmpty())
        return {otherwise};
    QVariantList out;
    for (const QString& v : values)
        out << v;
    return out;
}

void loadResultSheetDemoHistory(Connection& c, const QDate& first, const QDate& today)
{
    QRandomGenerator rng(4949);
    const QDateTime now = c.serverNow();
    int registrations = 0;
    for (QDate d = first; d < today; d = d.addDays(1)) {
        const int n = int(first.daysTo(d));
        QStringList exams{L("57")};
        if (n % 3 == 0)
            exams << L("58");
        if (n % 4 == 1)
            exams << L("54");
        if (n % 2 == 0)
            exams << L("ELECTROLYTES");
        const Recordset ward = c.query(L("SELECT p.IdNum, p.HospNum, p.RoomID, p.DoctorID FROM PATIENT_DATA..tbPatient p "
                                         "WHERE p.AdmDate <= ? AND p.DcrDate >= ? ORDER BY p.IdNum"),
                                       {QDateTime(d, QTime(8, 0)), QDateTime(d, QTime(18, 0))});
        const Recordset people = c.query(L("SELECT HospNum FROM PATIENT_DATA..tbMaster ORDER BY HospNum"));
        if (people.isEmpty())
            return;
        int slip = 0;
        for (const QString& what : exams) {
            // The blood gas and most panels are the wards'; urinalyses and
            // fecalyses come as much from the emergency room and clinics.
            const bool inPatient = !ward.isEmpty() && rng.bounded(100u) < (what == L("57") || what == L("58") ? 40u : 75u);
            QString idNum, hospNum, room, doctor, type;
            if (inPatient) {
                const Row p = ward.row(int(rng.bounded(quint32(ward.rowCount()))));
                idNum = p.text(L("IdNum"));
                hospNum = p.text(L("HospNum"));
                room = p.text(L("RoomID"));
                doctor = p.text(L("DoctorID"));
                type = L("I");
            } else {
                hospNum = people.row(int(rng.bounded(quint32(people.rowCount())))).text(L("HospNum"));
                const bool er = rng.bounded(2u) == 0;
                idNum = QStringLiteral("%1-%2E").arg(d.toString(QStringLiteral("yy"))).arg(60000 + ++registrations % 10000);
                doctor = L("D003");
                c.execute(L("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, DcrDate, PatientType, ER, DoctorID) "
                            "VALUES (?, ?, ?, ?, 'P', ?, ?)"),
                          {idNum, hospNum, QDateTime(d, QTime(7, 0)), QDateTime(d, QTime(15, 0)), er ? 1 : 0, doctor});
                room = er ? L("ER") : L("OPD");
                type = L("O");
            }
            const QString refNum = QStringLiteral("H%1E%2L").arg(d.toString(QStringLiteral("yyMMdd"))).arg(++slip);
            const QDateTime charged(d, QTime(7, 0).addSecs(int(rng.bounded(10u * 3600u))));
            const QStringList lines = what == L("ELECTROLYTES")
                                          ? (rng.bounded(3u) == 0 ? QStringList{L("42"), L("43"), L("44")} : QStringList{L("42"), L("43"), L("44"), L("46")})
                                          : QStringList{what};
            const QDateTime resulted = charged.addSecs(60 * (45 + int(rng.bounded(120u))));
            for (const QString& exam : lines) {
                const QString specimen =
                    c.scalar(L("SELECT MIN(SpecimenID) FROM BUILD_FILE..tbCoLabExamSpecimen WHERE LabExamID = ?"), {exam}).toString();
                const Money rate = Money::fromVariant(
                    c.scalar(L("SELECT ") + (type == L("I") ? L("RateA") : L("RateE")) + L(" FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"), {exam}));
                c.pinClock(charged);
                MasterRow master;
                master.hospNum = hospNum;
                master.idNum = idNum;
                master.itemId = exam;
                master.amount = rate;
                master.userId = L("1002");
                master.patientType = type;
                master.roomId = room;
                master.doctorId = doctor;
                master.stat = L("N");
                master.refNum = refNum;
                master.requestDate = charged;
                master.specimenId = specimen;
                writeMaster(c, master);
                BillRow bill;
                bill.hospNum = hospNum;
                bill.idNum = idNum;
                bill.transDate = charged;
                bill.revenueId = L("LB");
                bill.itemId = exam;
                bill.refNum = refNum;
                bill.amount = rate;
                bill.userId = L("1002");
                bill.roomId = room;
                bill.patientType = type;
                bill.doctorId = doctor;
                bill.specialFlag = L("False");
                writeBillLines(c, {bill});
                // A panel's results are entered together; the last days'
                // results may still wait.
                if (resulted >= now || (d.daysTo(today) <= 1 && rng.bounded(2u) == 0))
                    continue;
                const qint64 requestNum =
                    c.scalar(L("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = ?"), {refNum, exam}).toLongLong();
                c.pinClock(resulted);
                c.call(L("Laboratory..Lab_ResultEntry_Save"), QVariantList{requestNum, L("1002")} + demoResultValues(rng, exam, QString()));
                c.pinClock(resulted.addSecs(60 * 20));
                c.call(L("Laboratory..Lab_ResultEntry_Verify"), {requestNum, L("1001")});
            }
        }
    }
}

} // namespace lab::databases
