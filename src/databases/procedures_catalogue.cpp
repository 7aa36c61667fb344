// Procedures of the exam catalogue: the exam record and its save, the
// pricing look-ups, specimens and exam specimens, profiles and packages.
#include "databases/databases.h"
#include "platform/core/money.h"
#include "platform/db/likepattern.h"
#include "platform/db/procedures.h"
#include "platform/db/textlimits.h"

namespace lab::databases {

using namespace lab::db;

namespace {

// Fits plain SQL and column names: each byte becomes one character, so a literal holding
// multi-byte UTF-8 would come out garbled.
QString L(const char* s) { return QString::fromLatin1(s); }

// A rate or fee sent as text ("150", "1,250.00", "" for zero); what is not
// a number, does not fit a money column or is below zero is refused with a
// message naming the field.
Money moneyArg(const ProcArgs& a, int i, const QString& field)
{
    // Money::fromInput both parses and words its own refusal, and the field name goes along so
    // that the message tells the user which box is wrong.
    Money m;
    QString message;
    if (!Money::fromInput(a.text(i), field, m, &message))
        throw DbError(message);
    // A default Money is zero, so "0" and the empty text pass and only a true negative such as
    // "-5" is refused here. That needs its own test because a negative amount parses well as
    // money.
    if (m < Money())
        throw DbError(QStringLiteral("The %1 cannot be below zero (%2).").arg(field, a.text(i).trimmed()));
    return m;
}

// As the exam master editor names its boxes.
const char* const kExamMoneyFields[] = {"exam rate A", "exam rate B", "exam rate C", "exam rate D", "exam rate E",
                                        "professional fee A", "professional fee B", "professional fee C",
                                        "professional fee D", "professional fee E"};

// A decimal text ("12.5"); the empty text is 0.
QString decimalArg(const ProcArgs& a, int i)
{
    // The value stays text from end to end: parsing only tests it, and the digits as typed go on
    // to the statement without passing through a floating-point number.
    const QString t = a.text(i).trimmed();
    if (t.isEmpty())
        return QStringLiteral("0");
    Decimal d;
    // The parsed Decimal is dropped on purpose. It serves to refuse text such as "12,x" before the
    // database sees it.
    if (!Decimal::parse(t, d))
        throw DbError(notANumber(QStringLiteral("value"), t));
    return t;
}

// Reads a whole number that fits a 16-bit column; the empty text counts as 0. Anything else that
// is not such a number raises an error.
int smallIntArg(const ProcArgs& a, int i)
{
    const QString t = a.text(i).trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int v = t.toInt(&ok);
    // Two kinds of input end here: "12.5" fails the conversion itself, while "40000" converts to
    // an int and is caught by the range test.
    if (!ok || v < -32768 || v > 32767)
        throw DbError(QStringLiteral("The value \"%1\" is not a whole number from -32768 to 32767.").arg(quotedStart(t)));
    return v;
}

// A count that is never below zero (the maximum quantity of an exam).
int countArg(const ProcArgs& a, int i, const QString& field)
{
    // The 16-bit range is checked first, so a count ends up between 0 and 32767. "-1" passes that
    // check and is refused by the one below, with the field's name in the message.
    const int v = smallIntArg(a, i);
    if (v < 0)
        throw DbError(QStringLiteral("The %1 cannot be below zero (%2).").arg(field).arg(v));
    return v;
}

// Only "1" sets a flag. Empty text, "Y" and "True" all give 0 without an error, so a caller has to
// send the digit.
int flagArg(const ProcArgs& a, int i) { return a.text(i).trimmed() == QLatin1String("1") ? 1 : 0; }

// Shared by the single and the hundred-exam read, which each append their own WHERE; the trailing
// space keeps that text apart from the last join. The left joins keep an exam whose section,
// division or supplemental exam is not on file. The rates are passed on without COALESCE, so a
// reader can tell a rate never set (NULL) from a rate of zero, while a missing professional fee
// reads as 0.
const char* kExamEntrySelect =
    "SELECT e.ThresholdValue AS ThresholdValue, e.WholePage AS WholePage, e.PathoSelection AS PathoSelection, "
    "e.EditNurseRequest AS EditNurseRequest, e.DefaultValue AS DefaultValue, e.LabExamID AS ExamID, e.LabExam AS Exam, "
    "COALESCE(e.SectionID, '') AS SectionID, COALESCE(s.LabSection, '') AS Section, "
    "e.RateA AS RateA, e.RateB AS RateB, e.RateC AS RateC, e.RateD AS RateD, e.RateE AS RateE, e.RateF AS RateF, "
    "e.RateG AS RateG, e.RateI AS RateI, e.Status AS Status, e.Classification AS Classification, e.WithPF AS WithPF, "
    "COALESCE(e.ProfFeeA, 0) AS ProfFeeA, COALESCE(e.ProfFeeB, 0) AS ProfFeeB, COALESCE(e.ProfFeeC, 0) AS ProfFeeC, "
    "COALESCE(e.ProfFeeD, 0) AS ProfFeeD, COALESCE(e.ProfFeeE, 0) AS ProfFeeE, "
    "e.OpenQuantity AS OpenQuantity, e.OpenProfFee AS OpenProfFee, e.FixRate AS FixRate, e.IsProcedure AS IsProcedure, "
    "COALESCE(e.ProfID1, '') AS ProfID1, COALESCE(e.ShortName, '') AS ShortName, "
    "COALESCE(e.DivisionCode, '') AS DivisionCode, COALESCE(d.Division, '') AS Division, "
    "COALESCE(e.ProcedureType, '') AS ProcedureType, e.AutoMarkUp AS AutoMarkUp, COALESCE(e.Form, '') AS Form, "
    "COALESCE(e.LabGrp, '') AS LabGrp, e.Common AS Common, e.Confidential AS Confidential, "
    "COALESCE(e.MedicareType, '') AS MedicareType, COALESCE(e.ISOCode, '') AS ISOCode, "
    "COALESCE(e.HolidayMarkUp, 0) AS HolidayMarkUp, COALESCE(sup.LabExam, '') AS SupplementalExam, "
    "COALESCE(e.SupplementalExamID, '') AS SupplementalExamID, COALESCE(e.ConversionFactor, 0) AS ConversionFactor, "
    "COALESCE(e.cuUnit, '') AS cuUnit, COALESCE(e.siUnit, '') AS siUnit, "
    "COALESCE(e.DescriptiveMaxValue, '') AS DescriptiveMaxValue, COALESCE(e.DescriptiveMinValue, '') AS DescriptiveMinValue, "
    "COALESCE(e.AdditionalDescription, '') AS AdditionalDescription, COALESCE(e.MaleMinValue, 0) AS MaleMinValue, "
    "COALESCE(e.MaleMaxValue, 0) AS MaleMaxValue, COALESCE(e.FeMaleMinValue, 0) AS FeMaleMinValue, "
    "COALESCE(e.FeMaleMaxValue, 0) AS FeMaleMaxValue, COALESCE(e.PromptData, '') AS PromptData, "
    "COALESCE(e.PromptData2, '') AS PromptData2, COALESCE(e.Remarks, '') AS Remarks, COALESCE(e.FormType, '') AS FormType, "
    "COALESCE(e.ValueType, '') AS ValueType, COALESCE(e.ResultName, '') AS ResultName, e.WithReagent AS WithReagent, "
    "COALESCE(e.MarkupPercentage, 0) AS MarkupPercentage, COALESCE(e.Operator, '') AS Operator, "
    "COALESCE(e.MaxQty, 0) AS MaxQty, COALESCE(e.Detail, 0) AS Detail "
    "FROM BUILD_FILE..tbCoLabExam e "
    "LEFT JOIN BUILD_FILE..tbCoLabSection s ON s.LabSectionID = e.SectionID "
    "LEFT JOIN BUILD_FILE..tbCoLabDivision d ON d.DivisionCode = e.DivisionCode "
    "LEFT JOIN BUILD_FILE..tbCoLabExam sup ON sup.LabExamID = e.SupplementalExamID ";

// Each entry gives the procedure's name, the fewest and most arguments it takes, and a flag that
// is true here on the procedures that write and false on those that only read. A new entry should
// keep to that pattern.
void registerExamProcedures(ProcedureRegistry& r)
{
    // The exam record: one row of every column the record reads, or none.
    r.add({L("LABORATORY.sp_LabLoadExamEntry"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               // The "e." is needed: the exam table is joined a second time as sup for the
               // supplemental exam, so a bare LabExamID would be ambiguous.
               return c.query(QString::fromLatin1(kExamEntrySelect) + L("WHERE e.LabExamID = ?"), {a.text(0).trimmed()});
           }});
    // The records of up to a hundred exams in one read (their codes).
    r.add({L("LABORATORY.sp_LabLoadExamEntries"), 1, 100, false, [](Connection& c, const ProcArgs& a) {
               // Nothing ties the answer to the order of the codes: there is no ORDER BY, an
               // unknown code yields no row and a code sent twice yields one. Callers have to
               // match rows by ExamID, not by position.
               QVariantList codes;
               for (int i = 0; i < a.count(); ++i)
                   codes << a.text(i).trimmed();
               // One placeholder per code, so three codes give "?, ?, ?" and the codes themselves
               // are bound as values instead of becoming part of the SQL text.
               QStringList marks(codes.size(), L("?"));
               return c.query(QString::fromLatin1(kExamEntrySelect) + L("WHERE e.LabExamID IN (") + marks.join(L(", ")) + L(")"), codes);
           }});

    // Writes one exam's properties from the exam master editor's 42 values;
    // adds the exam when its code is not stored yet.
    r.add({L("LABORATORY.Lab_BF_Save_ExamProperties"), 42, 42, true, [](Connection& c, const ProcArgs& a) {
               // The code is the key and is kept out of the value list below, because the UPDATE
               // needs it last and the INSERT needs it first.
               const QString code = a.text(0).trimmed();
               if (code.isEmpty())
                   throw DbError(QStringLiteral("An exam cannot be saved without its code."));
               // Holds arguments 1 to 41 in their own order, so argument i lands at index i - 1
               // and must belong to the column at the same index of cols. Adding, dropping or
               // moving a value here without the same change there writes data into the wrong
               // column.
               QVariantList v;
               v << a.text(1) << a.text(2) << a.text(3).trimmed();
               // Ten amounts: argument 4 takes the name "exam rate A", argument 9 "professional
               // fee A" and argument 13 "professional fee E". A bad amount throws here, before a
               // statement has run.
               for (int i = 4; i <= 13; ++i)
                   v << QVariant::fromValue(moneyArg(a, i, QString::fromLatin1(kExamMoneyFields[i - 4])));
               // Arguments 14 to 41, still in column order. For example, argument 22 is
               // OpenQuantity and is reduced to 0 or 1, argument 35 is MarkupPercentage and
               // argument 36 is MaxQty, which may not be negative.
               v << a.text(14) << a.text(15) << a.text(16) << a.text(17) << a.text(18) << a.text(19) << a.text(20)
                 << a.text(21) << flagArg(a, 22) << flagArg(a, 23) << flagArg(a, 24) << a.text(25) << a.text(26)
                 << a.text(27).trimmed() << a.text(28).trimmed() << flagArg(a, 29) << flagArg(a, 30) << a.text(31).trimmed()
                 << a.text(32) << flagArg(a, 33) << flagArg(a, 34) << decimalArg(a, 35) << countArg(a, 36, QStringLiteral("maximum quantity"))
                 << a.text(37) << a.text(38) << a.text(39) << a.text(40) << a.text(41);
               // The 41 columns matching the values in v, one for one. Columns read by the exam
               // record but absent here, such as RateF or ConversionFactor, keep their stored
               // value on an update and get the table's default when the exam is added.
               static const char* cols[] = {"LabExam", "ShortName", "SectionID", "RateA", "RateB", "RateC", "RateD", "RateE",
                                            "ProfFeeA", "ProfFeeB", "ProfFeeC", "ProfFeeD", "ProfFeeE", "FixRate", "Status",
                                            "MedicareType", "Common", "Classification", "Confidential", "ISOCode",
                                            "ProcedureType", "OpenQuantity", "OpenProfFee", "IsProcedure", "AutoMarkUp", "Form",
                                            "ProfID1", "LabGrp", "HolidayMarkUp", "WithPF", "SupplementalExamID", "ResultName",
                                            "WithReagent", "Detail", "MarkupPercentage", "MaxQty", "EditNurseRequest",
                                            "PathoSelection", "WholePage", "UpdatedBy", "Method"};
               // All three lists grow in the same loop, so the assignments of the UPDATE and the
               // names and placeholders of the INSERT follow the one order of cols.
               QStringList sets, names, marks;
               for (const char* col : cols) {
                   sets << QString::fromLatin1(col) + L(" = ?");
                   names << QString::fromLatin1(col);
                   marks << L("?");
               }
               // A copy, because v is needed again without the code at its end if the exam turns
               // out to be new.
               QVariantList updateArgs = v;
               updateArgs << code;
               // Updating first makes a separate look-up unnecessary: the number of rows touched
               // tells whether the code is stored. The code's placeholder comes last, after the 41
               // assignments.
               const int n = c.execute(L("UPDATE BUILD_FILE..tbCoLabExam SET ") + sets.join(L(", ")) + L(", UpdatedOn = getdate() WHERE LabExamID = ?"),
                                       updateArgs);
               if (n == 0) {
                   QVariantList insertArgs;
                   // Streaming one list into another appends its elements, so this gives 42 flat
                   // values with the code in front, matching "VALUES (?, " followed by the 41
                   // marks.
                   insertArgs << code << v;
                   c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, ") + names.join(L(", ")) + L(", UpdatedOn) VALUES (?, ")
                                 + marks.join(L(", ")) + L(", getdate())"),
                             insertArgs);
               }
               return Recordset();
           }});

    // A part of the server's clock: 1 year, 2 month, 3 day, 4 weekday
    // (1 Sunday), 5 hour, 6 minute, 7 second. No row for another part.
    r.add({L("LABORATORY.Lab_GetDatePart"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               // The clock is read anew on each call. A caller that asks for year, month and day
               // one after another can therefore get parts of two different days around midnight.
               const QDateTime now = c.serverNow();
               Recordset rs({L("DatePart")});
               // Marks an unknown part. Zero would not do, since hour, minute and second can all
               // be 0.
               int v = -1;
               switch (a.integer(0)) {
               case 1: v = now.date().year(); break;
               case 2: v = now.date().month(); break;
               case 3: v = now.date().day(); break;
               // Qt counts Monday as 1 to Sunday as 7, and the remainder moves Sunday to the
               // front: 7 % 7 + 1 = 1 for Sunday, 1 % 7 + 1 = 2 for Monday, 6 % 7 + 1 = 7 for
               // Saturday.
               case 4: v = now.date().dayOfWeek() % 7 + 1; break;
               case 5: v = now.time().hour(); break;
               case 6: v = now.time().minute(); break;
               case 7: v = now.time().second(); break;
               default: break;
               }
               // The part is handed over as text without leading zeros, so five past the hour
               // reads "5".
               if (v >= 0)
                   rs.appendRow({QString::number(v)});
               return rs;
           }});

    // Whether the exam is done STAT ("Y"), routine ("N") or either.
    r.add({L("LABORATORY.Lab_GetExamType"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               // The column is returned as stored, NULL included, unlike in the exam record, where
               // NULL becomes empty text. An unknown exam gives no row.
               return c.query(L("SELECT ProcedureType AS Stat FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"), {a.text(0).trimmed()});
           }});

    // Whether the exam carries its surcharge for this patient type: "Y" or "N".
    r.add({L("LABORATORY.Lab_WithSurcharge"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               // Two facts decide the answer: the exam's own surcharge mark, and the list of
               // patient types to which the surcharge is limited.
               const Recordset e = c.query(L("SELECT WithSurcharge, SurchargePatientTypes FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"),
                                           {a.text(0).trimmed()});
               Recordset rs({L("WithSurcharge")});
               // An unknown exam answers with no row at all, which a caller can tell from an exam
               // without surcharge ("N").
               if (e.isEmpty())
                   return rs;
               const QString types = e.first().text(L("SurchargePatientTypes")).trimmed();
               const QString type = a.text(1).trimmed();
               // An empty list covers every patient type. Otherwise only the first letter of the
               // patient's type is looked for, in either case: with the list "IO", the type
               // "outpatient" matches by its "O". A blank type is covered only when the list is
               // empty.
               const bool covered = types.isEmpty() || (!type.isEmpty() && types.contains(type.left(1), Qt::CaseInsensitive));
               // Anything but "Y" or "y" counts as no surcharge, an unset mark included.
               const bool with = e.first().text(L("WithSurcharge")).trimmed().compare(L("Y"), Qt::CaseInsensitive) == 0;
               rs.appendRow({(with && covered) ? L("Y") : L("N")});
               return rs;
           }});

    // Gives the barcode prefix of a laboratory section, or no row when the section has none. The
    // section code is compared as it was handed over, without trimming.
    r.add({L("LABORATORY.Lab_Barcode_GetPrefix"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(L("SELECT BarcodeID FROM LABORATORY..tbLabBarcodePrefix WHERE LabSectionID = ?"), {a.text(0)});
           }});

    // The special HMO covering an account, or NULL.
    r.add({L("RADIOLOGY.fn_Radio_CheckIfSpecialHMO"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               // A look-up that finds nothing yields a null value, which still goes into a row.
               // The caller therefore gets exactly one row and tests its HMO column, not the row
               // count.
               const QVariant hmo = c.scalar(L("SELECT HMOCode FROM RADIOLOGY..tbRadioSpecialHMOAccount WHERE IdNum = ?"), {a.text(0).trimmed()});
               Recordset rs({L("HMO")});
               rs.appendRow({hmo});
               return rs;
           }});

    // The special rate of an item for a revenue code and an HMO.
    r.add({L("RADIOLOGY.Radio_SpecialHMORates"), 3, 3, false, [](Connection& c, const ProcArgs& a) {
               // All three codes must match. No row means that the HMO has no special rate for the
               // item; the ordinary rate is not put in its place here.
               return c.query(L("SELECT Rate FROM RADIOLOGY..tbRadioSpecialHMORates WHERE ItemID = ? AND RevenueID = ? AND HMOCode = ?"),
                              {a.text(0).trimmed(), a.text(1).trimmed(), a.text(2).trimmed()});
           }});
}

// Works on two tables: tbCoLabSpecimen is the list of specimens, and tbCoLabExamSpecimen links
// them to exams. The searches by exam go through the links with an inner join, so a link whose
// specimen is not in the list does not show.
void registerSpecimenProcedures(ProcedureRegistry& r)
{
    // Mode "1" adds a specimen, "2" changes one, "0" links a specimen to an exam.
    r.add({L("LABORATORY.Lab_SaveSpecimen"), 7, 7, true, [](Connection& c, const ProcArgs& a) {
               // The arguments are mode, exam, specimen code, description, active, class and
               // report group. The exam matters only to mode "0", which in turn ignores the last
               // four.
               const QString mode = a.text(0).trimmed();
               const QString exam = a.text(1).trimmed();
               const QString code = a.text(2).trimmed();
               if (code.isEmpty())
                   throw DbError(QStringLiteral("A specimen cannot be saved without its code."));
               // The reverse of flagArg: only "0" makes a specimen inactive, so an empty argument
               // leaves it active.
               const int active = a.text(4).trimmed() == QLatin1String("0") ? 0 : 1;
               // Class "A" stands in for an empty one. Lab_SearchSpecimen falls back to the same
               // letter, so a specimen saved without a class is found by a search without one; the
               // two defaults have to stay alike.
               QString cls = a.text(5).trimmed().toUpper();
               if (cls.isEmpty())
                   cls = L("A");
               if (mode == QLatin1String("1")) {
                   c.execute(L("INSERT INTO BUILD_FILE..tbCoLabSpecimen (SpecimenID, Specimen, Class, ReportGroup, Active) VALUES (?, ?, ?, ?, ?)"),
                             {code, a.text(3), cls, a.text(6), active});
               } else if (mode == QLatin1String("2")) {
                   // Changing a specimen never adds one: no row touched means that the code is
                   // unknown, and the error tells the user so instead of letting the edit vanish.
                   if (c.execute(L("UPDATE BUILD_FILE..tbCoLabSpecimen SET Specimen = ?, Class = ?, ReportGroup = ?, Active = ? WHERE SpecimenID = ?"),
                                 {a.text(3), cls, a.text(6), active, code}) == 0)
                       throw DbError(QStringLiteral("The specimen %1 is not in the list.").arg(code));
               } else if (mode == QLatin1String("0")) {
                   if (exam.isEmpty())
                       throw DbError(QStringLiteral("A specimen can only be linked to an exam."));
                   // A link is made only to a specimen in the list, because the searches by exam
                   // would not show any other.
                   if (c.scalar(L("SELECT 1 FROM BUILD_FILE..tbCoLabSpecimen WHERE SpecimenID = ?"), {code}).isNull())
                       throw DbError(QStringLiteral("The specimen %1 is not in the list.").arg(code));
                   // Linking the same pair twice leaves one link and raises no error, so a caller
                   // may repeat the save.
                   if (c.scalar(L("SELECT 1 FROM BUILD_FILE..tbCoLabExamSpecimen WHERE LabExamID = ? AND SpecimenID = ?"), {exam, code}).isNull())
                       c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExamSpecimen (LabExamID, SpecimenID) VALUES (?, ?)"), {exam, code});
               } else {
                   throw DbError(QStringLiteral("Unknown save mode '%1'.").arg(mode));
               }
               return Recordset();
           }});

    // Removes only the link between an exam and a specimen; the specimen stays in the list and
    // keeps its other links. A pair that is not linked passes without an error.
    r.add({L("LABORATORY.Lab_DeleteSpecimenExam"), 2, 2, true, [](Connection& c, const ProcArgs& a) {
               c.execute(L("DELETE FROM BUILD_FILE..tbCoLabExamSpecimen WHERE LabExamID = ? AND SpecimenID = ?"),
                         {a.text(0).trimmed(), a.text(1).trimmed()});
               return Recordset();
           }});

    // Kind "0": the specimens of a class whose description starts with the
    // search text. Kind "1": the specimens linked to an exam.
    r.add({L("LABORATORY.Lab_SearchSpecimen"), 4, 4, false, [](Connection& c, const ProcArgs& a) {
               // Each kind reads its own arguments: the exam code is argument 1 for kind "1",
               // while the search text and class are arguments 0 and 3 otherwise. Any kind but "1"
               // is taken as the search by class. Both answers include inactive specimens and
               // carry the Active column to tell them apart.
               if (a.text(2).trimmed() == QLatin1String("1"))
                   return c.query(L("SELECT s.SpecimenID, s.Specimen, s.ReportGroup, s.Active FROM BUILD_FILE..tbCoLabExamSpecimen x "
                                    "JOIN BUILD_FILE..tbCoLabSpecimen s ON s.SpecimenID = x.SpecimenID WHERE x.LabExamID = ? "
                                    "ORDER BY s.Specimen"),
                                  {a.text(1).trimmed()});
               QString cls = a.text(3).trimmed();
               if (cls.isEmpty())
                   cls = L("A");
               return c.query(L("SELECT SpecimenID, Specimen, ReportGroup, Active FROM BUILD_FILE..tbCoLabSpecimen "
                                "WHERE Class = ? AND Specimen LIKE ? ESCAPE '!' ORDER BY Specimen"),
                              {cls, likeStartsWith(a.text(0))});
           }});

    // Kind "0": exams by code, or whose name starts with the text (all when
    // empty). Kind "1": the specimens linked to an exam, narrowed by a
    // specimen code when one is given. Kind "2": every specimen.
    r.add({L("LABORATORY.Lab_SearchLabExamNew"), 3, 3, false, [](Connection& c, const ProcArgs& a) {
               // The meaning of the first two arguments depends on the kind: the first is an exam
               // code or name, and the second a specimen. A kind other than "1" or "2" falls
               // through to the exam search at the end.
               const QString kind = a.text(2).trimmed();
               const QString first = a.text(0).trimmed();
               const QString second = a.text(1).trimmed();
               // The specimen code is bound twice because placeholders go by position: the first
               // use asks whether it is empty, which switches the narrowing off, and the second
               // compares it.
               if (kind == QLatin1String("1"))
                   return c.query(L("SELECT s.SpecimenID AS Code, s.Specimen AS Exam, s.ReportGroup AS ReportGroup "
                                    "FROM BUILD_FILE..tbCoLabExamSpecimen x JOIN BUILD_FILE..tbCoLabSpecimen s ON s.SpecimenID = x.SpecimenID "
                                    "WHERE x.LabExamID = ? AND (? = '' OR s.SpecimenID = ?) ORDER BY s.Specimen"),
                                  {first, second, second});
               // With the second argument empty the whole list comes back; otherwise it is
               // narrowed to that code or to descriptions starting with the text.
               if (kind == QLatin1String("2"))
                   return c.query(L("SELECT SpecimenID AS Code, Specimen AS Exam FROM BUILD_FILE..tbCoLabSpecimen "
                                    "WHERE (? = '' OR SpecimenID = ? OR Specimen LIKE ? ESCAPE '!') ORDER BY Specimen"),
                                  {second, second, likeStartsWith(second)});
               // The code has to match in full, while the name need only start with the text.
               // Typing "GLU" finds the exam coded GLU as well as exams whose names begin that
               // way.
               return c.query(L("SELECT LabExamID AS Code, LabExam AS Exam FROM BUILD_FILE..tbCoLabExam "
                                "WHERE (? = '' OR LabExamID = ? OR LabExam LIKE ? ESCAPE '!') ORDER BY LabExam"),
                              {first, first, likeStartsWith(first)});
           }});

    // The active specimens linked to an exam, narrowed by the text typed on
    // the request line (a code, or the start of a description).
    r.add({L("LABORATORY.Lab_Get_Specimen"), 1, 2, false, [](Connection& c, const ProcArgs& a) {
               const QString typed = a.text(1).trimmed();
               // A specimen whose Active flag was never set counts as active, since COALESCE reads
               // NULL as 1. With nothing typed, the first test of the last condition lets through
               // every active specimen linked to the exam.
               return c.query(L("SELECT s.SpecimenID AS Code, s.Specimen AS Specimen FROM BUILD_FILE..tbCoLabExamSpecimen x "
                                "JOIN BUILD_FILE..tbCoLabSpecimen s ON s.SpecimenID = x.SpecimenID "
                                "WHERE x.LabExamID = ? AND COALESCE(s.Active, 1) <> 0 "
                                "AND (? = '' OR s.SpecimenID = ? OR s.Specimen LIKE ? ESCAPE '!') ORDER BY s.Specimen"),
                              {a.text(0).trimmed(), typed, typed, likeStartsWith(typed)});
           }});
}

// A profile is a header row in tbCoLabProfile under its exam code, plus numbered member rows in
// tbCoLabProfileDetail. The two are saved by separate procedures, so a caller saving a whole
// profile has to call them together.
void registerProfileProcedures(ProcedureRegistry& r)
{
    // Marks an exam as a profile: code, specimen, class letter, active; adds
    // the header or replaces it.
    r.add({L("LABORATORY.LAB_AddProfile"), 3, 4, true, [](Connection& c, const ProcArgs& a) {
               const QString code = a.text(0).trimmed();
               if (code.isEmpty())
                   throw DbError(QStringLiteral("A profile cannot be saved without its exam code."));
               // The flag is kept as the text "0" or "1", which the profile list compares with
               // '0'. A call with only three arguments means active, so saving an inactive profile
               // that way switches it on again.
               const QString active = a.has(3) ? (a.text(3).trimmed() == QLatin1String("0") ? L("0") : L("1")) : L("1");
               // As with the exam record, the row count of the update decides whether the header
               // has to be added, which keeps one header per exam code.
               const int n = c.execute(L("UPDATE BUILD_FILE..tbCoLabProfile SET SpecimenID = ?, Classification = ?, Active = ?, UpdatedOn = getdate() "
                                         "WHERE ExamId = ?"),
                                       {a.text(1).trimmed(), a.text(2).trimmed(), active, code});
               if (n == 0)
                   c.execute(L("INSERT INTO BUILD_FILE..tbCoLabProfile (ExamId, SpecimenID, Classification, Active, UpdatedOn) "
                               "VALUES (?, ?, ?, ?, getdate())"),
                             {code, a.text(1).trimmed(), a.text(2).trimmed(), active});
               return Recordset();
           }});

    // Clears the members and leaves the header. LAB_AddProfileEntry replaces only the row number
    // it is given, so this has to come first when a profile shrinks: with five members stored and
    // three written, rows 4 and 5 would otherwise remain.
    r.add({L("LABORATORY.Lab_BF_DeleteProfileDetails"), 1, 1, true, [](Connection& c, const ProcArgs& a) {
               c.execute(L("DELETE FROM BUILD_FILE..tbCoLabProfileDetail WHERE ProfileID = ?"), {a.text(0).trimmed()});
               return Recordset();
           }});

    // One member: profile, exam, row number, specimen, employee and, when
    // given, whether a charge keeps the member's own specimen ("1").
    r.add({L("LABORATORY.LAB_AddProfileEntry"), 4, 6, true, [](Connection& c, const ProcArgs& a) {
               const QString profile = a.text(0).trimmed();
               bool ok = false;
               // The row number is half of the member's key, so text that is not a whole number is
               // refused instead of being stored as 0.
               const int counter = a.text(2).trimmed().toInt(&ok);
               if (profile.isEmpty() || !ok)
                   throw DbError(QStringLiteral("A profile member needs its profile code and row number."));
               // Deleting the row number before inserting makes the save a replacement: sending
               // row 2 again with another exam swaps that member and leaves the others as they
               // are.
               c.execute(L("DELETE FROM BUILD_FILE..tbCoLabProfileDetail WHERE ProfileID = ? AND Counter = ?"), {profile, counter});
               c.execute(L("INSERT INTO BUILD_FILE..tbCoLabProfileDetail (ProfileID, Counter, ExamID, SpecimenID, EmployeeCode, FixedSpecimen, UpdatedOn) "
                           "VALUES (?, ?, ?, ?, ?, ?, getdate())"),
                         {profile, counter, a.text(1).trimmed(), a.text(3).trimmed(), a.text(4).trimmed(),
                          a.text(5).trimmed() == QLatin1String("1") ? 1 : 0});
               return Recordset();
           }});

    // Every profile: code, name, two hidden columns, active flag, class letter.
    r.add({L("LABORATORY.Lab_BF_SearchProfiles"), 0, 0, false, [](Connection& c, const ProcArgs&) {
               // A profile whose exam is missing from the catalogue is still listed, with an empty
               // description. Only a stored '0' reads as "False"; an unset flag reads as "True".
               return c.query(L("SELECT p.ExamId AS Code, COALESCE(e.LabExam, '') AS Description, COALESCE(p.SpecimenID, '') AS SpecimenID, "
                                "COALESCE(e.SectionID, '') AS SectionID, CASE WHEN p.Active = '0' THEN 'False' ELSE 'True' END AS Active, "
                                "COALESCE(p.Classification, '') AS Class "
                                "FROM BUILD_FILE..tbCoLabProfile p LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = p.ExamId "
                                "ORDER BY e.LabExam, p.ExamId"));
           }});

    // One query behind the three procedures below, so a change to its columns or order reaches
    // them all. They capture it by value because the registered functions are called after this
    // function has returned, when a reference to the local would be dangling.
    const auto members = [](Connection& c, const QString& profile) {
        return c.query(L("SELECT d.Counter AS Counter, d.ExamID AS ExamID, COALESCE(e.LabExam, '') AS ExamName, d.SpecimenID AS SpecimenID, "
                         "COALESCE(s.Specimen, '') AS Specimen, d.FixedSpecimen AS FixedSpecimen "
                         "FROM BUILD_FILE..tbCoLabProfileDetail d LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = d.ExamID "
                         "LEFT JOIN BUILD_FILE..tbCoLabSpecimen s ON s.SpecimenID = d.SpecimenID "
                         "WHERE d.ProfileID = ? ORDER BY d.Counter"),
                       {profile});
    };
    // Members come in row-number order. An exam or specimen no longer on file leaves its name
    // empty but does not drop the member.
    r.add({L("LABORATORY.Lab_BF_SearchProfileExams"), 1, 1, false,
           [members](Connection& c, const ProcArgs& a) { return members(c, a.text(0).trimmed()); }});
    r.add({L("LABORATORY.LAB_Get_ExamProfiles"), 1, 1, false,
           [members](Connection& c, const ProcArgs& a) { return members(c, a.text(0).trimmed()); }});
    r.add({L("LABORATORY.lab_getprofile"), 1, 1, false,
           [members](Connection& c, const ProcArgs& a) { return members(c, a.text(0).trimmed()); }});

    // The profiles for the older profile builder's tree and list: name, code,
    // class letter, specimen code and name.
    r.add({L("LABORATORY.LAB_Get_TreeViewLabExam"), 0, 0, false, [](Connection& c, const ProcArgs&) {
               // Inactive profiles are included here, and no column marks them.
               return c.query(L("SELECT COALESCE(e.LabExam, '') AS LabExam, p.ExamId AS LabExamID, COALESCE(p.Classification, '') AS Classification, "
                                "COALESCE(p.SpecimenID, '') AS SpecimenID, COALESCE(s.Specimen, '') AS Specimen "
                                "FROM BUILD_FILE..tbCoLabProfile p LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = p.ExamId "
                                "LEFT JOIN BUILD_FILE..tbCoLabSpecimen s ON s.SpecimenID = p.SpecimenID ORDER BY e.LabExam, p.ExamId"));
           }});

    // The specimen of one member of a profile.
    r.add({L("LABORATORY.Lab_SearchProfileSpecimen"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               // An exam may sit on several rows of one profile. Each gives a row here, lowest row
               // number first, so a caller that reads only the first row gets the earliest
               // member's specimen.
               return c.query(L("SELECT d.SpecimenID AS SpecimenID, COALESCE(s.Specimen, '') AS Specimen FROM BUILD_FILE..tbCoLabProfileDetail d "
                                "LEFT JOIN BUILD_FILE..tbCoLabSpecimen s ON s.SpecimenID = d.SpecimenID "
                                "WHERE d.ProfileID = ? AND d.ExamID = ? ORDER BY d.Counter"),
                              {a.text(0).trimmed(), a.text(1).trimmed()});
           }});

    // Answers by presence: one row when the exam has a profile header, none when it has not. An
    // inactive profile counts as a profile too.
    r.add({L("LABORATORY.LAB_CheckProfile"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(L("SELECT ExamId FROM BUILD_FILE..tbCoLabProfile WHERE ExamId = ?"), {a.text(0).trimmed()});
           }});
}

void registerCodeListProcedures(ProcedureRegistry& r)
{
    // An entry of the older code lists: code, description, classification
    // (ova only), status, list type (2 ova, 1 antibiotics, 0 amoeba).
    r.add({L("LABORATORY.LAB_AddLABCodes"), 5, 5, true, [](Connection& c, const ProcArgs& a) {
               const QString code = a.text(0).trimmed();
               const QString type = a.text(4).trimmed();
               // Any status but a capital "A" is stored as "I", so an empty status makes the entry
               // inactive.
               const QString status = a.text(3).trimmed() == QLatin1String("A") ? L("A") : L("I");
               if (code.isEmpty())
                   throw DbError(QStringLiteral("A code cannot be saved without its code."));
               // Ova is the one list here that stores the classification; the other two branches
               // do not read that argument.
               if (type == QLatin1String("2")) {
                   if (c.execute(L("UPDATE BUILD_FILE..tbCoova SET ova = ?, class = ?, status = ? WHERE ovaid = ?"), {a.text(1), a.text(2), status, code}) == 0)
                       c.execute(L("INSERT INTO BUILD_FILE..tbCoova (ovaid, ova, class, status) VALUES (?, ?, ?, ?)"), {code, a.text(1), a.text(2), status});
               } else if (type == QLatin1String("0")) {
                   // Updates first and inserts when no row has the code, so the same call serves
                   // for a new entry and for a changed one.
                   if (c.execute(L("UPDATE BUILD_FILE..tbCoamoeba SET amoeba = ?, status = ? WHERE amoebaid = ?"), {a.text(1), status, code}) == 0)
                       c.execute(L("INSERT INTO BUILD_FILE..tbCoamoeba (amoebaid, amoeba, status) VALUES (?, ?, ?)"), {code, a.text(1), status});
               } else if (type == QLatin1String("1")) {
                   // Antibiotics are kept by the antibiotics editor: its save
                   // receives the entry with the potency and gram flags the
                   // antibiotic already has.
                   QString potency, positive = L("0"), negative = L("0");
                   // The columns are read by position: 0 code, 3 potency, 4 gram positive, 5 gram
                   // negative. A change to the column order of Lab_BF_SearchAntibiotic would make
                   // the save below write the wrong values back.
                   for (const Row& row : c.call(L("Lab_BF_SearchAntibiotic"))) {
                       if (row.text(0).trimmed() == code) {
                           potency = row.text(3);
                           positive = row.text(4);
                           negative = row.text(5);
                       }
                   }
                   // This has to follow the look-up: the save is handed potency and flags along
                   // with the name, so sending the defaults for a known antibiotic would overwrite
                   // what it had.
                   c.call(L("Lab_BF_SaveAntibiotic"), {code, a.text(1), potency, status, QString(), positive, negative});
               } else {
                   // An unknown list type is refused before anything is written.
                   throw DbError(QStringLiteral("Unknown code list '%1'.").arg(type));
               }
               return Recordset();
           }});

    // Up to two arguments are accepted, but only the first, the start of the name, is read.
    // Inactive entries are listed too, with their status.
    r.add({L("BUILD_FILE.global_SearchOVA"), 0, 2, false, [](Connection& c, const ProcArgs& a) {
               return c.query(L("SELECT ovaid, ova, class, status FROM BUILD_FILE..tbCoova WHERE ova LIKE ? ESCAPE '!' ORDER BY ova"), {likeStartsWith(a.text(0))});
           }});
    r.add({L("BUILD_FILE.global_SearchAmoeba"), 0, 2, false, [](Connection& c, const ProcArgs& a) {
               return c.query(L("SELECT amoebaid, amoeba, status FROM BUILD_FILE..tbCoamoeba WHERE amoeba LIKE ? ESCAPE '!' ORDER BY amoeba"), {likeStartsWith(a.text(0))});
           }});
    r.add({L("BUILD_FILE.global_SearchSpecimen"), 0, 2, false, [](Connection& c, const ProcArgs& a) {
               // Turns the numeric Active flag into the "A" and "I" letters that the other code
               // lists use, so a reader can treat them alike. An unset flag reads as "A".
               return c.query(L("SELECT SpecimenID, Specimen, Class, CASE WHEN Active = 0 THEN 'I' ELSE 'A' END AS Status "
                                "FROM BUILD_FILE..tbCoLabSpecimen WHERE Specimen LIKE ? ESCAPE '!' ORDER BY Specimen"),
                              {likeStartsWith(a.text(0))});
           }});
    // The antibiotics as the antibiotics editor lists them: code, description, status.
    r.add({L("BUILD_FILE.global_SearchAntibiotics"), 0, 2, false, [](Connection& c, const ProcArgs&) {
               // Built on the editor's own search, so both show the same antibiotics. The
               // arguments are accepted but not read, and the list comes back whole.
               const Recordset all = c.call(L("Lab_BF_SearchAntibiotic"));
               Recordset rs({L("Code"), L("Description"), L("Status")});
               // Keeps the first three columns by position and leaves out the potency and gram
               // flags that follow them.
               for (const Row& row : all)
                   rs.appendRow({row.text(0), row.text(1), row.text(2)});
               return rs;
           }});
}

} // namespace

// Has to run before a catalogue procedure is called by name. The order of the four groups does not
// matter, because one procedure looks up another only when it runs. The antibiotic procedures that
// the code lists call are not added by these groups, so they must be registered as well.
void registerCatalogueProcedures()
{
    auto& r = ProcedureRegistry::instance();
    registerExamProcedures(r);
    registerSpecimenProcedures(r);
    registerProfileProcedures(r);
    registerCodeListProcedures(r);
}

} // namespace lab::databases
