/*
 * Moves the module settings between the database, the per-user settings store and the running
 * module's values in ModMain. Three read functions fill the three parts of ModuleSettings, and
 * each part keeps its defaults where nothing is stored. On a save the whole is validated first,
 * then a normalized copy of the mark-up options and the set-up row go to the database in one
 * transaction. The settings store and ModMain follow only after the commit, so a database error
 * that is thrown leaves both as they were.
 */
#include "session/modulesettings.h"
#include "platform/db/transaction.h"
#include "platform/settings/settingsstore.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"

#include <QLocale>
#include <QRegularExpression>

namespace lab {

namespace {

const QString kApp = QStringLiteral("LABORATORY");
const QString kSection = QStringLiteral("Settings");

QString oneZero(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// Anything stored other than "1" reads as off, even "True". The default is turned into "1" or "0"
// first and passes the same comparison.
bool readSwitch(const char* key, bool byDefault)
{
    return settings::GetSetting(kApp, kSection, QLatin1String(key), oneZero(byDefault)).trimmed() == QLatin1String("1");
}

void writeSwitch(const char* key, bool on) { settings::SaveSetting(kApp, kSection, QLatin1String(key), oneZero(on)); }

// Holds references into a MarkUpOptions, not copies, so a group is valid only while that object
// lives. Build the list from a named object, not from a temporary.
struct RateGroup {
    const char* caption;
    const QString& rate;
    const QString& op;
};

QList<RateGroup> rateGroups(const MarkUpOptions& o)
{
    return {{"Holiday Mark-up", o.holidayRate, o.holidayOperator},
            {"STAT Mark-up", o.statRate, o.statOperator},
            {"ER Mark-up", o.erRate, o.erOperator},
            {"Mark-up Limit", o.limitRate, o.limitOperator},
            {"Beyond Regular Hours Mark-up", o.beyondRate, o.beyondOperator}};
}

// An empty rate is saved as "0" with an empty operator; the beyond-hours
// group then also loses its time window.
MarkUpOptions normalized(MarkUpOptions o)
{
    // Trims both texts in place and answers true only when the rate was empty. A blank rate with
    // "+" becomes "0" without an operator; a typed "0" with "+" keeps its operator and answers
    // false.
    auto fix = [](QString& rate, QString& op) {
        rate = rate.trimmed();
        op = op.trimmed();
        if (rate.isEmpty()) {
            rate = QStringLiteral("0");
            op.clear();
            return true;
        }
        return false;
    };
    fix(o.holidayRate, o.holidayOperator);
    fix(o.statRate, o.statOperator);
    fix(o.erRate, o.erOperator);
    fix(o.limitRate, o.limitOperator);
    if (fix(o.beyondRate, o.beyondOperator)) {
        o.beyondFrom = QTime(0, 0);
        o.beyondTo = QTime(0, 0);
    }
    return o;
}

} // namespace

// Joins two reads that can each come back empty on their own. Only the procedure's row sets
// exists, the cash basis and the auto-lock; the query gives the other switches. Without a row the
// defaults stand, so the basis stays "2".
SetupRow readSetupRow(db::Connection& c)
{
    SetupRow s;
    const db::Recordset rs = c.call(QStringLiteral("Sp_LabSetup"), {QStringLiteral("1")});
    if (!rs.isEmpty()) {
        const db::Row r = rs.first();
        s.exists = true;
        s.chargeSlipSetup = r.flag(QStringLiteral("ChargeSlipSetup"));
        s.cashBasis = r.text(QStringLiteral("CashBasis")).trimmed();
        s.autoLock = r.flag(QStringLiteral("AutoLock"));
        s.autoLockTime = r.text(QStringLiteral("AutoLockTime")).trimmed();
    }
    // The code below reads the names after AS, and some differ from their columns: ChargePersonal
    // comes back as AllowPersonal. An alias changed here must change in its on() call too.
    const db::Recordset flags = c.query(QStringLiteral(
        "SELECT isnull(PrintRequestonPostCharge, '0') AS PrintRequestonPC, isnull(ChargePersonal, '0') AS AllowPersonal, "
        "isnull(UseBIRcsFormat, '0') AS UseBIRcsFormat, isnull(NewResultEntry, '0') AS NewRes, isnull(PrintChargeSlip, '0') AS PrintCS, "
        "isnull(VerifyLISres, '0') AS VerifyLISres, isnull(PrintCashRequestForm, '0') AS PrintCashRequestForm, "
        "isnull(MarkUpforER, '0') AS MarkUpforER, isnull(EnableSendForPAyment, '0') AS EnableSendForPAyment, "
        "isnull(AllowUnrestrictedCharging, '0') AS AllowUnrestrictedCharging, isnull(ChargingAuth, '0') AS ChargingAuth, "
        "StatOnSurcharge FROM Laboratory..tbLabSetUp LIMIT 1"));
    if (!flags.isEmpty()) {
        const db::Row r = flags.first();
        auto on = [&](const char* f) { return r.text(QLatin1String(f)).trimmed() == QLatin1String("1"); };
        s.printRequestOnPostCharge = on("PrintRequestonPC");
        s.chargePersonal = on("AllowPersonal");
        s.useBIRcsFormat = on("UseBIRcsFormat");
        s.newResultEntry = on("NewRes");
        s.printChargeSlip = on("PrintCS");
        s.verifyLISres = on("VerifyLISres");
        s.printCashRequestForm = on("PrintCashRequestForm");
        s.markUpForER = on("MarkUpforER");
        s.enableSendForPayment = on("EnableSendForPAyment");
        s.allowUnrestrictedCharging = on("AllowUnrestrictedCharging");
        s.chargingAuth = r.flag(QStringLiteral("ChargingAuth"));
        s.statOnSurcharge = r.flag(QStringLiteral("StatOnSurcharge"));
    }
    return s;
}

// Keeps only the hours and minutes of the two times, so 08:30:45 becomes 08:30:00. An invalid date
// and time becomes midnight and cannot be told from a stored midnight.
QList<NamedMarkUp> readNamedMarkUps(db::Connection& c)
{
    QList<NamedMarkUp> out;
    for (const db::Row& r : c.call(QStringLiteral("Lab_MarkUps"), {QStringLiteral("0")})) {
        NamedMarkUp m;
        m.name = r.text(QStringLiteral("MarkUpName"));
        m.rate = r.text(QStringLiteral("Rate"));
        m.op = r.text(QStringLiteral("Operator"));
        m.timeEnabled = r.text(QStringLiteral("TimeEnabled")).trimmed() == QLatin1String("1");
        const QDateTime from = r.dateTime(QStringLiteral("startTime"));
        const QDateTime to = r.dateTime(QStringLiteral("EndTime"));
        m.start = from.isValid() ? QTime(from.time().hour(), from.time().minute()) : QTime(0, 0);
        m.end = to.isValid() ? QTime(to.time().hour(), to.time().minute()) : QTime(0, 0);
        out << m;
    }
    return out;
}

bool readMarkUpOptions(db::Connection& c, MarkUpOptions& o)
{
    const db::Recordset rs = c.call(QStringLiteral("Lab_MarkUpOptions_TALUN"), {QStringLiteral("0")});
    if (rs.isEmpty())
        return false;
    const db::Row r = rs.first();
    o.holidayRate = r.text(QStringLiteral("HolidayRate"));
    o.holidayOperator = r.text(QStringLiteral("HolidayOperator"));
    o.statRate = r.text(QStringLiteral("StatRate"));
    o.statOperator = r.text(QStringLiteral("StatOperator"));
    o.erRate = r.text(QStringLiteral("ERRate"));
    o.erOperator = r.text(QStringLiteral("EROperator"));
    o.limitRate = r.text(QStringLiteral("MarkUpLimitRate"));
    o.limitOperator = r.text(QStringLiteral("MarkUpLimitOperator"));
    o.beyondRate = r.text(QStringLiteral("BeyondRegHrsRate"));
    o.beyondOperator = r.text(QStringLiteral("BeyondRegHrsOperator"));
    o.beyondFrom = parseMarkUpTime(r.text(QStringLiteral("BRHStartTime")));
    o.beyondTo = parseMarkUpTime(r.text(QStringLiteral("BRHEndTime")));
    auto one = [&](const char* f) { return r.text(QLatin1String(f)).trimmed() == QLatin1String("1"); };
    o.exStat = one("ExStat");
    o.exBeyond = one("ExBeyond");
    o.exER = one("ExER");
    o.exHoliday = one("ExHoliday");
    return true;
}

// The defaults repeat the initial values of WorkstationSwitches. Keep the two alike, or a
// workstation with nothing stored loads other values than a fresh struct holds.
WorkstationSwitches readWorkstationSwitches()
{
    WorkstationSwitches w;
    w.agent = readSwitch("Agent", false);
    w.notifyCashCom = readSwitch("NotifyCashCom", false);
    w.notifyRequest = readSwitch("NotifyRequest", true);
    w.ipdRequest = readSwitch("IPDRequest", true);
    w.opdRequest = readSwitch("OPDRequest", true);
    w.cashAssessment = readSwitch("CashAssessment", true);
    w.medTechFilter = readSwitch("MedTechFilter", true);
    return w;
}

// The C locale keeps AM and PM in English whatever the system language, so that parseMarkUpTime
// can read the text back. 13:05 gives "01:05:00 PM"; an invalid time gives "12:00:00 AM".
QString markUpTimeText(const QTime& t)
{
    return QLocale::c().toString(t.isValid() ? t : QTime(0, 0), QStringLiteral("hh:mm:ss AP"));
}

// Tries the AM/PM forms, then the 24-hour ones, and takes the first that fits the whole text:
// "1:05 pm" fails the forms with seconds and reads as 13:05. Since "25:00" gives midnight, a
// caller cannot tell unreadable text from a stored 12:00 AM.
QTime parseMarkUpTime(const QString& s)
{
    const QString text = s.trimmed().toUpper();
    for (const char* f : {"hh:mm:ss AP", "h:mm:ss AP", "hh:mm AP", "h:mm AP", "HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        const QTime t = QLocale::c().toTime(text, QLatin1String(f));
        if (t.isValid())
            return t;
    }
    return QTime(0, 0);
}

QString validateModuleSettings(const ModuleSettings& s)
{
    // "12", "12." and ".5" pass; "-5" and "1,000" do not. An empty rate skips this test, and
    // normalized later clears any operator left beside it.
    static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    static const QRegularExpression op(QStringLiteral("^[-+*/]?$"));
    for (const RateGroup& g : rateGroups(s.options)) {
        const QString rate = g.rate.trimmed();
        if (!rate.isEmpty() && !number.match(rate).hasMatch())
            return QStringLiteral("The rate of the %1 must be a number.").arg(QLatin1String(g.caption));
        if (!op.match(g.op.trimmed()).hasMatch())
            return QStringLiteral("The operator of the %1 must be one of + - * /.").arg(QLatin1String(g.caption));
    }
    const QString minutes = s.setup.autoLockTime.trimmed();
    // The digit pattern is tested before toInt, so signs and longer numbers do not reach the range
    // test. With the auto-lock on, 1 to 1440 pass; with it off, 0 and an empty text pass as well.
    // "1441" is refused either way.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    const bool minutesValid = digits.match(minutes).hasMatch() && minutes.toInt() >= 1 && minutes.toInt() <= 1440;
    if (s.setup.autoLock && !minutesValid)
        return QStringLiteral("Enter the minutes of the Auto-Lock (1 to 1440).");
    if (!s.setup.autoLock && !minutes.isEmpty() && !(digits.match(minutes).hasMatch() && minutes.toInt() <= 1440))
        return QStringLiteral("The minutes of the Auto-Lock must be a whole number from 0 to 1440.");
    const QString basis = s.setup.cashBasis.trimmed();
    if (basis != QLatin1String("1") && basis != QLatin1String("2") && basis != QLatin1String("3"))
        return QStringLiteral("Choose a cash basis.");
    return QString();
}

// Validates for itself, so a caller that skipped validateModuleSettings is still refused. The
// caller's s stays as typed: trimmed rates and the "0" for an empty one exist only in the copy o.
void saveModuleSettings(db::Connection& c, const ModuleSettings& s, const QString& employeeCode)
{
    const QString refusal = validateModuleSettings(s);
    if (!refusal.isEmpty())
        throw db::DbError(refusal);
    const MarkUpOptions o = normalized(s.options);
    const SetupRow& u = s.setup;
    auto bit = [](bool b) { return b ? 1 : 0; };

    db::Transaction tx(c);
    c.call(QStringLiteral("Lab_MarkUpOptions_TALUN"), {QStringLiteral("2")});
    c.call(QStringLiteral("Laboratory..Lab_MarkUpOptions_TALUN"),
           {QStringLiteral("1"), o.holidayRate, o.holidayOperator, o.statRate, o.statOperator, o.erRate, o.erOperator,
            o.limitRate, o.limitOperator, o.beyondRate, o.beyondOperator, markUpTimeText(o.beyondFrom), markUpTimeText(o.beyondTo),
            oneZero(o.exStat), oneZero(o.exBeyond), oneZero(o.exER), oneZero(o.exHoliday)});

    // One list serves both the UPDATE and the INSERT, matched to the ? marks by position alone. A
    // new switch must go into this list and both column lists at the same position.
    const QVariantList values{bit(u.autoLock), u.autoLockTime.trimmed(), u.cashBasis.trimmed(), bit(u.printRequestOnPostCharge),
                              bit(u.chargePersonal), bit(u.newResultEntry), bit(u.printChargeSlip), bit(u.useBIRcsFormat),
                              bit(u.verifyLISres), bit(u.markUpForER), bit(u.printCashRequestForm), bit(u.enableSendForPayment),
                              bit(u.allowUnrestrictedCharging), bit(u.statOnSurcharge), bit(u.chargingAuth)};
    // ChargeSlipSetup is left out here, so a save keeps its stored value; only a newly inserted
    // row sets it, to 0.
    const int updated = c.execute(QStringLiteral(
        "UPDATE Laboratory..tbLabSetUp SET AutoLock = ?, AutoLockTime = ?, CashBasis = ?, PrintRequestonPostCharge = ?, "
        "ChargePersonal = ?, NewResultEntry = ?, PrintChargeSlip = ?, UseBIRcsFormat = ?, VerifyLISres = ?, MarkUpforER = ?, "
        "PrintCashRequestForm = ?, EnableSendForPAyment = ?, AllowUnrestrictedCharging = ?, StatOnSurcharge = ?, ChargingAuth = ?"),
        values);
    if (updated == 0) {
        // A database without its set-up row gets one, so that the save
        // really holds what it says it saved.
        c.execute(QStringLiteral(
            "INSERT INTO Laboratory..tbLabSetUp (AutoLock, AutoLockTime, CashBasis, PrintRequestonPostCharge, ChargePersonal, "
            "NewResultEntry, PrintChargeSlip, UseBIRcsFormat, VerifyLISres, MarkUpforER, PrintCashRequestForm, EnableSendForPAyment, "
            "AllowUnrestrictedCharging, StatOnSurcharge, ChargingAuth, ChargeSlipSetup) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            values);
    }
    // Runs before the commit so that the log line belongs to the same transaction. That relies on
    // c being the module's connection, because this overload picks its connection itself. Its
    // errors are swallowed, so they do not stop the save.
    LogUserUpdate(employeeCode, QStringLiteral("SAVED MODULE SETTINGS"));
    tx.commit();

    // The settings store takes no part in the database transaction, hence its place after the
    // commit. The keys must match those in readWorkstationSwitches.
    const WorkstationSwitches& w = s.switches;
    writeSwitch("Agent", w.agent);
    writeSwitch("NotifyCashCom", w.notifyCashCom);
    writeSwitch("NotifyRequest", w.notifyRequest);
    writeSwitch("IPDRequest", w.ipdRequest);
    writeSwitch("OPDRequest", w.opdRequest);
    writeSwitch("CashAssessment", w.cashAssessment);
    writeSwitch("MedTechFilter", w.medTechFilter);

    // Gives the running module the values just saved, with the mark-up exceptions as "1" or "0"
    // texts. Agent, NotifyCashCom and NotifyRequest are stored above but not copied here.
    ModMain& m = modMain();
    m.MarkUpExStat = oneZero(o.exStat);
    m.MarkUpExBeyond = oneZero(o.exBeyond);
    m.MarkUpExER = oneZero(o.exER);
    m.MarkUpExHoliday = oneZero(o.exHoliday);
    m.NotifyIPDRequest = w.ipdRequest;
    m.MedTechFilter = w.medTechFilter;
    m.NotifyOPDRequest = w.opdRequest;
    m.NotifyCashAssessment = w.cashAssessment;
    m.ChargingAuth = u.chargingAuth;
}

// Changes the caller's key and returns the same value. Case is ignored for the test only: with
// "ABC" permitted, 'a' (97) stays 97 and 'd' becomes 0. Backspace is tested first, so it need not
// be among the permitted characters.
int FilterKey(int& keyAscii, const QString& permitted, bool allowBackspace)
{
    if (allowBackspace && keyAscii == 8)
        return keyAscii;
    const QString typed = QString(QChar(keyAscii)).toUpper();
    if (keyAscii <= 0 || !permitted.toUpper().contains(typed))
        keyAscii = 0;
    return keyAscii;
}

} // namespace lab
