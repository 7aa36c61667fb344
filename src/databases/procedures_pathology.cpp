// Procedures of the histopathology requests: the control-number draw, the
// save and retrieval of each of the three request kinds, the search behind
// the request picker, the patient block of the print-outs and the tabular
// urinalysis listing.
#include "databases/databases.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "platform/db/textlimits.h"

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

struct FormKind {
    QString prefix;       // of the control numbers
    QString table;
    QString keyColumn;
    QString description;  // the column the picker shows beside the number
    QString title;
};

// The form type code ("0", "1", "2") of the three request kinds.
const FormKind* formKind(const QString& code)
{
    static const FormKind kinds[] = {
        {L("CYT"), L("LABORATORY..tbLabCytologyRequest"), L("ControlNum"), L("Specimen"), L("Cytology Examination Request")},
        {L("SUR"), L("LABORATORY..tbLabSurgicalRequest"), L("ControlNum"), L("SourceOfTissue"), L("Surgical Pathology Consultation Request")},
        {L("REN"), L("LABORATORY..tbLabRenalRequest"), L("RenalNum"), L("RenalTissue"), L("Request For Renal Biopsy Consultation")},
    };
    const QString c = code.trimmed();
    if (c == L("0")) return &kinds[0];
    if (c == L("1")) return &kinds[1];
    if (c == L("2")) return &kinds[2];
    return nullptr;
}

const FormKind& requireKind(const QString& code)
{
    const FormKind* k = formKind(code);
    if (!k)
        throw DbError(L("\"%1\" is not a histopathology form type (0, 1 or 2).").arg(code));
    return *k;
}

// A date that a window hands over: a date value, or its text (MM/dd/yyyy
// with an optional time). Empty is no date; anything else is refused.
QVariant typedDate(const ProcArgs& a, int i, const QString& field)
{
    const QVariant v = a.value(i);
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
        const QDateTime dt = variantToDateTime(v);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return QVariant();
    QDateTime dt = variantToDateTime(s);
    for (const char* fmt : {"MM/dd/yyyy h:mm AP", "MM/dd/yyyy hh:mm AP", "MM/dd/yyyy h:mm:ss AP", "M/d/yyyy", "M/d/yyyy h:mm AP"}) {
        if (dt.isValid())
            break;
        dt = QDateTime::fromString(s, QLatin1String(fmt));
    }
    if (!dt.isValid())
        throw DbError(L("The %1 \"%2\" is not a date (mm/dd/yyyy).").arg(field, s));
    if (const QString outside = refusedDate(dt.date(), field); !outside.isEmpty())
        throw DbError(outside);
    return dt;
}

// The text form the request windows show a stored date in: MM/dd/yyyy,
// with the time when the date carries one.
QString dateText(const QDateTime& dt)
{
    if (!dt.isValid())
        return QString();
    if (dt.time() == QTime(0, 0))
        return dt.toString(L("MM/dd/yyyy"));
    return dt.toString(L("MM/dd/yyyy hh:mm AP"));
}

QString normalizedNumber(const QString& n) { return n.trimmed().toUpper(); }

// Inserts the row, or replaces every value of the stored request with that
// number (its first request date stays).
void upsert(Connection& c, const FormKind& k, const QString& number, const QStringList& columns, QVariantList values)
{
    if (number.isEmpty())
        throw DbError(L("A request cannot be saved without a control number."));
    QStringList sets;
    for (const QString& col : columns)
        sets << col + L(" = ?");
    QVariantList updateValues = values;
    updateValues << number;
    const int changed = c.execute(L("UPDATE %1 SET %2 WHERE %3 = ?").arg(k.table, sets.join(L(", ")), k.keyColumn), updateValues);
    if (changed > 0)
        return;
    QStringList marks;
    for (int i = 0; i < columns.size() + 2; ++i)
        marks << L("?");
    values.prepend(number);
    values << c.serverNow();
    c.execute(L("INSERT INTO %1 (%2, %3, RequestDate) VALUES (%4)").arg(k.table, k.keyColumn, columns.join(L(", ")), marks.join(L(", "))),
              values);
}

QVariantList texts(const ProcArgs& a, int from, int to)
{
    QVariantList v;
    for (int i = from; i <= to; ++i)
        v << a.text(i);
    return v;
}

const QStringList kRenalColumns = {
    L("IdNum"), L("HospNum"), L("Room"), L("DonorAge"), L("DonorRelationship"), L("CYALevel"), L("ReasonForBiopsy"),
    L("RenalQuestions"), L("DateOfOperation"), L("DateOfTransplant"), L("RenalOperationFindings"), L("RenalOperationType"),
    L("RenalPreOperation"), L("RenalTissue"), L("ClinicalHistory"), L("ClinicalImpression"), L("Hypertensive"),
    L("HypertensiveDuration"), L("Diabetic"), L("DiabeticDuration"), L("OtherPastIllnesses"), L("UrinalysisResult"),
    L("SerumCrea"), L("UrineProtein"), L("AsoTiter"), L("ANA"), L("HepBsAg"), L("HCV"), L("OtherLabs"),
    L("PresentMedications"), L("PreviousBiopsies"), L("DonorName")};

} // namespace

void registerPathologyProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // Draws the next control number of a form type: one atomic step of the
    // type's counter, repeated while a request already holds the number (a
    // request stored by hand, or under an older counter).
    r.add({L("LABORATORY.Lab_RequestForm_GenerateControlNumber"), 1, 1, true, [](Connection& c, const ProcArgs& a) {
               const QString type = a.text(0).trimmed();
               const FormKind& k = requireKind(type);
               c.execute(L("INSERT INTO LABORATORY..tbLabHistopathNumber (FormType, LastNumber) VALUES (?, 0) "
                           "ON CONFLICT (FormType) DO NOTHING"),
                         {type});
               for (;;) {
                   const Recordset n = c.query(L("UPDATE LABORATORY..tbLabHistopathNumber SET LastNumber = LastNumber + 1 "
                                                 "WHERE FormType = ? RETURNING LastNumber"),
                                               {type});
                   if (n.isEmpty())
                       throw DbError(L("The control-number counter of form type %1 has no row.").arg(type));
                   const qint64 next = n.first().integer(L("LastNumber"));
                   if (next > 999999)
                       throw DbError(L("The control numbers of the %1 are used up (%2999999).").arg(k.title, k.prefix));
                   const QString number = k.prefix + QString::number(next).rightJustified(6, QLatin1Char('0'));
                   if (c.query(L("SELECT 1 FROM %1 WHERE %2 = ?").arg(k.table, k.keyColumn), {number}).isEmpty())
                       return Recordset({L("CNumber")}, QList<QVariantList>{QVariantList{number}});
               }
           }});

    // IdNum, HospNum, ControlNum, Room, Specimen, ClincalHistory,
    // XrayFindings, ClinicalImpression, Remarks, PrevCytology (1/0), PrevCDate.
    r.add({L("LABORATORY.Lab_RequestForm_Cytology_SaveRequest"), 11, 11, true, [](Connection& c, const ProcArgs& a) {
               const QVariant prevDate = typedDate(a, 10, L("date of the previous cytology"));
               const QString flag = a.text(9).trimmed();
               if (flag != L("0") && flag != L("1"))
                   throw DbError(L("The previous-cytology flag must be 1 or 0, not \"%1\".").arg(flag));
               QVariantList v = texts(a, 0, 1);
               v << a.text(3);
               v << texts(a, 4, 8);
               v << flag.toInt() << prevDate;
               upsert(c, requireKind(L("0")), normalizedNumber(a.text(2)),
                      {L("IdNum"), L("HospNum"), L("Room"), L("Specimen"), L("ClincalHistory"), L("XrayFindings"),
                       L("ClinicalImpression"), L("Remarks"), L("PrevCytology"), L("PrevCDate")},
                      v);
               return Recordset();
           }});

    // IdNum, HospNum, ControlNum, Room, SourceOfTissue, TypeOfOperation,
    // FindingsOfOperation, PreviousOperation, PreviousRadiation,
    // MenstrualHistory, PertinentClinicalData, ClinicalDiagnosis, Questions,
    // OperationDate.
    r.add({L("LABORATORY.Lab_RequestForm_Surgical_SaveRequest"), 14, 14, true, [](Connection& c, const ProcArgs& a) {
               const QVariant opDate = typedDate(a, 13, L("date of operation"));
               QVariantList v = texts(a, 0, 1);
               v << a.text(3);
               v << texts(a, 4, 12);
               v << opDate;
               upsert(c, requireKind(L("1")), normalizedNumber(a.text(2)),
                      {L("IdNum"), L("HospNum"), L("Room"), L("SourceOfTissue"), L("TypeOfOperation"), L("FindingsOfOperation"),
                       L("PreviousOperation"), L("PreviousRadiation"), L("MenstrualHistory"), L("PertinentClinicalData"),
                       L("ClinicalDiagnosis"), L("Questions"), L("OperationDate")},
                      v);
               return Recordset();
           }});

    // The thirty-three values of the renal record, in the order the record
    // sends them: IdNum, HospNum, RenalNum, Room, then the rest.
    r.add({L("LABORATORY.Lab_RequestForm_Renal_SaveRequest"), 33, 33, true, [](Connection& c, const ProcArgs& a) {
               const QVariant opDate = typedDate(a, 9, L("date of operation"));
               const QVariant txDate = typedDate(a, 10, L("date of transplant"));
               QVariantList v = texts(a, 0, 1);
               v << a.text(3);
               v << texts(a, 4, 8);
               v << opDate << txDate;
               v << texts(a, 11, 32);
               upsert(c, requireKind(L("2")), normalizedNumber(a.text(2)), kRenalColumns, v);
               return Recordset();
           }});

    r.add({L("LABORATORY.Lab_RequestForm_Cytology_RetrieveRequest"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(L("SELECT IdNum, Specimen, ClincalHistory, XrayFindings, ClinicalImpression, Remarks, RequestDate, "
                                "COALESCE(PrevCytology, 0) AS PrevCytology, PrevCDate, HospNum, Room, ControlNum "
                                "FROM LABORATORY..tbLabCytologyRequest WHERE ControlNum = ?"),
                              {normalizedNumber(a.text(0))});
           }});

    r.add({L("LABORATORY.Lab_RequestForm_Surgical_RetrieveRequest"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(L("SELECT IdNum, SourceOfTissue, TypeOfOperation, FindingsOfOperation, PreviousOperation, "
                                "PreviousRadiation, MenstrualHistory, PertinentClinicalData, ClinicalDiagnosis, Questions, "
                                "OperationDate, RequestDate, HospNum, Room, ControlNum "
                                "FROM LABORATORY..tbLabSurgicalRequest WHERE ControlNum = ?"),
                              {normalizedNumber(a.text(0))});
           }});

    // The dates come back as the text the form's date pickers take.
    r.add({L("LABORATORY.Lab_RequestForm_Renal_RetrieveRequest"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               const Recordset rs = c.query(L("SELECT RenalNum, %1, RequestDate FROM LABORATORY..tbLabRenalRequest WHERE RenalNum = ?")
                                                .arg(kRenalColumns.join(L(", "))),
                                            {normalizedNumber(a.text(0))});
               Recordset out(rs.columns());
               for (const Row row : rs) {
                   QVariantList v = rs.rawRow(row.index());
                   for (const char* dateColumn : {"DateOfOperation", "DateOfTransplant"}) {
                       const int i = rs.columnIndex(QLatin1String(dateColumn));
                       v[i] = dateText(row.dateTime(QLatin1String(dateColumn)));
                   }
                   out.appendRow(v);
               }
               return out;
           }});

    // A patient's stored requests of one form type: the control number, a
    // description to show (the request date and the specimen or tissue),
    // then the patient's number and the form type.
    r.add({L("LABORATORY.Lab_HistopathDLL_SearchRequests"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               const FormKind& k = requireKind(a.text(0));
               const Recordset rs = c.query(L("SELECT %1 AS ControlNum, RequestDate, %2 AS Detail, IdNum FROM %3 "
                                              "WHERE IdNum = ? ORDER BY %1")
                                                .arg(k.keyColumn, k.description, k.table),
                                            {a.text(1).trimmed()});
               Recordset out({L("ControlNum"), L("Description"), L("IdNum"), L("FormType")});
               for (const Row row : rs) {
                   QString description = row.dateTime(L("RequestDate")).toString(L("MM/dd/yyyy"));
                   const QString detail = row.text(L("Detail")).simplified();
                   if (!detail.isEmpty())
                       description += (description.isEmpty() ? QString() : L(" ")) + detail;
                   out.appendRow({row.text(L("ControlNum")), description, row.text(L("IdNum")), a.text(0).trimmed()});
               }
               return out;
           }});

    // A stored request as its print-out reads it: the request's own columns
    // (as its retrieval gives them) and the patient's name, age and sex.
    r.add({L("LABORATORY.Lab_HistopathDLL_RequestForm"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               const QString type = a.text(0).trimmed();
               requireKind(type);
               static const char* const retrieve[] = {"LABORATORY..Lab_RequestForm_Cytology_RetrieveRequest",
                                                      "LABORATORY..Lab_RequestForm_Surgical_RetrieveRequest",
                                                      "LABORATORY..Lab_RequestForm_Renal_RetrieveRequest"};
               const Recordset req = c.call(QLatin1String(retrieve[type.toInt()]), {a.text(1)});
               QStringList columns = req.columns();
               columns << L("PatientName") << L("Age") << L("Sex");
               Recordset out(columns);
               if (req.isEmpty())
                   return out;
               const Row r0 = req.first();
               const Recordset who = slipPatient(c, r0.text(L("IdNum")), r0.text(L("HospNum")));
               QString name, age, sex;
               if (!who.isEmpty()) {
                   name = who.first().text(L("PatientName"));
                   age = who.first().text(L("Age"));
                   sex = who.first().text(L("Sex"));
               } else {
                   // A regular patient is known by the hospital number alone.
                   const Recordset m = c.query(L("SELECT LastName, FirstName, MiddleName, Sex FROM PATIENT_DATA..tbMaster WHERE HospNum = ?"),
                                               {r0.text(L("HospNum"))});
                   if (!m.isEmpty()) {
                       name = (m.first().text(L("LastName")) + L(", ") + m.first().text(L("FirstName")) + L(" ")
                               + m.first().text(L("MiddleName"))).trimmed();
                       sex = m.first().text(L("Sex"));
                   }
               }
               QVariantList v = req.rawRow(0);
               for (const char* dateColumn : {"PrevCDate", "OperationDate", "RequestDate"}) {
                   const int i = req.columnIndex(QLatin1String(dateColumn));
                   if (i >= 0)
                       v[i] = dateText(r0.dateTime(QLatin1String(dateColumn)));
               }
               const int requested = req.columnIndex(L("RequestDate"));
               if (requested >= 0)
                   v[requested] = r0.dateTime(L("RequestDate")).toString(L("MM/dd/yyyy"));
               v << name << age << sex;
               out.appendRow(v);
               return out;
           }});
    // The urinalysis results of one patient, one row per result value of
    // the newest urinalysis lines: the code table, the patient's number,
    // its kind ("H" hospital number, else admission or registration
    // number), how many lines, a layout version and the exam group code.
    // Only the number, its kind and the count decide the rows.
    r.add({L("LABORATORY.Lab_Report_Tabular_Urinalysis"), 6, 6, false, [](Connection& c, const ProcArgs& a) {
               const QString number = a.text(1).trimmed();
               const bool byHospital = a.text(2).trimmed().compare(L("H"), Qt::CaseInsensitive) == 0;
               bool ok = false;
               const int count = a.text(3).trimmed().toInt(&ok);
               if (!ok || count <= 0)
                   throw DbError(L("The number of results \"%1\" is not a positive whole number.").arg(a.text(3)));
               const Recordset lines = c.query(
                   L("SELECT l.RequestNum, l.ResultDate, l.RefNum FROM LABORATORY..tbLabLogBook l "
                     "JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = l.LabExamID "
                     "WHERE %1 = ? AND UPPER(e.LabExam) LIKE 'URINALYSIS%' "
                     "ORDER BY l.ResultDate DESC, l.RequestNum DESC LIMIT %2")
                       .arg(byHospital ? L("l.HospNum") : L("l.IdNum"))
                       .arg(count),
                   {number});
               Recordset out({L("ResultDate"), L("ChargeSlip"), L("Item"), L("Result"), L("Units"), L("NormalRange")});
               for (const Row line : lines) {
                   const Recordset values = c.query(L("SELECT ItemName, Result, Units, NormalRange FROM LABORATORY..tbLabResultValues "
                                                      "WHERE RequestNum = ? ORDER BY ItemNo"),
                                                    {line.integer(L("RequestNum"))});
                   for (const Row v : values)
                       out.appendRow({line.dateTime(L("ResultDate")).toString(L("MM/dd/yyyy")), line.text(L("RefNum")),
                                      v.text(L("ItemName")), v.text(L("Result")), v.text(L("Units")), v.text(L("NormalRange"))});
               }
               return out;
           }});
}

} // namespace lab::databases
