/*
 * Turns the header of a counter charge into the parameter list of the printed request form, and
 * supplies the template name, captions and refusal texts that go with it. One test of the client
 * name, isSiteRequestForm, decides both the template and the way the values are filled, so the two
 * stay matched as long as both get the same clientName. Nothing is kept between calls.
 */
#include "charging/common/counterposting.h"
#include "lookup/patientrecord.h"
#include "lookup/requestform.h"

namespace lab::entry {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

QString invalidExamCodeMessage() { return L("Please fill-in valid Exam Codes."); }
QString invalidExamCodeTitle() { return L("Invalid Exam Code"); }

bool isSiteRequestForm(const QString& clientName)
{
    // Blanks and letter case do not count, so " talun " is still the site TALUN.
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
    // A name padded as "CRUZ  " keeps its blanks on the site form and becomes "CRUZ" on the
    // general one. Room class and physician bypass this and go out untouched on both.
    const auto shown = [site](const QString& v) { return site ? v : v.trimmed(); };
    lookup::RequestFormPrint p;
    p.hospitalAddress = f.hospitalAddress;
    p.blank = f.formBlank;
    p.header.hospNum = shown(f.hospNum);
    p.header.admNum = shown(f.idNum);
    p.header.patientName = shown(f.patientName);
    p.header.age = shown(f.age);
    p.header.sex = shown(f.sex);
    // An out-patient form prints OPD whatever f.room holds.
    p.header.roomNum = f.counter == charging::ChargingWindow::CounterInpatient ? shown(f.room) : L("OPD");
    p.header.roomClass = f.counter == charging::ChargingWindow::CounterInpatient ? f.roomClass : QString();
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

QString chargeSlipCaption(charging::ChargingWindow counter)
{
    return counter == charging::ChargingWindow::CounterInpatient ? L("In-Patient Charge Slip") : L("Out-Patient Charge Slip");
}

} // namespace lab::entry
