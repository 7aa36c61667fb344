#pragma once

#include <QHash>

#include "platform/core/money.h"
#include "platform/db/connection.h"

#include <QString>
#include <iterator>
#include <optional>

namespace lab {

// The exam record: one exam's master data, loaded by exam code from
// sp_LabLoadExamEntry and read through read-only members. Every window that
// prices or charges an exam reads it.
//
// A load that finds no exam clears every member and leaves Found false, and
// a load that fails half-way leaves the record cleared as well: a reader
// never prices from the values of the exam loaded before.
class clsLoadExam {
public:
    // Takes the module's connection of this moment when none is given.
    explicit clsLoadExam(db::ConnectionPtr connection = {});

    void LoadExam(const QString& examCode);
    // The records of several exams read at once, by their stored code; a
    // code not found has no entry.
    static QHash<QString, clsLoadExam> LoadExams(const db::ConnectionPtr& connection, const QStringList& examCodes);

    bool Found() const { return m_found; }

    const QString& ThresholdValue() const { return d.ThresholdValue; }
    const QString& ResultWholePage() const { return d.ResultWholePage; }
    const QString& PathoSelection() const { return d.PathoSelection; }
    const QString& EditNurseRequest() const { return d.EditNurseRequest; }
    const QString& DefaultValue() const { return d.DefaultValue; }
    const QString& ExamID() const { return d.ExamID; }
    const QString& Exam() const { return d.Exam; }
    const QString& SectionID() const { return d.SectionID; }
    const QString& Section() const { return d.Section; }
    Money RateA() const { return d.RateA; }
    Money RateB() const { return d.RateB; }
    Money RateC() const { return d.RateC; }
    Money RateD() const { return d.RateD; }
    Money RateE() const { return d.RateE; }
    Money RateF() const { return d.RateF; }
    Money RateG() const { return d.RateG; }
    Money RateI() const { return d.RateI; }
    // The rate of a room class letter (A to G, I); zero for another letter.
    Money Rate(const QString& rateClass) const;
    // The rate as the exam table holds it: nothing for another letter or a
    // rate left empty, 0.00 only where the table says 0.00.
    std::optional<Money> ListedRate(const QString& rateClass) const;
    const QString& Status() const { return d.Status; }
    const QString& Classification() const { return d.Classification; }
    bool WithPF() const { return d.WithPF; }
    // The reader's fee of a room class letter (A to E), as a number; no value
    // for another letter. A fee text that is not a number reads zero.
    std::optional<Money> ProfFee(const QString& roomClass) const;
    // Professional fees as plain decimal texts: 150 reads "150", 150.5 "150.5".
    const QString& ProfFeeA() const { return d.ProfFeeA; }
    const QString& ProfFeeB() const { return d.ProfFeeB; }
    const QString& ProfFeeC() const { return d.ProfFeeC; }
    const QString& ProfFeeD() const { return d.ProfFeeD; }
    const QString& ProfFeeE() const { return d.ProfFeeE; }
    bool OpenQuantity() const { return d.OpenQuantity; }
    bool OpenProfFee() const { return d.OpenProfFee; }
    bool FixRate() const { return d.FixRate; }
    bool IsProcedure() const { return d.IsProcedure; }
    const QString& ProfID1() const { return d.ProfID1; }
    const QString& ShortName() const { return d.ShortName; }
    const QString& DivisionCode() const { return d.DivisionCode; }
    const QString& Division() const { return d.Division; }
    const QString& ProcedureType() const { return d.ProcedureType; }
    bool AutoMarkUp() const { return d.AutoMarkUp; }
    const QString& Form() const { return d.Form; }
    const QString& LabGroup() const { return d.LabGroup; }
    bool Common() const { return d.Common; }
    bool Confidential() const { return d.Confidential; }
    const QString& MedicareType() const { return d.MedicareType; }
    const QString& ISOFormCode() const { return d.ISOFormCode; }
    bool HolidayMarkUp() const { return d.HolidayMarkUp; }
    const QString& SupExam() const { return d.SupExam; }
    const QString& SupExamID() const { return d.SupExamID; }
    double ConversionFactor() const { return d.ConversionFactor; }
    const QString& cuUnit() const { return d.cuUnit; }
    const QString& siUnit() const { return d.siUnit; }
    const QString& DescriptiveMaxValue() const { return d.DescriptiveMaxValue; }
    const QString& DescriptiveMinValue() const { return d.DescriptiveMinValue; }
    const QString& AdditionalDescription() const { return d.AdditionalDescription; }
    double MaleMinValue() const { return d.MaleMinValue; }
    double MaleMaxValue() const { return d.MaleMaxValue; }
    double FeMaleMinValue() const { return d.FeMaleMinValue; }
    double FeMaleMaxValue() const { return d.FeMaleMaxValue; }
    const QString& PromptData() const { return d.PromptData; }
    const QString& PromptData2() const { return d.PromptData2; }
    const QString& Remarks() const { return d.Remarks; }
    const QString& FormType() const { return d.FormType; }
    const QString& ValueType() const { return d.ValueType; }
    const QString& ResultName() const { return d.ResultName; }
    bool WithReagent() const { return d.WithReagent; }
    bool Detail() const { return d.Detail; }
    // The stat-fee markup in per cent as a plain decimal text ("12.5").
    const QString& MarkupPercentage() const { return d.MarkupPercentage; }
    const QString& Operator() const { return d.Operator; }
    // The largest quantity of one request line, as decimal text.
    const QString& MaxQty() const { return d.MaxQty; }

    const db::ConnectionPtr& connection() const { return m_connection; }

private:
    struct Members {
        QString ThresholdValue, ResultWholePage, PathoSelection, EditNurseRequest, DefaultValue, ExamID, Exam, SectionID,
            Section;
        Money RateA, RateB, RateC, RateD, RateE, RateF, RateG, RateI;
        bool RateListed[8] = {};  // A to G, I: the rate is not empty
        QString Status, Classification;
        bool WithPF = false;
        QString ProfFeeA = QStringLiteral("0"), ProfFeeB = QStringLiteral("0"), ProfFeeC = QStringLiteral("0"),
                ProfFeeD = QStringLiteral("0"), ProfFeeE = QStringLiteral("0");
        bool OpenQuantity = false, OpenProfFee = false, FixRate = false, IsProcedure = false;
        QString ProfID1, ShortName, DivisionCode, Division, ProcedureType;
        bool AutoMarkUp = false;
        QString Form, LabGroup;
        bool Common = false, Confidential = false;
        QString MedicareType, ISOFormCode;
        bool HolidayMarkUp = false;
        QString SupExam, SupExamID;
        double ConversionFactor = 0;
        QString cuUnit, siUnit, DescriptiveMaxValue, DescriptiveMinValue, AdditionalDescription;
        double MaleMinValue = 0, MaleMaxValue = 0, FeMaleMinValue = 0, FeMaleMaxValue = 0;
        QString PromptData, PromptData2, Remarks, FormType, ValueType, ResultName;
        bool WithReagent = false, Detail = false;
        QString MarkupPercentage = QStringLiteral("0");
        QString Operator;
        QString MaxQty = QStringLiteral("0");
    };
    static Members fromRow(const db::Recordset& rs);

    db::ConnectionPtr m_connection;
    bool m_found = false;
    Members d;
};

// The module's instances, created on first use with the connection of that
// moment: the shared record that every reader uses, and the one that only
// ApplySurcharge loads, so that a surcharge look-up never changes the exam
// the shared record holds.
clsLoadExam& SharedLoadExam();
clsLoadExam& SharedSurchargeExam();

// A number as plain decimal text without trailing zeros: 150.00 -> "150",
// 12.50 -> "12.5".
QString plainDecimalText(const QVariant& value);

} // namespace lab
