/*
 * Lets staff enter, accept and verify the results of one laboratory request line, and shows a
 * patient's results read-only. Both entry classes go through showEntry, which gets a connection,
 * settles the verify right and runs a ResultEntryDialog once it has loaded. Inside the dialog much
 * turns on m_saved, the list of values as last loaded or saved: changed() compares the grid with
 * it, and saving, verifying and closing each act on the answer. The viewer builds its own window
 * from whatever columns its procedure returns.
 */
#include "suite/resultcomponents.h"
#include "databases/resultflag.h"
#include "platform/core/text.h"
#include "platform/ui/commandguard.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "platform/db/transaction.h"
#include "suite/cultureentry.h"
#include "suite/userdirectory.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab::suite {

namespace {

const QString kTitle = QStringLiteral("Result Entry");

// Returns null after telling the user about the failure, so callers need only leave. An error that
// is a cancel is shown as information, not as critical.
db::ConnectionPtr componentConnection(const QString& title)
{
    try {
        return suiteConnection();
    } catch (const db::DbError& e) {
        ui::message(e.describedUnder(QStringLiteral("The result component cannot reach the databases.\n\n%1")), title,
                    e.isCancel() ? ui::Icon::Information : ui::Icon::Critical);
        return nullptr;
    }
}

// One active row with RightCode 11 for the employee is enough. A database error is left to
// showEntry, which catches it.
bool holdsVerifyRight(db::Connection& c, const QString& employee)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM LABORATORY..tbLabPasswordMain WHERE EmployeeID = ? AND RightCode = 11 AND Active = 1"),
                    {employee.trimmed()})
               .toInt()
           > 0;
}

void showEntry(const QString& requestNum, const QString& employee, const QString& employeeName, bool verifyAsked, bool fromAnalyser)
{
    const db::ConnectionPtr c = componentConnection(kTitle);
    if (!c)
        return;
    bool mayVerify = false;
    try {
        // The right is looked up only when verification was asked for, so the analyser's entry
        // does not query it. A failed lookup counts as no right: the window still opens, but
        // without its Verify button.
        mayVerify = verifyAsked && holdsVerifyRight(*c, employee);
    } catch (const db::DbError&) {
        mayVerify = false;
    }
    ResultEntryDialog dialog(c, requestNum, employee, employeeName, mayVerify, fromAnalyser, QApplication::activeWindow());
    if (dialog.ready())
        ui::runModal(&dialog);
}

// Whether a result reads as the machine's value: the same text, or the
// same number written otherwise ("0.410" is "0.41").
bool sameResult(const QString& result, const QString& sent)
{
    const QString a = result.trimmed();
    const QString b = sent.trimmed();
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    // Both sides must parse as numbers. A text such as "<5" or "POSITIVE" does not, and then the
    // comparison of the texts above is what decides.
    bool okA = false;
    bool okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    return okA && okB && x == y;
}

// The tint of a result that differs from the analyser's value.
const QColor kDiffersColour(255, 236, 179);

} // namespace

// Builds the controls, then loads the line. Each early return and each DbError leaves m_ready
// false, since it is set as the last step, and showEntry then drops the dialog without showing it.
// The itemChanged handler is connected before the rows are filled, so showFlag and
// showAnalyserValue must cope with rows whose cells do not all exist yet.
ResultEntryDialog::ResultEntryDialog(db::ConnectionPtr connection, const QString& requestNum, const QString& employeeCode,
                                     const QString& employeeName, bool mayVerify, bool fromAnalyser, QWidget* parent)
    : QDialog(parent), m_c(std::move(connection)), m_requestNum(requestNum.trimmed()), m_employee(employeeCode.trimmed()),
      m_fromAnalyser(fromAnalyser)
{
    setObjectName(QStringLiteral("ResultEntryDialog"));
    setWindowTitle(fromAnalyser ? QStringLiteral("Analyser Result Entry") : kTitle);
    auto* layout = new QVBoxLayout(this);
    lblHeader = new QLabel(this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    lblHeader->setTextFormat(Qt::PlainText);
    lblHeader->setWordWrap(true);
    layout->addWidget(lblHeader);
    grdItems = new QTableWidget(0, kColumns, this);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    grdItems->setHorizontalHeaderLabels({QStringLiteral("Examination"), QStringLiteral("Result"), QStringLiteral("Analyser"),
                                         QStringLiteral("Units"), QStringLiteral("Normal Range"), QStringLiteral("Flag")});
    grdItems->horizontalHeaderItem(kAnalyserColumn)->setToolTip(QStringLiteral("The analyser's value, where the result differs from it"));
    grdItems->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    grdItems->setColumnWidth(kResultColumn, 160);
    grdItems->setColumnWidth(kAnalyserColumn, 90);
    grdItems->setColumnWidth(kUnitsColumn, 90);
    grdItems->setColumnWidth(kRangeColumn, 140);
    grdItems->setColumnWidth(kFlagColumn, 50);
    // The column is hidden rather than left out, so the Column indexes hold for both kinds of
    // entry.
    grdItems->setColumnHidden(kAnalyserColumn, !fromAnalyser);
    layout->addWidget(grdItems);
    auto* buttons = new QHBoxLayout;
    cmdSave = new QPushButton(fromAnalyser ? QStringLiteral("&Accept Results") : QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdVerify = new QPushButton(QStringLiteral("&Verify"), this);
    cmdVerify->setObjectName(QStringLiteral("cmdVerify"));
    cmdVerify->setVisible(mayVerify);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdVerify);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdVerify, &QPushButton::clicked, this, [this] { cmdVerify_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // The flag, and the analyser's value beside a result that differs from
    // it, follow the result as it is typed.
    connect(grdItems, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // showFlag writes to the flag cell, which raises itemChanged again; the column test
        // ignores that second signal.
        if (item->column() == kResultColumn) {
            showFlag(item->row());
            showAnalyserValue(item->row());
        }
    });
    resize(fromAnalyser ? 850 : 760, 480);

    try {
        const db::Recordset line = m_c->query(QStringLiteral("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"),
                                              {m_requestNum.toLongLong()});
        if (line.isEmpty()) {
            ui::message(QStringLiteral("Request number \"%1\" names no laboratory request line.").arg(m_requestNum), windowTitle(),
                        ui::Icon::Exclamation);
            return;
        }
        const QString status = line.first().text(QStringLiteral("RequestStatus")).trimmed().toUpper();
        // Either status, in whatever letter case, ends the load here with m_ready still false.
        if (status == QLatin1String("R") || status == QLatin1String("C")) {
            ui::message(QStringLiteral("This request has been CANCELLED!"), windowTitle(), ui::Icon::Exclamation);
            return;
        }
        const db::Recordset info = m_c->call(QStringLiteral("LABORATORY..Lab_Get_PatientInformation"), {m_requestNum});
        // Missing patient information leaves the header blank but does not stop the entry.
        if (!info.isEmpty()) {
            const db::Row r = info.first();
            lblHeader->setText(QStringLiteral("%1   Hosp. # %2   Adm. # %3   Lab # %4\n%5   %6\nMedical Technologist: %7")
                                   .arg(r.text(QStringLiteral("PatientName")), r.text(QStringLiteral("HospNum")), r.text(QStringLiteral("IdNum")),
                                        m_requestNum, r.text(QStringLiteral("ExamName")), r.text(QStringLiteral("Rush")), employeeName));
        }
        const db::Recordset items = m_c->call(QStringLiteral("LABORATORY..Lab_ResultEntry_GetItems"), {m_requestNum});
        // Keyed by the trimmed, upper-case ItemID, the same form the lookup below uses, so padding
        // or letter case cannot lose a match. If an item has several rows, the last one read wins.
        // Outside the analyser's entry the map stays empty, and each lookup gives an empty text.
        QHash<QString, QString> sent;
        if (fromAnalyser)
            for (const db::Row r : m_c->query(QStringLiteral("SELECT ItemID, Result FROM LABORATORY..tbLabAnalyserResults WHERE RequestNum = ?"),
                                               {m_requestNum.toLongLong()}))
                sent.insert(r.text(QStringLiteral("ItemID")).trimmed().toUpper(), r.text(QStringLiteral("Result")));
        grdItems->setRowCount(items.rowCount());
        for (const db::Row r : items) {
            // What is stored stays as the user left it: the machine's value
            // only fills a result that was never given.
            const QString stored = r.text(QStringLiteral("Result"));
            const QString fromMachine = sent.value(r.text(QStringLiteral("ItemID")).trimmed().toUpper());
            // With nothing stored and 5.2 sent, the cell shows 5.2. With 4.8 stored it stays 4.8,
            // and showAnalyserValue puts the 5.2 beside it.
            const QString value = stored.trimmed().isEmpty() && !fromMachine.trimmed().isEmpty() ? fromMachine : stored;
            const QStringList cells{r.text(QStringLiteral("ItemName")), value, QString(), r.text(QStringLiteral("Units")),
                                    r.text(QStringLiteral("NormalRange")), QString()};
            for (int col = 0; col < kColumns; ++col) {
                auto* item = new QTableWidgetItem(cells.at(col));
                if (col != kResultColumn)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                if (col == kFlagColumn)
                    item->setTextAlignment(Qt::AlignCenter);
                // The machine's value is kept as data even while the cell shows nothing, because
                // showAnalyserValue compares against it again at each edit of the result.
                if (col == kAnalyserColumn)
                    item->setData(Qt::UserRole, fromMachine);
                grdItems->setItem(r.index(), col, item);
            }
            // Called directly now that the row is complete: signals raised while it was being
            // filled found cells missing and changed nothing.
            showFlag(r.index());
            showAnalyserValue(r.index());
            // The baseline is the stored value, not the one shown. A value filled in from the
            // analyser therefore counts as a change, and accepting the results writes it.
            m_saved << stored;
        }
        // Position 2 is below the header and the grid and above the buttons. A line for which no
        // culture entry is returned keeps the plain layout.
        if (auto* culture = CultureEntry::forLine(m_c, m_requestNum, this))
            layout->insertWidget(2, culture);
        // The typing starts in the first result, never on an exam's name.
        if (grdItems->rowCount() > 0) {
            grdItems->setCurrentCell(0, 1);
            grdItems->setFocus();
        }
        m_ready = true;
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation);
    }
}

// Works from the cells' current text, so a typed result is flagged before it is saved.
void ResultEntryDialog::showFlag(int row)
{
    QTableWidgetItem* result = grdItems->item(row, kResultColumn);
    QTableWidgetItem* range = grdItems->item(row, kRangeColumn);
    QTableWidgetItem* flag = grdItems->item(row, kFlagColumn);
    if (!result || !range || !flag)
        return;
    flag->setText(databases::resultFlag(result->text(), range->text()));
}

// Compares the result with the machine's value held under Qt::UserRole; the cell's visible text is
// only the outcome. When the two agree, or the machine sent nothing, the text, tint and tooltip
// are cleared, so typing the machine's value back in removes the mark.
void ResultEntryDialog::showAnalyserValue(int row)
{
    QTableWidgetItem* result = grdItems->item(row, kResultColumn);
    QTableWidgetItem* sent = grdItems->item(row, kAnalyserColumn);
    if (!result || !sent)
        return;
    const QString machine = sent->data(Qt::UserRole).toString();
    const bool differs = !machine.trimmed().isEmpty() && !sameResult(result->text(), machine);
    // The tint and the tooltip are set on the result item itself. Unblocked, they would raise
    // itemChanged for the result column and call this method again. The view still repaints,
    // because the model's own signals are not blocked.
    const QSignalBlocker quiet(grdItems);  // a mark is no change of the result
    sent->setText(differs ? machine.trimmed() : QString());
    result->setBackground(differs ? QBrush(kDiffersColour) : QBrush());
    result->setToolTip(differs ? QStringLiteral("The analyser sent %1.").arg(machine.trimmed()) : QString());
}

// The order of the tests matters: a dialog that never loaded closes at once, and the open cell
// editor must be committed before changed() runs, which reads only the grid's items. No, or Yes
// with a successful save, goes on to close the window.
void ResultEntryDialog::reject()
{
    // A typed result that is not stored is never dropped without a word:
    // the cell being edited counts as typed.
    if (m_ready && ui::commitFocusedEditor() && changed()) {
        ui::PromptRequest q;
        q.text = QStringLiteral("The result has changes that are not saved.\n\nSave them before closing?");
        q.title = windowTitle();
        q.icon = ui::Icon::Question;
        q.buttons = ui::Buttons::YesNoCancel;
        q.defaultAnswer = ui::Answer::Yes;
        switch (ui::prompts().prompt(q, this)) {
        case ui::Answer::Yes:
            // Answering No to save()'s own question about a verified or released result also comes
            // back as Failed, so that too keeps the window open.
            if (save() == SaveOutcome::Failed)
                return;
            break;
        case ui::Answer::No:
            break;
        default:
            return;
        }
    }
    QDialog::reject();
}

// One trimmed text per row, in grid order. m_saved is filled in the same order, so changed() can
// compare the two lists directly; a missing cell counts as empty and keeps its place.
QStringList ResultEntryDialog::values() const
{
    QStringList v;
    for (int row = 0; row < grdItems->rowCount(); ++row)
        v << (grdItems->item(row, kResultColumn) ? grdItems->item(row, kResultColumn)->text().trimmed() : QString());
    return v;
}

// Queried afresh at each call, since a verification or release can change in the database while
// the window is open. No row means neither verified nor released. A DbError passes to the caller,
// and both callers have a try block around the call.
ResultEntryDialog::StoredState ResultEntryDialog::storedState() const
{
    StoredState s;
    const db::Recordset rs = m_c->call(QStringLiteral("LABORATORY..Lab_ResultEntry_State"), {m_requestNum});
    if (rs.isEmpty())
        return s;
    const db::Row r = rs.first();
    s.verified = !r.text(QStringLiteral("VerifiedBy")).trimmed().isEmpty();
    s.verifiedBy = r.text(QStringLiteral("VerifiedByName")).trimmed();
    s.verifiedDate = r.dateTime(QStringLiteral("VerifiedDate"));
    s.released = r.integer(QStringLiteral("Released")) > 0;
    return s;
}

// An edit to the culture alone also makes the line count as changed, even with the grid untouched.
bool ResultEntryDialog::changed() const { return values() != m_saved || cultureChangedIn(this); }

QString ResultEntryDialog::verifiedText(const StoredState& s)
{
    return QStringLiteral("verified by %1 on %2").arg(s.verifiedBy, text::dateTimeText(s.verifiedDate));
}

// Gives Failed both for a database error and for a user who declines the change. m_saved and the
// two flags are updated only after the commit, so after a failure the typed values still count as
// unsaved and can be saved again.
ResultEntryDialog::SaveOutcome ResultEntryDialog::save()
{
    // Saved as it stands, a stored result keeps its date, its verification
    // and its release: nothing is written.
    bool anyStored = false;
    for (const QString& v : m_saved)
        anyStored = anyStored || !v.isEmpty();
    // A line with no stored value goes on to be written even if nothing was typed: m_saved of {"",
    // ""} passes this test, while an unchanged {"5.2", ""} stops here.
    if (!changed() && anyStored)
        return SaveOutcome::Unchanged;
    // The procedure gets the request, the employee and then one value per grid row, so the number
    // of arguments varies with the line and the values are told apart by position alone.
    QVariantList args{m_requestNum, m_employee};
    for (const QString& v : values())
        args << v;
    CultureEntry* culture = cultureIn(this);
    StoredState before;
    try {
        // Read before the transaction opens, so no rows are held while the question below waits
        // for the user.
        before = storedState();
    } catch (const db::DbError& e) {
        ui::message(e.description(), QStringLiteral("Save Error"), ui::Icon::Exclamation, this);
        return SaveOutcome::Failed;
    }
    // A change undoes what was given to the values as they stood: the user
    // hears it before anything is written.
    if (before.verified || before.released) {
        QString q = before.verified ? QStringLiteral("This result was %1.\n\nSaving the change sends it back for verification.").arg(verifiedText(before))
                                    : QStringLiteral("This result has been released to the ward.\n\n");
        if (before.released)
            q += before.verified ? QStringLiteral(" It has been released to the ward, and is withdrawn from it until it is verified and released again.")
                                 : QStringLiteral("Saving the change withdraws it from the ward until it is verified and released again.");
        q += QStringLiteral("\n\nSave the change?");
        // Failed stands for the user's No here. Nothing has been written, and the edits stay in
        // the grid.
        if (!ui::ask(q, windowTitle(), false, this))
            return SaveOutcome::Failed;
    }
    // The result and its culture are one save: a culture that is refused
    // leaves the stored result as it was. The refusal is said once the save
    // is rolled back, never while it holds its rows.
    try {
        // The transaction lives inside the try block so that an exception destroys it,
        // uncommitted, before the handler opens its message.
        db::Transaction tx(*m_c);
        m_c->call(QStringLiteral("LABORATORY..Lab_ResultEntry_Save"), args);
        // The culture is stored only if it changed, but the result procedure above runs even when
        // the culture is all that changed.
        if (culture && culture->changed())
            culture->store(m_employee);
        tx.commit();
    } catch (const db::DbError& e) {
        ui::message(e.description(), QStringLiteral("Save Error"), ui::Icon::Exclamation, this);
        return SaveOutcome::Failed;
    }
    // Called only after the commit, because until then the culture's rows could still be rolled
    // back.
    if (culture)
        culture->stored();
    // The grid as saved becomes the new baseline. The two flags keep what this save took off, for
    // the message in cmdSave_Click.
    m_saved = values();
    m_unverified = before.verified;
    m_withdrawn = before.released;
    return SaveOutcome::Saved;
}

void ResultEntryDialog::cmdSave_Click()
{
    switch (save()) {
    case SaveOutcome::Unchanged:
        ui::message(QStringLiteral("Nothing has been changed: the result stays as it is stored."), windowTitle(), ui::Icon::Information, this);
        break;
    case SaveOutcome::Saved: {
        QString t = QStringLiteral("The result has been saved.");
        if (m_unverified)
            t += QStringLiteral("\n\nIt is no longer verified: it waits for verification again.");
        if (m_withdrawn)
            t += QStringLiteral("\n\nIt has been withdrawn from the ward until it is verified and released again.");
        ui::message(t, windowTitle(), ui::Icon::Information, this);
        break;
    }
    // Nothing is said here: save() has already shown the error, or the user has just declined.
    case SaveOutcome::Failed:
        break;
    }
}

// Stores, checks, then verifies, and stops at the first step that fails. The window closes only
// after a successful verification; a line already verified leaves it open.
void ResultEntryDialog::cmdVerify_Click()
{
    // Unsaved changes are saved first: what is verified is what is stored.
    if (changed() && save() == SaveOutcome::Failed)
        return;
    try {
        // A result verified and unchanged stays as it was verified.
        if (!changed()) {
            // Read again after a possible save. A change just saved has sent the line back for
            // verification, so it goes on to the call below, while an untouched verified line
            // stops here with its verifier and date shown.
            const StoredState s = storedState();
            if (s.verified) {
                ui::message(QStringLiteral("The result has already been %1.").arg(verifiedText(s)), QStringLiteral("Verification"),
                            ui::Icon::Information, this);
                return;
            }
        }
        m_c->call(QStringLiteral("LABORATORY..Lab_ResultEntry_Verify"), {m_requestNum, m_employee});
    } catch (const db::DbError& e) {
        ui::message(e.description(), QStringLiteral("Verification"), ui::Icon::Exclamation, this);
        return;
    }
    ui::message(QStringLiteral("The result has been verified."), windowTitle(), ui::Icon::Information, this);
    // accept() does not pass through reject(), so no question about unsaved changes comes up; they
    // were saved before the verification.
    accept();
}

void clsResultEntry::Show_ResultEntry(const QString& requestNum)
{
    // Either flag is enough to ask for verification, but showEntry still checks the employee's
    // right before the button appears.
    showEntry(requestNum, m_employee, m_employeeName, m_verifyMode || m_canVerify, false);
}

void clsResultEntry::Show_ResultEntry(const QString& requestNum, qint16& layout)
{
    // Every layout shows the exam's result items the same way here.
    (void)layout;
    Show_ResultEntry(requestNum);
}

void clsLISResultEntry::Show_ResultEntry(const QString& requestNum)
{
    // Verification is never asked for here, so the Verify button stays hidden; the last argument
    // turns on the analyser's column and values.
    showEntry(requestNum, m_employee, m_employeeName, false, true);
}

void pellamor::Show_Results()
{
    const QString title = QStringLiteral("Patient's Results");
    const db::ConnectionPtr c = componentConnection(title);
    if (!c)
        return;
    db::Recordset rs;
    try {
        // The results are fetched before the window is built, so an error shows only its message
        // and no empty viewer.
        rs = c->call(QStringLiteral("LABORATORY..Lab_ResultViewer_GetResults"), {m_idNum, m_csNum, m_viewMode});
    } catch (const db::DbError& e) {
        ui::message(e.description(), title, ui::Icon::Exclamation);
        return;
    }
    // The dialog lives on the stack and owns its widgets as their parent, so they are all
    // destroyed when the method returns.
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("ResultViewerDialog"));
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* header = new QLabel(QStringLiteral("Hosp. # %1   Adm. # %2%3")
                                  .arg(m_hospNum, m_idNum, m_csNum.trimmed().isEmpty() ? QString() : QStringLiteral("   C.S. # ") + m_csNum),
                              &dialog);
    header->setObjectName(QStringLiteral("lblHeader"));
    layout->addWidget(header);
    // The columns and headings come from the recordset itself, so the grid follows whatever the
    // procedure returns. Without results the window still opens, with an empty grid.
    auto* grid = new QTableWidget(rs.rowCount(), rs.columnCount(), &dialog);
    grid->setObjectName(QStringLiteral("grdResults"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setHorizontalHeaderLabels(rs.columns());
    for (const db::Row r : rs)
        for (int col = 0; col < rs.columnCount(); ++col)
            grid->setItem(r.index(), col, new QTableWidgetItem(r.text(col)));
    grid->resizeColumnsToContents();
    layout->addWidget(grid);
    auto* close = new QPushButton(QStringLiteral("&Close"), &dialog);
    close->setObjectName(QStringLiteral("cmdClose"));
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    layout->addWidget(close, 0, Qt::AlignRight);
    dialog.resize(1000, 520);
    ui::runModal(&dialog);
}

} // namespace lab::suite
