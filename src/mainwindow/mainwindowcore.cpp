/*
 * Turns procedure and query results into small plain values, and holds the text, key and scrolling
 * logic that needs no connection. The database functions work on the caller's connection, keep
 * nothing between calls and treat a missing row as an ordinary answer. A DbError passes up to the
 * caller, except in LoadAutoLockSettings, which falls back to its defaults. MedTechSection yields
 * the section text that narrows the pending lists, and the request polls take a section through
 * their context. Marquee alone carries changing state from one call to the next, so it depends on
 * being ticked in sequence.
 */
#include "mainwindow/mainwindowcore.h"

#include <cmath>

namespace lab {

// Without a row the defaults come back, and found is what tells that apart from a row whose
// Reception is blank, since reception is empty in both cases.
UserLogin ReadUserLogin(db::Connection& c, const QString& windowsUser)
{
    UserLogin login;
    const db::Recordset rs = c.call(QStringLiteral("Lab_GetUserLogin"), {windowsUser});
    if (rs.isEmpty())
        return login;
    const db::Row row = rs.first();
    login.found = true;
    login.reception = row.text(QStringLiteral("Reception")).trimmed();
    login.allowWalkIn = row.flag(QStringLiteral("AllowWalkIn"));
    return login;
}

// Carriage returns stay in the text here; CleanSaying builds on this and replaces them as well.
QString CleanVerse(const QString& text)
{
    QString out = text;
    out.remove(QChar(0x00EC));
    return out;
}

QString CleanSaying(const QString& text)
{
    QString out = CleanVerse(text);
    // One space for each carriage return, and line feeds are left alone, so a CR LF pair becomes a
    // space followed by a line feed.
    out.replace(QChar(13), QLatin1Char(' '));
    return out;
}

// The row is looked up by month and day without the year, so the same row serves that date each
// year: 5 March is asked for as "03/05".
DailySaying ReadDailySaying(db::Connection& c, const QDate& today)
{
    DailySaying d;
    const db::Recordset rs = c.query(QStringLiteral("SELECT isnull(saying,'') AS saying, isnull(verse,'') AS verse "
                                                    "FROM Build_File..tbCosaying WHERE mday = ?"),
                                     {today.toString(QStringLiteral("MM/dd"))});
    if (rs.isEmpty())
        return d;
    d.found = true;
    d.saying = CleanSaying(rs.first().text(QStringLiteral("saying")));
    d.verse = CleanVerse(rs.first().text(QStringLiteral("verse")));
    return d;
}

AutoLockSettings LoadAutoLockSettings(db::Connection& c)
{
    AutoLockSettings s;
    try {
        const db::Recordset rs = c.query(QStringLiteral("SELECT * FROM LABORATORY..TBLABSETUP LIMIT 1"));
        // A null AutoLockTime ends the read before AutoLock is looked at, so the lock stays off
        // without a time, whatever the switch says.
        if (rs.isEmpty() || rs.first().isNull(QStringLiteral("AutoLockTime")))
            return s;
        s.enabled = rs.first().flag(QStringLiteral("AutoLock"));
        s.minutes = rs.first().text(QStringLiteral("AutoLockTime"));
    } catch (const db::DbError&) {
        // A fresh object and not s, because s may already have enabled set when a later read
        // throws; the caller must not get the switch on with the default "0" minutes.
        return AutoLockSettings();
    }
    return s;
}

namespace {

// A set-up switch as text: "1"/"True"/"-1" on, "0"/"False"/"" off; anything
// else is a fault of the stored data.
bool readSwitch(const QString& text)
{
    // Case and outer spaces don't count, so " True " is on. A value outside both lists, such as
    // "2", throws instead of being taken for on or off.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("-1") || t == QLatin1String("true") || t == QLatin1String("y") || t == QLatin1String("yes"))
        return true;
    if (t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("n") || t == QLatin1String("no"))
        return false;
    throw db::DbError(QStringLiteral("The set-up value \"%1\" is not a switch.").arg(text));
}

} // namespace

// Has three outcomes: Hide when the set-up has no row or its switch is off, Keep when the switch
// is on but the employee has no series row, and Number otherwise. The number is only worked out
// for display; nothing is written back, so a second call before the stored value changes gives the
// same number.
ChargeSlipLabel LoadChargeSlipLabel(db::Connection& c, const QString& employeeCode)
{
    ChargeSlipLabel label;
    const db::Recordset setup = c.call(QStringLiteral("LAboratory..Sp_LabSetup"), {QStringLiteral("1")});
    const bool perUser = setup.isEmpty() ? false : readSwitch(setup.first().text(QStringLiteral("ChargeSlipSetup")));
    if (!perUser)
        return label;
    const db::Recordset rs = c.query(QStringLiteral("SELECT * FROM Laboratory..tbChargeslip WHERE employeeid = ?"), {employeeCode});
    if (rs.isEmpty()) {
        label.show = ChargeSlipLabel::Show::Keep;
        return label;
    }
    bool ok = false;
    // The ok flag is needed because a failed conversion also gives 0. A stored "0" is valid and
    // leads to "1", while blank text fails and throws below.
    const qint64 last = rs.first().text(QStringLiteral("ChargeSlip")).trimmed().toLongLong(&ok);
    if (!ok)
        throw db::DbError(QStringLiteral("The charge-slip series of employee %1 holds \"%2\", which is not a number.")
                              .arg(employeeCode, rs.first().text(QStringLiteral("ChargeSlip"))));
    label.show = ChargeSlipLabel::Show::Number;
    // The row holds the last number used, so a stored "41" is shown as "42". Leading zeros are
    // lost on the way through the integer.
    label.number = QString::number(last + 1);
    return label;
}

// Only the existence of an active row matters, hence the limit of one; its columns are not read.
bool HasFinancialReportsRight(db::Connection& c, const QString& employeeCode)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT * FROM Laboratory..tbLabPasswordMain "
                                                    "WHERE employeeid = ? AND rightcode = 12 AND Active = 1 LIMIT 1"),
                                     {employeeCode});
    return !rs.isEmpty();
}

// Works in two passes over the kind: the first picks and runs the routine, the second decides
// which columns of the first row mean work. A new kind needs a case in both.
bool PollRequests(db::Connection& c, RequestPoll kind, const PollContext& ctx)
{
    const QString lb = QStringLiteral("LB");
    const QString bbk = QStringLiteral("BBK");
    db::Recordset rs;
    // Shared by the three checks that can be narrowed to a section. A blood-bank station sends
    // neither the user id nor the user name, so userName has an effect only for the other
    // stations.
    auto requestCheck = [&](const QString& routine, const QString& userName) {
        QVariantList args = ctx.bloodBankStation ? QVariantList{bbk, QString()} : QVariantList{lb, ctx.userId, userName};
        if (!ctx.section.trimmed().isEmpty()) {
            // The arguments go by position and the section has to be the fourth. The blood-bank
            // list has only two, so it is padded first: section "7" gives "BBK", "", "", "7".
            // Without the padding the section would land in the third place, where the other
            // stations send the user name.
            if (args.size() < 3)
                args << QString();
            args << ctx.section.trimmed();
        }
        return c.call(routine, args);
    };
    switch (kind) {
    case RequestPoll::InPatient:
        rs = requestCheck(QStringLiteral("LABORATORY..Lab_CheckCommRequestsIPD"), ctx.windowsUser);
        break;
    case RequestPoll::EmergencyRoom:
        // The emergency-room check is always made for the administrator's
        // view; the workstation's own user name stays as it is.
        rs = requestCheck(QStringLiteral("laboratory..Lab_CheckCommRequestsER"), QStringLiteral("Administrator"));
        break;
    case RequestPoll::OutPatient:
        rs = requestCheck(QStringLiteral("LAboratory..Lab_CheckCommRequestsOPD"), ctx.windowsUser);
        break;
    case RequestPoll::Package:
        rs = c.call(QStringLiteral("Laboratory..Lab_CheckCommPackages"));
        break;
    case RequestPoll::PaidWalkIn:
        rs = c.call(QStringLiteral("Laboratory..Lab_CashCommunication"), {lb, QString(), 1});
        break;
    }
    // No row counts as no work found; a failed statement never gets here, as it throws.
    if (rs.isEmpty())
        return false;
    const db::Row row = rs.first();
    switch (kind) {
    case RequestPoll::InPatient:
        // notifyIPD is tested only after the call, so turning the notice off silences the answer
        // but the statement still runs and can still throw. Either total is enough: 0 requests
        // with 2 STAT still counts as work.
        return (row.integer(QStringLiteral("TotalRequests")) > 0 || row.integer(QStringLiteral("TotalStat")) > 0) && ctx.notifyIPD;
    case RequestPoll::EmergencyRoom:
    case RequestPoll::OutPatient:
        return row.integer(QStringLiteral("TotalRequests")) > 0 || row.integer(QStringLiteral("TotalStat")) > 0;
    case RequestPoll::Package:
        return row.integer(QStringLiteral("TotalRequests")) > 0;
    case RequestPoll::PaidWalkIn:
        return row.integer(QStringLiteral("Count")) > 0;
    }
    return false;
}

QString PollSentence(RequestPoll kind)
{
    // There is no default case, so compilers that check enum switches can point out a kind added
    // without its sentence.
    switch (kind) {
    case RequestPoll::InPatient: return QStringLiteral("You have pending inpatient requests!");
    case RequestPoll::EmergencyRoom: return QStringLiteral("You have pending emergency room requests!");
    case RequestPoll::OutPatient: return QStringLiteral("You have pending outpatient requests!");
    case RequestPoll::Package: return QStringLiteral("You have new requested packages!");
    case RequestPoll::PaidWalkIn: return QStringLiteral("You have new walk-in requests ready to print!");
    }
    return QString();
}

// Goes by the number of rows and reads no column, unlike PollRequests, so a single row means work
// whatever it holds.
bool PollPrepaid(db::Connection& c)
{
    return c.call(QStringLiteral("Laboratory..Lab_Prepaid_CheckRequest"), {QStringLiteral("LB")}).rowCount() >= 1;
}

// Takes the figure from the recCount column of the first row, whereas DischargeNoticeRows runs
// another routine and counts the rows it returns.
int DischargeNoticeCount(db::Connection& c, const QString& windowsUser)
{
    const db::Recordset rs = c.call(QStringLiteral("Lab_LoadDischargeNoticeCount"), {windowsUser});
    return rs.isEmpty() ? 0 : int(rs.first().integer(QStringLiteral("recCount")));
}

int DischargeNoticeRows(db::Connection& c, const QString& windowsUser)
{
    return c.call(QStringLiteral("Lab_LoadDischargeNotice"), {windowsUser}).rowCount();
}

QString MedTechSection(db::Connection& c, const QString& employeeCode)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT SectionID FROM BUILD_FILE..tbCoMedtech WHERE MedTechID = ?"), {employeeCode});
    if (rs.isEmpty() || rs.first().isNull(QStringLiteral("SectionID")))
        return QString();
    // Trimming matters to FetchPendingRequests, which tests the section with isEmpty alone: a
    // section of blanks becomes empty here and so sets no filter there.
    return rs.first().text(QStringLiteral("SectionID")).trimmed();
}

// The first argument selects the variant of the list. The blood bank has the higher code in the
// communication list, 2 against 1, but the lower one in the out-patient communication list, 3
// against 4. Those two lists take no section, so the parameter is ignored for them.
db::Recordset FetchPendingRequests(db::Connection& c, PendingList list, bool bloodBank, const QString& windowsUser,
                                   const QString& section)
{
    switch (list) {
    case PendingList::Communication:
        return c.call(QStringLiteral("laboratory..LAB_Get_NursingRequests"),
                      {bloodBank ? QStringLiteral("2") : QStringLiteral("1"), QString(), windowsUser});
    case PendingList::OPDCommunication:
        return c.call(QStringLiteral("laboratory..LAB_Get_NursingRequests"),
                      {bloodBank ? QStringLiteral("3") : QStringLiteral("4"), QString(), windowsUser});
    case PendingList::InPatient:
    case PendingList::EmergencyRoom:
    case PendingList::OutPatient: {
        const QString routine = list == PendingList::InPatient ? QStringLiteral("laboratory..LAB_Get_NursingRequestsIPD")
                                : list == PendingList::EmergencyRoom ? QStringLiteral("laboratory..LAB_Get_NursingRequestsER")
                                                                     : QStringLiteral("laboratory..LAB_Get_NursingRequestsOPD");
        QVariantList args{bloodBank ? QStringLiteral("2") : QStringLiteral("1"), QString(), windowsUser};
        // The argument is left out altogether when there is no section, not sent as empty text, so
        // the routine gets three arguments or four.
        if (!section.isEmpty())
            args << section;
        return c.call(routine, args);
    }
    }
    return db::Recordset();
}

QString PendingHeading(PendingList list)
{
    switch (list) {
    case PendingList::InPatient: return QStringLiteral("In-Patient");
    case PendingList::EmergencyRoom: return QStringLiteral("Emergency Room");
    case PendingList::OutPatient: return QStringLiteral("Out-Patient");
    default: return QString();
    }
}

// The inner join leaves out lines that have no barcode row, and DISTINCT folds rows that agree in
// all the selected columns, so a line appears once for each different barcode.
db::Recordset AnalyserWorklist(db::Connection& c, const QString& section)
{
    QString sql = QStringLiteral("SELECT DISTINCT m.RefNum, b.Barcode, m.IdNum, m.HospNum, m.ItemID, m.Stat, m.RequestDate, m.RequestNum "
                                 "FROM Laboratory..tbLabMaster m JOIN Laboratory..tbLabBarcode b ON b.RefNum = m.RefNum AND b.ItemID = m.ItemID "
                                 "WHERE m.RequestStatus = 'X'");
    QVariantList params;
    if (!section.trimmed().isEmpty()) {
        // The condition has to be added before the ORDER BY text, and with its leading space. The
        // placeholder and its value are added together, so the count of parameters always matches
        // the statement.
        sql += QStringLiteral(" AND b.SectionID = ?");
        params << section.trimmed();
    }
    sql += QStringLiteral(" ORDER BY m.Stat DESC, m.RequestDate, m.RequestNum");
    return c.query(sql, params);
}

int CountResultsToVerify(db::Connection& c, const QString& startDate, const QString& endDate, const QString& section)
{
    return c.call(QStringLiteral("laboratory..Lab_ResultEntryDLL_Verification"), {startDate, endDate, section}).rowCount();
}

// The result is either exactly fillLength characters long or empty. With a three-letter name on an
// ordinary day the text is 13 + 3 + 1 + 50 = 67 characters: a fillLength of 100 adds 33 spaces, 67
// adds none, and 66 gives the empty text.
QString BuildGreeting(const QString& employeeName, bool holiday, const QString& holidayGreeting, int fillLength)
{
    QString text = QStringLiteral("Signed in as ") + employeeName + QLatin1Char('.') + QString(50, QLatin1Char(' '));
    if (holiday)
        text += QStringLiteral("Today is marked as holiday. Holiday Mark Up will be ") + QStringLiteral("automatically applied.  ") + holidayGreeting;
    if (text.size() > fillLength)
        return QString();
    return text + QString(fillLength - text.size(), QLatin1Char(' '));
}

// While growing, m_position is the number of characters shown from the end; while rotating, it is
// the number moved from the front to the back. For "abc" the ticks give "", "c", "bc", "cab",
// "bca", "abc", then "cab" again.
QString Marquee::tick(const QString& s)
{
    const int L = int(s.size());
    QString shown;
    if (!m_rotating) {
        shown = s.right(m_position);
        if (m_position < L) {
            ++m_position;
        } else {
            // Growing is complete, so this same tick goes on into the rotating branch below, which
            // replaces shown. Stepping back by one first avoids showing the full text twice in a
            // row.
            m_rotating = true;
            --m_position;
        }
    }
    if (m_rotating) {
        // The clamp is needed for empty text, where the step above leaves m_position at -1, and
        // for text that has become shorter since the last tick.
        const int p = std::clamp(m_position, 0, L);
        shown = s.right(L - p) + s.left(p);
        if (m_position > 0) {
            --m_position;
        } else {
            // The turn ends by going back to the growing state at full length, which the next tick
            // turns into rotation at once. rotating() therefore reads false for one tick in each
            // turn.
            m_rotating = false;
            m_position = L;
        }
    }
    return shown;
}

const QList<SecondKey>& SecondKeys()
{
    constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    constexpr Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    // Ctrl+Shift+F12 is the worklist's, so the discharge notices take F11.
    static const QList<SecondKey> keys{
        {Qt::Key_F2, ctrlShift, Qt::Key_F2, ctrlAlt | Qt::ShiftModifier, "Ctrl + Shift + F2 - Request Number Entry (Ctrl + Alt + Shift + F2)"},
        {Qt::Key_F3, ctrlShift, Qt::Key_F3, ctrlAlt, "Ctrl + Shift + F3 - User Rights (Ctrl + Alt + F3)"},
        {Qt::Key_F5, ctrlShift, Qt::Key_F5, ctrlAlt, "Ctrl + Shift + F5 - Idle Time Settings (Ctrl + Alt + F5)"},
        {Qt::Key_F11, ctrlShift, Qt::Key_F12, ctrlAlt, "Ctrl + Shift + F11 - Discharge Notices (Ctrl + Alt + F12)"},
    };
    return keys;
}

std::pair<int, Qt::KeyboardModifiers> DesktopKeyOf(int key, Qt::KeyboardModifiers modifiers)
{
    // Other flags, such as the keypad one, are masked out so that they can't spoil the match. Meta
    // is kept in, so Ctrl+Shift+Meta+F3 is not taken for Ctrl+Shift+F3.
    const Qt::KeyboardModifiers held = modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    for (const SecondKey& k : SecondKeys())
        if (k.key == key && k.modifiers == held)
            return {k.desktopKey, k.desktopModifiers};
    // An unmatched key goes back with its modifiers unmasked, so the caller can pass every key
    // through here. Of the matches, Ctrl+Shift+F11 comes out as Ctrl+Alt+F12.
    return {key, modifiers};
}

QString SecondKeysText()
{
    QStringList lines{QStringLiteral("Where the desktop takes Ctrl + Alt + F keys:")};
    for (const SecondKey& k : SecondKeys())
        lines << QLatin1String(k.text);
    // Joined and not ended with a line feed, so the tool tip gets no blank last line.
    return lines.join(QLatin1Char('\n'));
}

} // namespace lab
