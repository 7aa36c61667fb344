/*
 * Holds the main window's menu as one constant table and answers lookups, caption lists and
 * shortcut lists from it. An entry is pure data: its group and item numbers, texts, a rights
 * expression and an action made of a kind, a target name and parameters; nothing here carries the
 * action out. The table is built on first use and shared from then on. EvaluateRights works apart
 * from the table: it reads an expression such as the entries carry and asks the caller's function
 * about its letters.
 */
#include "mainwindow/menutable.h"

namespace lab {

namespace {

// A small recursive-descent reader of rights expressions:
//   expr := term ('|' term)* ; term := factor ('&' factor)* ;
//   factor := '!' factor | '(' expr ')' | letter
class RightsParser {
public:
    RightsParser(const QString& text, const LetterRights& has) : m_text(text), m_has(has) {}
    // Empty text means that no right is needed, so entries with "" for their rights are open to
    // everyone. For "((A|E|D)&!F)|J", a user with E and F gets (true and not true) or false, which
    // is false; adding J makes it true.
    bool parse()
    {
        if (m_text.trimmed().isEmpty())
            return true;
        return expr();
    }

private:
    // Skips spaces but does not consume the character it returns; the caller moves m_pos on. At
    // the end of the text it gives a null QChar, which matches no operator, and that is what ends
    // the loops in expr and term.
    QChar peek()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
        return m_pos < m_text.size() ? m_text.at(m_pos) : QChar();
    }
    // The weakest operator is handled at the outermost level, so "A|B&C" is read as A or (B and
    // C).
    bool expr()
    {
        bool v = term();
        while (peek() == QLatin1Char('|')) {
            ++m_pos;
            // The right side is read into a variable first. Written as v || term(), it would be
            // skipped once v is true, and m_pos would stay in front of an operand nobody had read.
            const bool rhs = term();
            v = v || rhs;
        }
        return v;
    }
    bool term()
    {
        bool v = factor();
        while (peek() == QLatin1Char('&')) {
            ++m_pos;
            // Read before it is combined, for the same reason as in expr: && would skip the
            // reading when v is false.
            const bool rhs = factor();
            v = v && rhs;
        }
        return v;
    }
    bool factor()
    {
        const QChar c = peek();
        if (c == QLatin1Char('!')) {
            ++m_pos;
            // Calls itself and not expr, so the sign covers just the next factor: "!F&A" is (not
            // F) and A.
            return !factor();
        }
        if (c == QLatin1Char('(')) {
            ++m_pos;
            const bool v = expr();
            if (peek() == QLatin1Char(')'))
                ++m_pos;
            return v;
        }
        ++m_pos;
        // A character that is not a letter counts as a right not held, and the caller's function
        // is not asked about it.
        return c.isLetter() && m_has(c);
    }

    QString m_text;
    // A reference to the caller's function and not a copy, so a parser must not outlive the call
    // that made it.
    const LetterRights& m_has;
    int m_pos = 0;
};

MenuAction open(const char* target, QVariantMap params = {})
{
    return {MenuAction::Kind::Open, QLatin1String(target), std::move(params)};
}
// Gives the same Open kind as open, but takes a single value, stored under "arg". Without a value
// the key is missing altogether.
MenuAction launcher(const char* target, const QVariant& arg = QVariant())
{
    QVariantMap p;
    if (arg.isValid())
        p.insert(QStringLiteral("arg"), arg);
    return {MenuAction::Kind::Open, QLatin1String(target), p};
}
MenuAction routine(const char* target, const QVariant& arg = QVariant())
{
    QVariantMap p;
    // An int 0 is a valid QVariant, so routine("PickResultSection", 0) does store "arg" with 0;
    // only the default argument leaves the key out.
    if (arg.isValid())
        p.insert(QStringLiteral("arg"), arg);
    return {MenuAction::Kind::Routine, QLatin1String(target), p};
}

MenuEntry entry(int g, int i, const char* caption, const char* shortcut, const char* rights, MenuAction a, bool denied = false)
{
    // The braces follow the field order of MenuEntry, where denied stands before the action,
    // although it comes last among the parameters so that it can have a default.
    return {g, i, QLatin1String(caption), QLatin1String(shortcut), QLatin1String(rights), denied, std::move(a)};
}

// The order of the lines is the order in which GroupCaptions and GroupShortcuts list them. An
// entry with an empty caption keeps its number and can still be found by FindMenuEntry, but is
// left out of the captions.
QList<MenuEntry> buildEntries()
{
    // Expressions shared by several entries. dataEntry also guards "Edit Request Infomation" under
    // File Maintenance, so changing it reaches beyond its own group.
    const char* const dataEntry = "A|E|J";
    const char* const fileMaint = "A|E|D|J";
    const char* const finance = "A|E|B|G|J";
    const char* const build = "A|J";
    QList<MenuEntry> e;

    // Data Entry
    e << entry(0, 0, "INPATIENT Request Entry", "F4", dataEntry, open("frmInpatientRequestEntry"))
      << entry(0, 1, "CHARGE PATIENTS", "F5", dataEntry, routine("OpenOutpatientEntry", 1))
      << entry(0, 2, "CASH PATIENTS", "F6", "A|E|J|B|G", routine("OpenAssessmentEntry"))
      << entry(0, 3, "PAID CASH PATIENTS", "", "A|E|J|B|G", open("frmPrintCashComm"))
      << entry(0, 4, "Request Form", "F7", dataEntry, routine("OpenRequestFormSearch"))
      << entry(0, 5, "Random Result Entry (per Batch)", "Ctrl + H", dataEntry, routine("PickResultSection", 0))
      << entry(0, 6, "Random Result Entry (per Exam)", "F11", dataEntry, routine("PickResultSection", 1));

    // File Maintenance
    e << entry(1, 0, "Result Editing/Verification", "F12", "A|E|J|D",
               open("frmPatientResultInquiry", {{QStringLiteral("ExamMode"), true}, {QStringLiteral("caption"), QStringLiteral("Result Editing")}}))
      << entry(1, 1, "Cancel Request (By Section)", "Ctrl + D", fileMaint, routine("PickCancellationSection"))
      << entry(1, 2, "Verification", "Ctrl + F", fileMaint, open("frmVerification"))
      << entry(1, 3, "List of Items/Exams", "", fileMaint, open("frmItemsExams"))
      << entry(1, 4, "Patients Ledger", "Ctrl + G", fileMaint, open("frmProcPosted", {{QStringLiteral("ChargeSlipMode"), 0}}))
      << entry(1, 5, "Request Cancellation/Reprint Chargeslip", "F8", fileMaint, routine("OpenCancellation"))
      << entry(1, 6, "In-Patient Census", "", fileMaint, open("frmInPatientCensus", {{QStringLiteral("modeless"), true}}))
      << entry(1, 7, "Edit Request Infomation", "Ctrl + F9", dataEntry, open("frmChangeSpecimen"))
      << entry(1, 8, "Walk-In Master File", "Ctrl + W", "", open("frmWalkInUpdate"))
      << entry(1, 9, "Credit Memo", "", "", open("frmCashCancellationRequest"))
      << entry(1, 10, "", "", "", open("frmRefund"));

    // Results
    e << entry(2, 0, "Results Inquiry", "Ctrl + I", "A|E|G|B|J", open("frmPatientResultInquiry", {{QStringLiteral("ExamMode"), false}}))
      << entry(2, 1, "Results Verification", "Ctrl + V", "((A|E|D)&!F)|J", routine("OpenResultVerification"))
      << entry(2, 2, "Communication File", "Ctrl + C", "", routine("ShowCommunicationFile"))
      << entry(2, 3, "Machine Interface", "Ctrl + M", "", routine("ShowCommunicationFile"));

    // Financial Reports
    e << entry(3, 0, "Daily Transaction Report", "Ctrl + O", finance, launcher("PrintDailyReport"))
      << entry(3, 1, "Monthly Statistical Report", "", finance, launcher("PrintMonthlyStatistical"))
      << entry(3, 2, "Daily Statistical Report", "Ctrl + R", "S", launcher("PrintDailyStatistical"))
      << entry(3, 3, "Doctors Contribution", "Ctrl + T", finance, launcher("PrintDoctorsContribution"))
      << entry(3, 4, "Audit Report", "", finance, launcher("PrintAudit"))
      << entry(3, 5, "Philhealth Logbook", "", finance, launcher("PrintPhilHealthLogbook", 3))
      << entry(3, 6, "Laboratory Price List", "", "", routine("OpenPriceList"))
      << entry(3, 7, "Daily Assessment Report", "", "", launcher("PrintAssessReport"))
      << entry(3, 8, "", "", finance, launcher("PrintMonthlyStatistical"))
      << entry(3, 9, "", "", finance, launcher("PrintProfileExams"))
      << entry(3, 10, "", "", finance, open("frmListAssessment"))
      << entry(3, 11, "", "", finance, launcher("PrintProcessedRequests"))
      << entry(3, 12, "", "", finance, launcher("PrintDOHMonthly"));

    // Laboratory Build Files
    e << entry(4, 0, "Build Laboratory Form Formats", "Ctrl + N", build, open("frmBuildLabForms"), true)
      << entry(4, 1, "Laboratory Profile", "Ctrl + P", build, open("frmBuildLabProfile"), true)
      << entry(4, 2, "List of Antibiotics (C/S)", "Ctrl + B", "A|E|D|J", open("frmBuildAntibiotic"))
      << entry(4, 3, "Build Specimen", "Ctrl + S", build, open("frmBuildSpecimenExam"), true)
      << entry(4, 4, "Build Laboratory Exams", "Shift + F8", build, open("frmBuildLabExams"), true)
      << entry(4, 5, "Build Reagent Normal Values", "Ctrl + F8", build, open("frmBuildReagentValues"), true)
      << entry(4, 6, "Build Age Normal Values", "", build, open("frmBuildAgeValues"), true)
      << entry(4, 7, "Build Instrument Values", "", build, open("frmBuildInstrumentValues"), true)
      << entry(4, 8, "Build Laboratory Sections", "", build, open("frmBuildLabSection"), true)
      << entry(4, 9, "Build Exam Reagents", "", build, open("frmBuildReagents"), true)
      << entry(4, 10, "Manual Backlog Entry (For Result Purposes Only)", "", build, open("frmBackLogEntry"), true)
      << entry(4, 11, "Build List of MedTech", "", build, open("frmBuildMedTech"), true)
      << entry(4, 12, "", "", build, open("frmBuildTAT"), true);
    return e;
}

// Entries whose label is hidden but whose tool tip the group's list still
// carries (the eleventh File Maintenance entry).
bool inShortcutList(const MenuEntry& e)
{
    // Adds an eleventh item to the File Maintenance shortcuts, against ten captions. It comes last
    // in its group, so the first ten positions still match; in the other groups both lists have
    // the same length.
    return !e.caption.isEmpty() || (e.group == 1 && e.item == 10);
}

} // namespace

// The temporary parser lives until the end of this statement, long enough for its reference to
// has. Both sides of an operator are always read, so has may be asked about letters that no longer
// change the answer.
bool EvaluateRights(const QString& expression, const LetterRights& has)
{
    return RightsParser(expression, has).parse();
}

// The position in this list is the group number used by the entries, so the order must stay in
// step with the table. In Qt menu and button texts the & marks the access key.
const QStringList& MenuGroupCaptions()
{
    static const QStringList c{QStringLiteral("&Data Entry"), QStringLiteral("&File Maintenance"), QStringLiteral("&Results"),
                               QStringLiteral("Financial Re&ports"), QStringLiteral("Laboratory &Build Files")};
    return c;
}

// Built on the first call and never changed afterwards, so references and pointers into the list
// stay valid until the program ends.
const QList<MenuEntry>& MenuEntries()
{
    static const QList<MenuEntry> e = buildEntries();
    return e;
}

// The pointer leads into the shared table: the caller doesn't own it, and must expect null for a
// pair of numbers that has no entry.
const MenuEntry* FindMenuEntry(int group, int item)
{
    for (const MenuEntry& e : MenuEntries())
        if (e.group == group && e.item == item)
            return &e;
    return nullptr;
}

// A position in the result equals the item number only because the entries without a caption stand
// last in their groups.
QStringList GroupCaptions(int group)
{
    QStringList out;
    for (const MenuEntry& e : MenuEntries())
        if (e.group == group && !e.caption.isEmpty())
            out << e.caption;
    return out;
}

// Empty shortcuts are kept as empty strings, so that a position here still matches the same
// position in GroupCaptions.
QStringList GroupShortcuts(int group)
{
    QStringList out;
    for (const MenuEntry& e : MenuEntries())
        if (e.group == group && inShortcutList(e))
            out << e.shortcut;
    return out;
}

// Everything is lowered first, then the first letter of the text and each letter that directly
// follows white space is raised.
QString ProperCase(const QString& text)
{
    QString out = text.toLower();
    bool start = true;
    for (QChar& c : out) {
        if (c.isLetter()) {
            if (start)
                c = c.toUpper();
            start = false;
        } else {
            // Only white space starts a new word; other characters cancel the start. "ENTRY (PER
            // BATCH)" becomes "Entry (per Batch)", as the bracket comes between the space and the
            // p, and "WALK-IN" becomes "Walk-in".
            start = c.isSpace();
        }
    }
    return out;
}

} // namespace lab
