#include "charging/common/counterposting.h"
#include "lookup/patientrecord.h"
#include "lookup/requestform.h"

#include <limits>

namespace lab::entry {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

bool isNumber(const QString& text)
{
    bool ok = false;
    const QString t = text.trimmed();
    Money::fromText(t, &ok);
    return ok && !t.isEmpty();
}
} // namespace

posting::PostingOptions counterPostingOptions(Counter counter, bool printRequestOnPostCharge, bool forwardToService)
{
    const bool in = counter == Counter::Inpatient;
    posting::PostingOptions o;
    o.logText = in ? L("CHARGED IPD ") : L("CHARGED OPD ");
    o.station = posting::StationUpdate::None;
    o.logbook = in ? posting::NurseLogbook::EveryLine : posting::NurseLogbook::SingleExams;
    o.readerLineDoctor = posting::ReaderLineDoctor::RequestingDoctor;
    o.requestFormRows = true;
    o.requestFormProfiles = printRequestOnPostCharge;
    o.masterLineRemarks = false;
    o.masterStationRequest = false;
    o.masterDoctorName = !in;
    o.masterValue24 = in ? QString() : (forwardToService ? L("1") : L("0"));
    o.memberAmount = in ? posting::MemberAmount::ProfFeeE : posting::MemberAmount::RateE;
    o.memberQuantity = in ? posting::MemberQuantity::One : posting::MemberQuantity::LineQuantity;
    o.memberSpecimen = in ? posting::MemberSpecimen::Member : posting::MemberSpecimen::FixedElseLine;
    return o;
}

CounterLines counterPostingLines(const QList<LineCells>& rows, const QList<std::optional<Money>>& amounts)
{
    CounterLines out;
    for (int i = 0; i < rows.size(); ++i) {
        const LineCells& r = rows.at(i);
        if (r.code.trimmed().isEmpty())
            break;
        const QString name = r.description.trimmed().isEmpty() ? r.code.trimmed() : r.description.trimmed();
        posting::PostingLine l;
        l.examCode = r.code;
        l.description = r.description;
        l.stat = r.type == L("STAT");
        l.specimenId = r.specimenId;
        l.quantity = r.quantity;
        l.readerId = r.readerId;
        bool ok = true;
        if (i < amounts.size() && amounts.at(i))
            l.amount = *amounts.at(i);
        else
            l.amount = Money::fromText(r.amount.trimmed(), &ok);
        if (!ok || (!(i < amounts.size() && amounts.at(i)) && r.amount.trimmed().isEmpty())) {
            out.refusal = L("The amount of %1 (line %2) is not a number.").arg(name).arg(i + 1);
            out.lines.clear();
            return out;
        }
        if (!r.fee.trimmed().isEmpty()) {
            l.readerFee = Money::fromText(r.fee.trimmed(), &ok);
            if (!ok) {
                out.refusal = L("The reader's fee of %1 (line %2) is not a number.").arg(name).arg(i + 1);
                out.lines.clear();
                return out;
            }
        }
        out.lines << l;
    }
    return out;
}

std::optional<int> firstInvalidLine(Counter counter, const QList<LineCells>& rows)
{
    for (int i = 0; i < rows.size(); ++i)
        if (!isNumber(rows.at(i).code))
            return i;
    for (int i = 0; i < rows.size(); ++i)
        if (!isNumber(counter == Counter::Inpatient ? rows.at(i).quantity : rows.at(i).amount))
            return i;
    return std::nullopt;
}

QString invalidExamCodeMessage() { return L("Please fill-in valid Exam Codes."); }
QString invalidExamCodeTitle() { return L("Invalid Exam Code"); }

bool isSiteRequestForm(const QString& clientName)
{
    const QString site = clientName.trimmed().toUpper();
    return site == L("TALUN") || site == L("BORU");
}

QString requestFormTemplate(const QString& clientName)
{
    return isSiteRequestForm(clientName) ? L("LabRequestForm.rpt") : L("LabRequestForm.RPT");
}

QVariantList counterRequestFormValues(const CounterRequestForm& f)
{
    const bool site = isSiteRequestForm(f.clientName);
    const auto shown = [site](const QString& v) { return site ? v : v.trimmed(); };
    lookup::RequestFormPrint p;
    p.hospitalAddress = f.hospitalAddress;
    p.blank = f.formBlank;
    p.header.hospNum = shown(f.hospNum);
    p.header.admNum = shown(f.idNum);
    p.header.patientName = shown(f.patientName);
    p.header.age = shown(f.age);
    p.header.sex = shown(f.sex);
    p.header.roomNum = f.counter == Counter::Inpatient ? shown(f.room) : L("OPD");
    p.header.roomClass = f.counter == Counter::Inpatient ? f.roomClass : QString();
    p.header.orNum = site ? f.chargeSlipNo : QString();
    p.requestType = f.surchargeText;
    p.transplant = f.transplant;
    p.dialysis = f.dialysis;
    p.header.physician = f.doctorName;
    p.patientCategory = lookup::PatientCategory(f.idNum);
    p.header.birthDate = f.birthDate;
    p.header.admDate = f.admissionDate;
    p.header.civilStatus = f.civilStatus;
    p.employeeCode = f.employeeCode;
    p.sectionCode = f.sectionCode;
    p.chargeSlip = f.chargeSlipNo;
    return lookup::requestFormParameters(p);
}

QString chargeSlipCaption(Counter counter)
{
    return counter == Counter::Inpatient ? L("In-Patient Charge Slip") : L("Out-Patient Charge Slip");
}

} // namespace lab::entry
