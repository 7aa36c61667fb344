/*
 * Loads one patient's station requests and prices them line by line. Room and switches are settled
 * once from the first row and the set-up; then each row passes through the exam record, the
 * pricing facts, priceStationLine and the choice of reader and fee before it joins the result. The
 * module's connection must be set before the call, since the query and the exam record both use
 * it.
 */
#include "charging/ward/wardload.h"
#include "catalogue/clsloadexam.h"
#include "catalogue/pricing.h"
#include "charging/ward/stationpricing.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"

namespace lab::ward {

WardLoad LoadRequests(const WardLoadInput& in)
{
    db::Connection& c = *modMain().Connection;
    WardLoad load;
    const db::Recordset rs = c.call(QStringLiteral("laboratory..lab_GetNurseRequest"), {in.idNum, in.revenue, in.station});
    // No pending rows answers a default WardLoad: no lines, both print flags off. The reads of the
    // first row below depend on this exit.
    if (rs.isEmpty())
        return load;
    load.room = rs.first().text(QStringLiteral("RoomID"));
    load.roomClass = rs.first().text(QStringLiteral("RoomDescription"));

    // Switches of the whole load, read once.
    const bool talun = IsClientSite(QStringLiteral("TALUN"));
    const bool zovDialysis = IsClientSite(QStringLiteral("ZOV")) && text::sameCode(in.station.trimmed(), QStringLiteral("KS"));
    const QString hmo = talun ? IsSpecialHMO(in.idNum.trimmed()) : QString();
    const bool markUpForER = GetMarkUpForERFlag();
    const bool statOnSurcharge = GetStatOnSurcharge();
    const bool erRoom = load.room.trimmed().compare(QLatin1String("ER"), Qt::CaseInsensitive) == 0;
    clsDateSettings& dates = SharedDateSettings();
    // The window's own exam record: a code not in the catalogue must not
    // lend a line the values of the exam before it.
    clsLoadExam exam(modMain().Connection);

    for (const db::Row r : rs) {
        RequestLine l;
        l.code = r.text(QStringLiteral("ItemID")).trimmed();
        l.exam = r.text(QStringLiteral("LabExam"));
        l.specimenId = r.text(QStringLiteral("SpecimenID"));
        l.specimen = r.text(QStringLiteral("Specimen"));
        l.quantity = r.integer(QStringLiteral("Quantity"));
        l.sectionId = r.text(QStringLiteral("LabSectionID"));
        l.stationRequestNum = r.text(QStringLiteral("RequestNum"));
        l.remarks = r.text(QStringLiteral("Remarks"));

        exam.LoadExam(l.code);
        l.examFound = exam.Found();
        StationLineFacts f;
        f.stat = r.text(QStringLiteral("Stat"));
        f.amount = r.money(QStringLiteral("Amount"));
        f.amPickup = r.flag(QStringLiteral("AmPickup"));
        f.erRoom = erRoom;
        f.markUpForER = markUpForER;
        f.statOnSurcharge = statOnSurcharge;
        f.examFound = l.examFound;
        f.examClass = r.text(QStringLiteral("ExamSClass"));
        f.section = l.sectionId;
        // For an exam not found the facts keep their defaults: no STAT setting, "0" percent, no
        // surcharge, no HMO rate. Such a line is then charged the station's amount.
        if (l.examFound) {
            f.examStat = dates.IsStat(l.code);
            f.markupPercentage = exam.MarkupPercentage();
            // The two surcharge tests differ in patient type: the window's serves lines requested
            // STAT, the row's own serves the others.
            f.surchargeForRequest = dates.WithSurcharge(l.code, in.patientType.trimmed());
            f.surchargeForLine = dates.WithSurcharge(l.code, r.text(QStringLiteral("PatientType")).trimmed());
            if (!hmo.isEmpty())
                f.specialHmoRate = GetSpecialHMORate(l.code, hmo);
            f.hemodialysisExempt = zovDialysis && IsSurchargeExempted(l.code);
        }
        const StationPrice p = priceStationLine(f, in.rules);
        l.type = p.type;
        l.itemPrice = p.itemPrice;
        l.price = p.price;
        l.priceSurcharged = p.surcharged;
        // The price is per unit, so quantity enters here once: 3 at 120.00 gives 360.00.
        l.amount = l.price * l.quantity;
        // Both flags accumulate over the rows, so one priced line is enough to enable printing
        // whatever follows it.
        load.printEnabled = load.printEnabled || p.chargeable;
        load.printOnlyVisible = load.printOnlyVisible || p.printOnly;
        if (l.examFound) {
            // The reader starts empty and takes the exam's default only when the exam has a
            // reader's fee. The window's rule runs in both cases, so it can supply a reader where
            // the default has none.
            posting::WardReader reader;
            if (exam.WithPF())
                reader = {exam.ProfID1(), Money::fromText(exam.ProfFeeA())};
            if (in.readerAndFee)
                reader = in.readerAndFee(exam, reader);
            l.readerCode = reader.readerId;
            l.fee = reader.fee;
        }
        // Overwritten on each pass, so the last row's Stat, untrimmed, is what remains.
        load.lastStat = f.stat;
        load.lines << l;
    }
    return load;
}

QString joinPatientName(const QString& last, const QString& first, const QString& middle)
{
    // The outer trim removes the joining space when either part is missing, so "LAST" with only a
    // middle name gives "LAST, MIDDLE" with a single space.
    const QString given = (first.trimmed() + QLatin1Char(' ') + middle.trimmed()).trimmed();
    if (last.trimmed().isEmpty())
        return given;
    if (given.isEmpty())
        return last.trimmed();
    return last.trimmed() + QStringLiteral(", ") + given;
}

} // namespace lab::ward
