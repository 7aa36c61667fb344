/*
 * Turns a typed charge slip number into a patient header and a grid of request lines, lets the
 * user tag lines, and passes the tagged ones on for cancellation. Enter in the number box runs the
 * look-up and then LoadChargeSlip, which fills the grid and the request-keyed collections
 * m_paidOn, m_leftBilled and m_open that tagging consults. The tags themselves live in the grid's
 * cells, so a window calls ReadyToCancel, then taggedLines, then CancelAndTell while the slip is
 * still on show, and ReloadAfterCancel afterwards. Changing the number empties the grid and with
 * it the tags. The free functions hold the clearance and closed-bill questions that are asked
 * before a cancellation.
 */
#include "corrections/cancellationpanel.h"

#include "databases/billcheck.h"
#include "databases/billreversal.h"
#include "platform/core/money.h"
#include "platform/core/text.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "corrections/cancelwindow.h"
#include "lookup/patientinfo.h"
#include "session/classrefnum.h"
#include "session/modmain.h"
#include "suite/components.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab::corrections {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// Columns 1 to 12 have the same index in the grid and in the Lab_Cancel_GetRequests result, so
// these numbers also address the recordset. Column 0 (the tick mark), the tag and the cancel
// quantity belong to the panel. Moving a column means changing the headings, the widths and the
// query together.
constexpr int kColumns = 15;
constexpr int kStatusText = 6;
constexpr int kRequestNum = 7;
constexpr int kStatusCode = 8;
constexpr int kQuantity = 9;
constexpr int kRequestDate = 12;
constexpr int kTag = 13;
constexpr int kCancelQty = 14;

// The status code of a paid line.
QString paidStatus() { return L("1"); }

// The quantity charged on a line: 1 when the column is empty.
int chargedQuantity(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 1;
    // The text goes through a double because the database may send decimals: "2.00" gives 2 and
    // "2.9" is cut to 2. Text that is no number counts as 1, like an empty column, while "0" stays
    // 0.
    bool ok = false;
    const double q = t.toDouble(&ok);
    return ok ? int(q) : 1;
}

} // namespace

CancellationPanel::CancellationPanel(PanelRules rules, QWidget* parent)
    : QWidget(parent), m_rules(std::move(rules))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QGroupBox(L("Pa&tient Info"), this);
    header->setObjectName(L("fraPatientInfo"));
    auto* hl = new QGridLayout(header);
    // Each label and field pair takes two layout columns, so pair 2 sits in columns 4 and 5. The
    // span counts layout columns for the field alone: the patient name, at pair 0 with span 3,
    // covers columns 1 to 3.
    const auto box = [&](QLineEdit*& e, const char* name, const char* label, int row, int col, int span = 1) {
        e = new QLineEdit(header);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        hl->addWidget(new QLabel(QLatin1String(label), header), row, col * 2);
        hl->addWidget(e, row, col * 2 + 1, 1, span);
    };
    // Built outside the helper because the helper makes its boxes read-only, and this is the one
    // header box the user types in.
    txtCSNum = new QLineEdit(header);
    txtCSNum->setObjectName(L("txtCSNum"));
    hl->addWidget(new QLabel(L("Chargeslip # : "), header), 0, 0);
    hl->addWidget(txtCSNum, 0, 1);
    lblLabel8 = new QLabel(header);
    lblLabel8->setObjectName(L("lblLabel_8"));
    hl->addWidget(lblLabel8, 0, 2, 1, 2);
    chkService = new QCheckBox(L("Forward Result to OP-SERVICE"), header);
    chkService->setObjectName(L("chkService"));
    chkService->setEnabled(false);
    hl->addWidget(chkService, 0, 4, 1, 2);
    box(txtPatientName, "txtPatientName", "Patient Name :", 1, 0, 3);
    box(txtHospNum, "txtHospNum", "Hospital # :", 2, 0);
    box(txtAdmNum, "txtAdmNum", "Admission # :", 2, 1);
    box(txtAccountNum, "txtAccountNum", "Account # :", 2, 2);
    box(txtAge, "txtAge", "Age :", 3, 0);
    box(txtSex, "txtSex", "Sex :", 3, 1);
    box(txtCStatus, "txtCStatus", "Civil Status :", 3, 2);
    box(txtRequestDate, "txtRequestDate", "Request Date :", 4, 0);
    box(txtRoom, "txtRoom", "Room :", 4, 1);
    box(txtORNum, "txtORNum", "OR # :", 4, 2);
    box(txtDoctor, "txtDoctor", "Doctor :", 5, 0, 3);
    layout->addWidget(header);

    // "C&lose" of the request cancellation windows holds the L: Alt+Q takes
    // the keys to the grid once a slip is loaded (a window without that
    // button names the frame with its own letter).
    fraRequests = new QGroupBox(L("List of Re&quests"), this);
    fraRequests->setObjectName(L("fraRequests"));
    // A disabled frame disables its children too, so neither the grid nor Select All answers until
    // LoadChargeSlip has found request lines.
    fraRequests->setEnabled(false);
    auto* gl = new QVBoxLayout(fraRequests);
    grdRequests = new QTableWidget(0, kColumns, fraRequests);
    grdRequests->setObjectName(L("grdRequests"));
    grdRequests->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRequests->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRequests->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRequests->verticalHeader()->hide();
    grdRequests->setWordWrap(false);
    gl->addWidget(grdRequests, 1);
    chkSelectAll = new QCheckBox(L("&Select All"), fraRequests);
    chkSelectAll->setObjectName(L("chkSelectAll"));
    chkSelectAll->setEnabled(false);
    gl->addWidget(chkSelectAll);
    layout->addWidget(fraRequests, 1);

    // The editor is a child of the viewport, not of the grid, because visualRect gives viewport
    // coordinates; openEditor can then use the rectangle as it is.
    txtEntry = new QLineEdit(grdRequests->viewport());
    txtEntry->setObjectName(L("txtEntry"));
    // Digits only, so no sign or decimal point can be typed; an empty box stays possible.
    txtEntry->setValidator(new QRegularExpressionValidator(QRegularExpression(L("[0-9]*")), txtEntry));
    txtEntry->hide();

    txtCSNum->installEventFilter(this);
    grdRequests->installEventFilter(this);
    txtEntry->installEventFilter(this);
    applyTypingRule(txtCSNum, m_rules);
    // A changed number drops the loaded slip at once. CancelAndTell takes the slip number from
    // this box, so lines of one slip must not stay in the grid under the number of another. Text
    // set by code fires this as well, which is why the picked number is set before its slip is
    // loaded.
    connect(txtCSNum, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            ClearForm();
    });
    connect(grdRequests, &QTableWidget::cellClicked, this, [this](int row, int) { toggleTag(row); });
    connect(grdRequests, &QTableWidget::currentCellChanged, this, [this] { txtEntry->hide(); });
    // Runs on every change of the box, also when ClearForm or toggleTag unticks it in code;
    // unticking then clears the tag of each cancellable line. The first paid line that cannot be
    // tagged is remembered for the message below.
    connect(chkSelectAll, &QCheckBox::toggled, this, [this](bool on) {
        int tagged = 0;
        int paidRow = -1;
        for (int row = 0; row < grdRequests->rowCount(); ++row) {
            if (IsRowCancellable(row)) {
                setTag(row, on);
                ++tagged;
            } else if (paidRow < 0 && m_paidOn.contains(cell(row, kRequestNum).trimmed())) {
                paidRow = row;
            }
        }
        emit tagsChanged();
        // Ticked over paid lines alone: nothing is tagged, and the user is
        // told why, as a click on one of them tells it; the box does not
        // stay ticked over no tag.
        if (on && tagged == 0 && paidRow >= 0) {
            refusePaidRow(paidRow);
            // Without the blocker, unticking would run this handler again and send a second
            // tagsChanged.
            const QSignalBlocker quiet(chkSelectAll);
            chkSelectAll->setChecked(false);
        }
    });
    FormatRequestGrid();
    ClearForm();
}

void CancellationPanel::FormatRequestGrid()
{
    grdRequests->setHorizontalHeaderLabels({QString(), L("Hospital #"), L("Code"), L("Examination"), L("Section"), L("Amount"),
                                            L("Status"), L("Request #"), L("Status Code"), L("Qty"), L("Specimen"),
                                            L("Specimen Code"), L("Request Date"), L("Tag"), L("Cancel Qty")});
    // Widths are in twips and converted to pixels when set. A width of 0 hides the column: the
    // status code (8) and the tag (13) are kept in the grid only for the code to read.
    const int widths[kColumns] = {400, 1200, 800, 3500, 2600, 1100, 1300, 1200, 0, 600, 1800, 1700, 2300, 0, 1200};
    for (int col = 0; col < kColumns; ++col) {
        grdRequests->setColumnHidden(col, widths[col] == 0);
        if (widths[col])
            grdRequests->setColumnWidth(col, ui::twips(widths[col]));
    }
}

QString CancellationPanel::cell(int row, int col) const
{
    // A cell that was never filled, or a row of -1, has no item and reads as empty text, so
    // callers can compare without testing for null.
    const QTableWidgetItem* it = grdRequests->item(row, col);
    return it ? it->text() : QString();
}

void CancellationPanel::setCell(int row, int col, const QString& text)
{
    QTableWidgetItem* it = grdRequests->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        grdRequests->setItem(row, col, it);
    }
    it->setText(text);
}

// The label doubles as the store of the patient type: LoadChargeSlip writes it and CancelAndTell
// reads it back to decide whether the run is a cash one.
QString CancellationPanel::patientType() const { return lblLabel8->text(); }

bool CancellationPanel::RefusePrepaidPackage()
{
    // A package of an admission that is not found is no package: the
    // shared object would still hold the patient looked up before.
    clsGetPatientInfo& info = lookup::sharedPatientInfo();
    const bool found = info.GetPatientInfo(txtAdmNum->text());
    if (txtCSNum->text().contains(QLatin1Char('I')) && found && !info.PackageID().trimmed().isEmpty()) {
        ui::message(L("Sorry, but you cannot cancel requests under pre-paid package."), L("Pre-paid Package Request"), ui::Icon::Critical, this);
        return true;
    }
    return false;
}

void applyTypingRule(QLineEdit* box, const PanelRules& rules)
{
    // textEdited fires for the user's typing only, so the setText below does not come back here;
    // it does fire textChanged. The rules are captured by copy, so the connection does not depend
    // on the caller's object staying alive.
    QObject::connect(box, &QLineEdit::textEdited, box, [box, rules](const QString& t) {
        const QString fixed = typedText(rules, t);
        if (fixed != t) {
            // setText moves the cursor to the end, so the position is put back to let the user go
            // on typing in the middle of the text.
            const int pos = box->cursorPosition();
            box->setText(fixed);
            box->setCursorPosition(pos);
        }
    });
}

bool supervisorGrants(const QString& title, suite::SupervisorClearance& clearance)
{
    // The department, right and title must be set before ShowMain, and the answer is read once it
    // returns. With no check object the answer is a refusal. The caller's clearance is written
    // only when true is returned, so it must not be used after false.
    auto& check = modMain().SupervisorCheck;
    if (!check)
        return false;
    check->PasswordDeptCode = clearanceDept();
    check->PasswordRightCode = clearanceRight();
    check->Passwordtitle = title;
    check->ShowMain();
    if (!check->Valid())
        return false;
    clearance = check->Clearance();
    return true;
}

bool canCancelBilled(const QString& admission)
{
    const db::Recordset r = modMain().Connection->call(L("LABORATORY..fn_LabCanCancelBilled"), {admission.trimmed()});
    // Anything but a capital "Y" is a no, including an empty result, so the permission has to be
    // given expressly.
    return !r.isEmpty() && r.first().text(L("CancelBilled")).trimmed() == L("Y");
}

bool accountBilled(const QString& admission)
{
    const db::Recordset billing = modMain().Connection->call(L("Laboratory..Lab_CheckBillingDate"), {admission.trimmed()});
    if (billing.isEmpty())
        return false;
    const QString date = billing.first().text(L("BillingDate")).trimmed();
    // A "0" is treated like a blank date: the account counts as not billed. An admission without a
    // row does too.
    return !date.isEmpty() && date != L("0");
}

void showClosedBill(QWidget* parent)
{
    ui::message(L("Cannot cancel charges because the patient's account has already been closed. \n"
                  "You need to have special rights to cancel billed accounts.\n"
                  "Or contact BILLING DEPARTMENT for further instructions."),
                L("Closed Bill"), ui::Icon::Exclamation, parent);
}

void CancellationPanel::txtCSNum_Enter()
{
    const QString typed = txtCSNum->text();
    try {
        // The look-up answers in text: "1" means load the number as typed, "0" means nothing was
        // found, and any other text that differs from the typed one is the number picked instead.
        // The typed text coming back unchanged leads to no load and no message.
        const QString result = RefNum().ShowForm(m_rules.pickerKind, typed, QString());
        if (result == L("1")) {
            LoadChargeSlip();
        } else if (result == L("0")) {
            ui::message(L("No Record Found!"), QString(), ui::Icon::None, this);
        } else if (result != typed) {
            // The number goes into the box first: the change clears the old slip, and
            // LoadChargeSlip reads its slip number from the box.
            txtCSNum->setText(result);
            LoadChargeSlip();
        }
    } catch (const db::DbError&) {
        // The look-up failed: nothing is loaded and the box keeps the text.
    }
    txtCSNum->setFocus();
}

bool CancellationPanel::LoadChargeSlip()
{
    db::Connection& c = *modMain().Connection;
    const QString slip = txtCSNum->text().trimmed();
    // The header decides whether the slip exists. A slip with a header but no request lines still
    // returns true, only without filling the grid. Database errors leave this method, so each
    // caller has to catch them.
    const db::Recordset info = c.call(L("Laboratory..Lab_Cancel_GetRequestInfo"), {slip});
    if (info.isEmpty()) {
        ui::message(L("Chargeslip Number does not exists!"), L("Message"), ui::Icon::Information, this);
        txtCSNum->selectAll();
        chkSelectAll->setEnabled(false);
        return false;
    }
    const db::Row r = info.first();
    txtPatientName->setText(r.text(L("PatientName")));
    txtHospNum->setText(r.text(L("HospNum")));
    txtAdmNum->setText(r.text(L("IdNum")));
    txtAge->setText(r.text(L("Age")));
    txtSex->setText(r.text(L("Sex")));
    const QDateTime when = r.dateTime(L("Transdate"));
    // A date that cannot be read as one is shown as the raw text the database sent, not as a
    // blank.
    txtRequestDate->setText(when.isValid() ? text::dateTimeText(when) : r.text(L("Transdate")));
    txtDoctor->setText(r.text(L("Doctor")));
    txtRoom->setText(r.text(L("Room")));
    txtORNum->setText(r.text(L("ORNum")));
    txtAccountNum->setText(r.text(L("AccountNum")));
    txtCStatus->setText(r.text(L("CivilStatus")));
    lblLabel8->setText(r.text(L("PatientType")));
    chkService->setChecked(r.flag(L("OpService")));

    const db::Recordset lines = c.call(L("Lab_Cancel_GetRequests"), {slip});
    // Emptied before the new lines are read, so that a request number of the slip loaded before
    // cannot mark a line of this one as paid or left billed.
    m_paidOn.clear();
    m_leftBilled.clear();
    if (!lines.isEmpty()) {
        // A line paid on a receipt is a paid line, whatever status it was
        // posted with: only a refund takes it back.
        m_paidOn = paidOnReceiptLines(c, slip);
        // The ids come as integers and are stored as text, because IsRowCancellable looks them up
        // by the grid's request number. Without this rule the set stays empty, and only the status
        // code makes a line taggable.
        if (m_rules.refundsLeftBilled)
            for (const qint64 n : databases::leftBilledPaidUnits(c, slip).keys())
                m_leftBilled.insert(QString::number(n));
        // On a reload the number does not change, so ClearForm has not run. The copy loop below
        // starts at column 1, so this call is what removes the old tick marks from column 0.
        grdRequests->clearContents();
        grdRequests->setRowCount(lines.rowCount());
        for (int row = 0; row < lines.rowCount(); ++row) {
            for (int col = 1; col < lines.columns().size() && col < kColumns; ++col)
                setCell(row, col, lines.row(row).text(col));
            setCell(row, kTag, QString());
            setCell(row, kCancelQty, QString());
            // Has to come before the status text is worked out: the text and the later tagging
            // rule both read the code from this cell, so a line posted under another status is
            // handled as paid from here on.
            if (m_paidOn.contains(cell(row, kRequestNum).trimmed()))
                setCell(row, kStatusCode, paidStatus());
            if (const auto text = statusText(m_rules, cell(row, kStatusCode)))
                setCell(row, kStatusText, *text);
            // Amounts read as the print-outs print them, in every window.
            setCell(row, 5, Money::fromVariant(lines.row(row).value(5)).toDisplay());
            grdRequests->item(row, 5)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Only whole lines are cancelled: the quantity shows whole, as
            // both engines would otherwise print their own decimals.
            setCell(row, kQuantity, QString::number(chargedQuantity(cell(row, kQuantity))));
            const QDateTime requested = lines.row(row).dateTime(lines.columnName(kRequestDate));
            if (requested.isValid())
                setCell(row, kRequestDate, text::dateTimeText(requested));
        }
        // Each line shows what its bill line still carries; a billed profile
        // shows once, on its first member, under the profile's own name: the
        // name it was billed as.
        m_open = openRequests(c, slip);
        for (int row = 0; row < grdRequests->rowCount(); ++row) {
            // A second pass, since it looks lines up by the request numbers the first pass put
            // into the grid. A request without an open entry keeps the amount the query listed.
            const auto o = m_open.constFind(cell(row, kRequestNum).trimmed());
            if (o == m_open.constEnd())
                continue;
            setCell(row, 5, o->openAmount.toDisplay());
            if (o->first && !o->profile.isEmpty()) {
                const QString name = c.scalar(L("SELECT LabExam FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"), {o->profile}).toString().trimmed();
                // If the profile has no name on record, the member's own examination name stays.
                if (!name.isEmpty())
                    setCell(row, 3, name);
            }
        }
        FormatRequestGrid();
        fraRequests->setEnabled(true);
        if (grdRequests->isVisible())
            grdRequests->setFocus();
    }
    // The flag needs both the window's rule and the word CASH anywhere in the patient type, in
    // capitals or not. CancelAndTell does not use it: it judges the caption afresh with
    // isCashCaption.
    m_cashPatient = m_rules.cashFlag && r.text(L("PatientType")).toUpper().contains(L("CASH"));
    chkSelectAll->setEnabled(true);
    emit tagsChanged();
    return true;
}

void CancellationPanel::ClearForm()
{
    // The slip number box is left out on purpose: this runs from its own textChanged, and clearing
    // it would wipe what the user is typing.
    for (QLineEdit* e : {txtPatientName, txtHospNum, txtAdmNum, txtAge, txtSex, txtRequestDate, txtDoctor, txtRoom, txtORNum,
                         txtAccountNum, txtCStatus})
        e->clear();
    lblLabel8->clear();
    chkSelectAll->setChecked(false);
    grdRequests->setRowCount(0);
    txtEntry->hide();
    chkSelectAll->setEnabled(false);
    emit tagsChanged();
}

bool CancellationPanel::IsRowCancellable(int row) const
{
    // A line qualifies in two ways: its status code is one the window's rules allow, or it is a
    // cancelled request whose paid units are still billed. The second applies only where the rules
    // set refundsLeftBilled, because the set is filled only then.
    return isTaggable(m_rules, cell(row, kStatusCode)) || m_leftBilled.contains(cell(row, kRequestNum).trimmed());
}

QString CancellationPanel::whyNotTaggable(int row) const
{
    // The codes are tried in order: W and V mean there is a result, R and C with a numeric request
    // number get their reason from the database, and the rest are answered with the status shown
    // in the grid. The database call can throw, so toggleTag wraps this.
    const QString code = cell(row, kStatusCode).trimmed();
    if (code == L("W") || code == L("V"))
        return L("Cannot cancel requests with result.");
    bool isNumber = false;
    const qint64 n = cell(row, kRequestNum).trimmed().toLongLong(&isNumber);
    if ((code == L("R") || code == L("C")) && isNumber)
        return databases::takenBackRefusal(*modMain().Connection, n);
    return L("This request cannot be taken back here: it is \"%1\".").arg(cell(row, kStatusText).trimmed());
}

bool CancellationPanel::HasTaggedRows() const
{
    for (int row = 0; row < grdRequests->rowCount(); ++row)
        if (cell(row, kTag) == L("Y"))
            return true;
    return false;
}

void CancellationPanel::setTag(int row, bool on)
{
    // Two cells change together: the hidden "Y" is what the code reads, the tick is what the user
    // sees. No signal is sent here, so that a caller can tag many lines and emit tagsChanged once.
    setCell(row, kTag, on ? L("Y") : QString());
    setCell(row, 0, on ? QString(QChar(0x2714)) : QString());
    if (QTableWidgetItem* it = grdRequests->item(row, 0))
        it->setTextAlignment(Qt::AlignCenter);
}

void CancellationPanel::toggleTag(int row)
{
    if (row < 0 || row >= grdRequests->rowCount())
        return;
    // Unticking runs the toggled handler, which untags the cancellable lines before the clicked
    // one is looked at. With Select All on over three separate lines, clicking one therefore
    // leaves that one tagged and the other two untagged.
    if (chkSelectAll->isChecked())
        chkSelectAll->setChecked(false);
    // A profile is taken back whole: its members (those charged on its one
    // bill line) are tagged and untagged together, where the user sees it.
    const auto siblings = [&](bool on) {
        const auto m = m_open.constFind(cell(row, kRequestNum).trimmed());
        if (m == m_open.constEnd() || m->profile.isEmpty())
            return;
        for (int other = 0; other < grdRequests->rowCount(); ++other) {
            const auto o = m_open.constFind(cell(other, kRequestNum).trimmed());
            // Members are matched by the bill line and not by the profile code, so the same
            // profile billed on two bill lines makes two separate groups. Tagging passes over a
            // member that is not cancellable; untagging needs no such test.
            if (other != row && o != m_open.constEnd() && o->billLineId == m->billLineId && (!on || IsRowCancellable(other)))
                setTag(other, on);
        }
    };
    if (cell(row, kTag) != L("Y")) {
        // Asked first, so that a paid line gets the message naming its receipt rather than a
        // general one. Returning early sends no tagsChanged, as no tag was set.
        if (!IsRowCancellable(row) && m_paidOn.contains(cell(row, kRequestNum).trimmed())) {
            refusePaidRow(row);
            return;
        }
        if (!IsRowCancellable(row) && !m_rules.refundsLeftBilled) {
            // A cancelled or refunded row stays as it is, in silence; but
            // one the databases' check lists (money still billed under it,
            // or owed for it) says that the administrator's credit answers
            // it, as the refund window says it.
            const QString code = cell(row, kStatusCode).trimmed();
            bool isNumber = false;
            const qint64 n = cell(row, kRequestNum).trimmed().toLongLong(&isNumber);
            if ((code == L("R") || code == L("C")) && isNumber) {
                QString why;
                try {
                    why = databases::takenBackRefusal(*modMain().Connection, n);
                    // A refusal that equals the plain taken-back message holds nothing more to
                    // tell, so it is blanked and the click stays silent. Only a different text is
                    // shown.
                    if (why == databases::takenBackMessage(*modMain().Connection, n))
                        why.clear();
                } catch (const db::DbError& e) {
                    // When the database cannot be asked, its error is shown in place of the
                    // reason, and the line stays untagged.
                    why = e.description();
                }
                if (!why.isEmpty()) {
                    grdRequests->selectRow(row);
                    ui::message(why, L("Message"), ui::Icon::Information, this);
                    return;
                }
            }
        }
        if (!IsRowCancellable(row) && m_rules.refundsLeftBilled) {
            // Not tagged; the refund window says why.
            grdRequests->selectRow(row);
            QString why;
            try {
                why = whyNotTaggable(row);
            } catch (const db::DbError& e) {
                why = e.description();
            }
            ui::message(why, L("Message"), ui::Icon::Information, this);
            return;
        }
        if (IsRowCancellable(row)) {
            setTag(row, true);
            siblings(true);
            if (chargedQuantity(cell(row, kQuantity)) > 1)
                openEditor();
            else
                txtEntry->hide();
        }
    } else {
        setTag(row, false);
        siblings(false);
        txtEntry->hide();
    }
    grdRequests->selectRow(row);
    emit tagsChanged();
}

void CancellationPanel::refusePaidRow(int row)
{
    // Not tagged; the user is told where a paid line is taken back.
    grdRequests->selectRow(row);
    // The receipt comes from m_paidOn, so callers first make sure that the row's request is in it.
    ui::message(databases::paidOnReceiptRefusal(m_paidOn.value(cell(row, kRequestNum).trimmed())), L("Message"), ui::Icon::Information, this);
}

void CancellationPanel::openEditor()
{
    // Works on the grid's current row, not on one passed in, so the line being tagged has to be
    // the current one, as it is after a click or the Space key.
    const int row = grdRequests->currentRow();
    // A line with a charged quantity of 1 gets no editor, since there is no number to choose.
    if (row < 0 || cell(row, kTag) != L("Y") || chargedQuantity(cell(row, kQuantity)) <= 1)
        return;
    const QRect r = grdRequests->visualRect(grdRequests->model()->index(row, kCancelQty));
    txtEntry->setGeometry(r);
    // Starts from the quantity already entered for the line, so reopening the editor does not lose
    // it.
    txtEntry->setText(cell(row, kCancelQty));
    txtEntry->show();
    txtEntry->selectAll();
    txtEntry->setFocus();
}

// Stores the digits unchecked; taggedLines judges them when the lines are collected.
void CancellationPanel::setCancelQuantity(int row, const QString& digits) { setCell(row, kCancelQty, digits); }

bool CancellationPanel::enteredQuantityAccepted(bool leaving)
{
    const int row = grdRequests->currentRow();
    if (row < 0)
        return true;
    // The entry is measured against the charged quantity and reaches the grid only when accepted.
    // With no current row there is nothing to write to, and the entry passes.
    const QuantityCheck check = checkCancelQuantity(txtEntry->text(), chargedQuantity(cell(row, kQuantity)));
    if (check.ok()) {
        setCell(row, kCancelQty, txtEntry->text());
        return true;
    }
    // Enter and leaving the box treat a refused excess differently. With 5 entered against 3,
    // Enter shows the check's own message and empties the box and the cell, while leaving shows
    // the "greater than original" text and keeps the 5 for correction. Other refusals keep the
    // entry in both cases.
    const bool above = txtEntry->text().toInt() > chargedQuantity(cell(row, kQuantity));
    ui::message(above && leaving ? L("Cannot accept quantity greater than original quantity") : check.message, check.title,
                ui::Icon::Critical, this);
    if (above && !leaving) {
        txtEntry->clear();
        setCell(row, kCancelQty, QString());
    }
    return false;
}

QList<TaggedLine> CancellationPanel::taggedLines(bool* refused)
{
    QList<TaggedLine> out;
    if (refused)
        *refused = false;
    for (int row = 0; row < grdRequests->rowCount(); ++row) {
        if (cell(row, kTag) != L("Y"))
            continue;
        // All or nothing: the first tagged line with a refused quantity ends the collection, and
        // the lines gathered so far are dropped. An empty list can thus mean "no tags" or
        // "refused", and the refused flag tells the two apart. The cell is checked even if the
        // editor was never opened for the line.
        const QuantityCheck check = checkCancelQuantity(cell(row, kCancelQty), chargedQuantity(cell(row, kQuantity)));
        if (!check.ok()) {
            ui::message(check.message, check.title, ui::Icon::Critical, this);
            if (refused)
                *refused = true;
            return {};
        }
        out << lineAt(row);
    }
    return out;
}

TaggedLine CancellationPanel::lineAt(int row) const
{
    TaggedLine line{cell(row, kRequestNum).trimmed(), cell(row, kStatusCode).trimmed(), cell(row, kRequestDate).trimmed()};
    // A request without an open entry keeps the default bill and fee line ids of TaggedLine. The
    // number is trimmed because m_open is searched by trimmed text.
    const auto o = m_open.constFind(line.requestNum);
    if (o != m_open.constEnd()) {
        line.billLineId = o->billLineId;
        line.feeLineId = o->feeLineId;
    }
    return line;
}

bool CancellationPanel::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == txtCSNum && enter) {
            // Returning true stops the key here, so Enter does not also travel on to the window,
            // where it could press a default button.
            txtCSNum_Enter();
            return true;
        }
        if (o == grdRequests && k->key() == Qt::Key_Space) {
            // With no current row this passes -1, which toggleTag ignores.
            toggleTag(grdRequests->currentRow());
            return true;
        }
        if (o == txtEntry && enter) {
            // A refused quantity leaves the editor open for another try.
            if (enteredQuantityAccepted(false))
                txtEntry->hide();
            return true;
        }
    } else if (e->type() == QEvent::FocusIn && o == txtCSNum) {
        txtCSNum->selectAll();
    } else if (e->type() == QEvent::FocusOut && o == txtEntry && txtEntry->isVisible()) {
        // A refused entry takes the focus back, so the user cannot move on with a quantity that
        // was not stored. The focus event itself still goes on to the base class.
        if (!enteredQuantityAccepted(true))
            txtEntry->setFocus();
    }
    return QWidget::eventFilter(o, e);
}

bool CancellationPanel::ReadyToCancel(bool loneLineTagged)
{
    try {
        if (RefusePrepaidPackage())
            return false;
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return false;
    }
    // A lone untagged line passes when loneLineTagged is set, but it gets no tag: taggedLines
    // would still leave it out, and lineAt(0) is what returns it.
    if (!HasTaggedRows() && !(loneLineTagged && grdRequests->rowCount() == 1)) {
        ui::message(L("You have to tag some requests first."), L("No tagged requests"), ui::Icon::Information, this);
        return false;
    }
    return true;
}

void CancellationPanel::ReloadAfterCancel()
{
    try {
        // Called directly because the number in the box is unchanged and no signal would trigger a
        // load. The new read brings in the statuses and open amounts as they stand after the
        // cancellation.
        LoadChargeSlip();
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
}

std::optional<CancelOutcome> CancellationPanel::CancelAndTell(const QList<TaggedLine>& lines, const suite::SupervisorClearance& clearance,
                                                              const QString& reason, const QString& logSeparator, const QString& logUser)
{
    CancelRun run;
    run.chargeSlip = txtCSNum->text();
    run.employee = signedInEmployee();
    run.clearance = clearance;
    run.reason = reason;
    // Taken from the caption on screen, so the slip has to be loaded still when this is called.
    run.cash = isCashCaption(patientType());
    run.lines = lines;
    run.logSeparator = logSeparator;
    run.logUser = logUser;
    const CancelOutcome out = cancelRequests(*modMain().Connection, run);
    // Lines passed over are told before the error is looked at, so the user hears of them even
    // when the run failed. The title depends on how the message begins; rewording the "with
    // result" text in one place would give it the general title.
    for (const QString& m : out.passedOver)
        ui::message(m, m.startsWith(L("Cannot cancel requests with result.")) ? L("With Result") : L("Message"), ui::Icon::Information, this);
    if (!out.error.isEmpty()) {
        ui::message(out.error, QString(), ui::Icon::Exclamation, this);
        return std::nullopt;
    }
    return out;
}

} // namespace lab::corrections
