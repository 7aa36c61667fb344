/*
 * Sets up one known patient, catalogue and station state in an empty test database, and builds the
 * matching in-memory slip, so that a posting can be checked against fixed numbers. The fixture
 * writes the rows, header() and slip() give the arguments of a posting over them, and
 * sampleRequestForm() describes the same patient for printing. Codes, request numbers and the
 * admission number are repeated as literals in rows and builders, so a change to one must be made
 * in the other. Tests run the fixture first, then adjust the lines or rows they need.
 */
#pragma once

// The small hospital of the posting tests: six exams (a reader on CBC, a
// two-member profile LIPID), barcode prefixes, two doctors, three pending
// station lines of one admission, and the slip that charges them.
#include "charging/posting/chargeslipposting.h"
#include "charging/posting/wardposting.h"
#include "support/testsupport.h"

namespace lab::test::postingfixture {

using namespace lab::db;
using namespace lab::posting;


inline QString L(const char* s) { return QString::fromLatin1(s); }

inline const QString kId = L("2026000501");

inline void fixture(Connection& c)
{
    // The counter stands at 41, so the first number drawn is 42 and the charge reads C42L, which
    // the tests spell out.
    c.execute(L("INSERT INTO LABORATORY..tbLabSlip (ChargeSlip, ChargeSlipIn) VALUES (41, 7)"));
    c.execute(L("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex) VALUES ('H0501', 'SANTOS', 'MARIA', 'LOPEZ', 'F')"));
    c.execute(L("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, RoomID) VALUES (?, 'H0501', '301')"), {kId});
    // CBC's feeA of 150 is its reader's fee in room class A. The feeE of CHOL and TRIG is what
    // each costs as a member of LIPID.
    const struct { const char *code, *name, *section, *form, *reader, *feeA, *feeE; } exams[] = {
        {"CBC", "COMPLETE BLOOD COUNT", "1", "", "104", "150", "0"},
        {"FBS", "FASTING BLOOD SUGAR", "2", "", "", "0", "0"},
        {"UA", "URINALYSIS", "3", "", "", "0", "0"},
        {"LIPID", "LIPID PROFILE", "2", "C", "", "0", "0"},
        {"CHOL", "CHOLESTEROL", "2", "", "", "0", "80.50"},
        {"TRIG", "TRIGLYCERIDES", "2", "", "", "0", "90"},
    };
    for (const auto& e : exams)
        c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, Form, ProfID1, ProfFeeA, ProfFeeE, RateA) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, 100)"),
                  {L(e.code), L(e.name), L(e.section), L(e.form), L(e.reader), L(e.feeA), L(e.feeE)});
    // CHOL keeps its own specimen 09, while TRIG names none and takes that of the charged profile
    // line.
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabProfileDetail (ProfileID, Counter, ExamID, SpecimenID, FixedSpecimen) VALUES "
                "('LIPID', 1, 'CHOL', '09', 1), ('LIPID', 2, 'TRIG', '', 0)"));
    // Section 3 gets no prefix on purpose of the barcode checks: UA's code starts directly with
    // the charge number.
    c.execute(L("INSERT INTO LABORATORY..tbLabBarcodePrefix (LabSectionID, BarcodeID) VALUES ('1', 'H'), ('2', 'C')"));
    c.execute(L("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, ChargeRevenueID) VALUES ('104', 'CRUZ', 'PF'), ('105', 'LIM', '')"));
    // RecordStatus is left out and so stays NULL, which counts as pending. The amount of 100
    // differs from the slip's prices, which shows where a billed amount came from.
    for (const auto& [num, item] : {std::pair{"NR1", "CBC"}, std::pair{"NR2", "FBS"}, std::pair{"NR3", "LIPID"}})
        c.execute(L("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, LastName, PatientType, RoomID, StationID, "
                    "RevenueID, ItemID, Stat, Quantity, Amount) VALUES (?, ?, 'H0501', 'SANTOS', 'I', '301', '3A', 'LB', ?, 'N', 1, 100)"),
                  {L(num), kId, L(item)});
}

inline PostingHeader header()
{
    PostingHeader h;
    h.idNum = kId;
    h.hospNum = L("H0501");
    h.patientType = L("I");
    h.room = L("301");
    h.doctorId = L("101");
    h.doctorName = L("DR. REYES");
    h.generalRemarks = L("FASTING");
    // Two different employees, so a test can tell them apart: 1002 is expected on master and
    // station rows, 1001 on bill and log lines.
    h.signedInEmployee = L("1002");
    h.chargingEmployee = L("1001");
    return h;
}

inline PostingLine line(const char* code, const char* desc, const char* station, const char* amount, const char* specimen = "01")
{
    PostingLine l;
    l.examCode = L(code);
    l.description = L(desc);
    l.stationRequestNum = L(station);
    l.amount = Money::fromText(L(amount));
    l.specimenId = L(specimen);
    return l;
}

// Three station lines (a reader on the first, a profile on the third) and
// an exam added at the laboratory.
inline QList<PostingLine> slip()
{
    // UA has an empty station number, which marks it as added at the laboratory. FBS and LIPID
    // share specimen 02 and section 2, so FBS and the member TRIG end up with one barcode.
    QList<PostingLine> lines{line("CBC", "COMPLETE BLOOD COUNT", "NR1", "350.00"), line("FBS", "FASTING BLOOD SUGAR", "NR2", "361.00", "02"),
                             line("LIPID", "LIPID PROFILE", "NR3", "900.00", "02"), line("UA", "URINALYSIS", "", "120.00", "05")};
    lines[0].readerId = L("104");
    lines[0].readerFee = Money::fromCents(15000);
    lines[0].stat = true;
    lines[0].remarks = L("STAT PLEASE");
    lines[1].quantity = 2;
    return lines;
}

// The request form's header of the fixture's patient after a posting.
inline WardRequestForm sampleRequestForm(const QString& refNum, const QString& section)
{
    WardRequestForm f;
    f.hospitalAddress = L("12 MABINI ST., MANILA");
    f.hospNum = L("H0501");
    f.patientId = kId;
    f.patientName = L("SANTOS, MARIA LOPEZ");
    // Age is plain text and not worked out from the birth date: born 4 March 1992, the patient is
    // 34 in December 2026. Change both together.
    f.age = L("34");
    f.sex = L("F");
    f.room = L("301");
    f.roomDescription = L("PRIVATE");
    f.chargeSlip = refNum;
    f.siteShowsChargeSlip = true;
    f.doctorName = L("DR. JOSE REYES");
    f.birthDate = QDate(1992, 3, 4);
    f.admDate = QDate(2026, 12, 10);
    f.civilStatus = L("MARRIED");
    f.employeeCode = L("1002");
    f.sectionId = section;
    f.reference = refNum;
    return f;
}

} // namespace lab::test::postingfixture
