/*
 * Lists the exams awaiting verification for the session's period and section, and opens the result
 * entry on the one the user picks. Showing the window creates the entry component once, then
 * builds the headings and loads the rows. A double-click or Enter swaps the list for the patient
 * header, hands the line over, then swaps back and reloads. A load that fails or finds nothing
 * closes the window, so it does not stay open with an empty list.
 */
#include "results/frmresultverification.h"
#include "lookup/patientinfo.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "results/frmresultentry.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"
#include "suite/factory.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace lab {

namespace {

// Ties a heading to its least width in twips and to the result column that feeds it; heading and
// field may differ, as with "ResultDate" and "Result Date".
struct ListColumn {
    const char* heading;
    int width;
    const char* field;
};
// The order fixes the cell positions: grdResults_DblClick takes the request number from index 5,
// so inserting a column before it means changing that index.
const ListColumn kColumns[] = {
    {"Hosp.#", 1300, "Hosp.#"},      {"Patient Name", 3000, "patient name"}, {"Adm.#", 1300, "Adm.#"},
    {"Code", 800, "Code"},           {"LabExam", 3000, "LabExam"},           {"RequestNum", 1800, "RequestNum"},
    {"ResultDate", 1800, "Result Date"}, {"FormType", 1000, "FormType"},      {"Acc.#", 1000, "Accession #"},
};

} // namespace

frmResultVerification::frmResultVerification(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmResultVerification"));
    setWindowTitle(QStringLiteral("Verification"));
    auto* layout = new QVBoxLayout(this);
    fraDetails = new QGroupBox(QStringLiteral("List of Exams to be verified"), this);
    fraDetails->setObjectName(QStringLiteral("fraDetails"));
    auto* dl = new QVBoxLayout(fraDetails);
    grdResults = new QTreeWidget(fraDetails);
    grdResults->setObjectName(QStringLiteral("grdResults"));
    grdResults->setRootIsDecorated(false);
    grdResults->setAllColumnsShowFocus(true);
    dl->addWidget(grdResults);
    layout->addWidget(fraDetails, 1);

    fraPatientDemo = new QGroupBox(this);
    fraPatientDemo->setObjectName(QStringLiteral("fraPatientDemo"));
    auto* pl = new QVBoxLayout(fraPatientDemo);
    header = new RequestHeader(fraPatientDemo);
    pl->addWidget(header);
    // The header panel and the list take turns; just one of them is visible at a time.
    fraPatientDemo->hide();
    layout->addWidget(fraPatientDemo);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdExit = new QPushButton(QStringLiteral("E&xit Window"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdResults, &QTreeWidget::itemDoubleClicked, this, [this] { grdResults_DblClick(); });
    // Lets eventFilter see key presses before the tree handles them.
    grdResults->installEventFilter(this);
    resize(1300, 600);
}

void frmResultVerification::Form_Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    ModMain& m = modMain();
    try {
        m_entry = suite::ComponentFactory::create<suite::IResultEntry>(suite::kResultEntryClass);
        if (m.CurrentUser)
            m_entry->HalvixUser(*m.CurrentUser);
    } catch (const suite::ComponentError&) {
        // The component may exist already if passing the user failed. Dropping it makes the null
        // check in grdResults_DblClick refuse it.
        m_entry.reset();
        ui::message(QStringLiteral("Please install 'Quorvane.dll' and 'Tiskelot.dll'."), QString(), ui::Icon::Exclamation, this);
    }
}

// Reloads the list each time the window is shown, while Form_Load returns at once after its first
// run.
void frmResultVerification::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Form_Load();
    Form_Activate();
}

bool frmResultVerification::Form_Activate()
{
    grdResults->clear();
    QStringList headings;
    for (const ListColumn& col : kColumns)
        headings << QLatin1String(col.heading);
    grdResults->setHeaderLabels(headings);
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        grdResults->setColumnWidth(i, ui::twips(kColumns[i].width));
    // Stays disabled until loadList has rows, so nothing can be picked from an empty list.
    grdResults->setEnabled(false);
    return loadList();
}

// Used for the first fill and after each entry. Returns false when it has rejected the dialog,
// true when rows are shown.
bool frmResultVerification::loadList()
{
    ModMain& m = modMain();
    db::Recordset rs;
    try {
        rs = m.Connection->call(QStringLiteral("Lab_ResultEntryDLL_Verification"), {m.ReportStartDate, m.ReportEndDate, m.CurrentSection});
    } catch (const db::DbError& e) {
        ui::message(e.description(), QStringLiteral("Verification"), ui::Icon::Exclamation, this);
        reject();
        return false;
    }
    if (rs.isEmpty()) {
        grdResults->clear();
        ui::message(QStringLiteral("There are no exams to be verified!"), QStringLiteral("Verification"), ui::Icon::Information, this);
        reject();
        return false;
    }
    // Must come before setFocus below, as a disabled widget cannot take the focus.
    grdResults->setEnabled(true);
    grdResults->clear();
    for (const db::Row r : rs) {
        QStringList cells;
        // A column absent from the result gives an empty cell instead of none, which keeps the
        // later cells in their places.
        for (const ListColumn& col : kColumns)
            cells << (rs.hasColumn(QLatin1String(col.field)) ? r.text(QLatin1String(col.field)) : QString());
        grdResults->addTopLevelItem(new QTreeWidgetItem(cells));
    }
    // Values read whole (a result date and time is wider than its heading);
    // a column is never drawn narrower than designed.
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        grdResults->resizeColumnToContents(i);
        grdResults->setColumnWidth(i, std::max(grdResults->columnWidth(i), ui::twips(kColumns[i].width)));
    }
    // At least one row exists here, so Enter works at once without a selection by mouse.
    grdResults->setCurrentItem(grdResults->topLevelItem(0));
    grdResults->setFocus();
    return true;
}

bool frmResultVerification::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdResults && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            grdResults_DblClick();
            // Consumes the key. Passed on, it could reach QDialog, which answers Enter by pressing
            // its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmResultVerification::grdResults_DblClick()
{
    QTreeWidgetItem* item = grdResults->currentItem();
    if (!item)
        return;
    ModMain& m = modMain();
    const QString requestNum = item->text(5);
    clsGetPXRequestInfo& info = lookup::sharedPXRequestInfo();
    bool found = false;
    try {
        found = info.GetPatientRequestInfo(requestNum);
    } catch (const db::DbError&) {
        // A failed lookup is treated as not found: the header shows just the request number, and
        // the entry is still tried.
        found = false;
    }
    header->fill(info, found, requestNum);
    fraPatientDemo->show();
    fraDetails->hide();
    try {
        // Thrown inside the try so that the handler reports it and the list is brought back below.
        if (!m_entry)
            throw suite::ComponentError(QStringLiteral("Please install 'Quorvane.dll' and 'Tiskelot.dll'."));
        m_entry->Employeecode(m.CurrentUser ? m.CurrentUser->Employeecode() : QString());
        m_entry->EmployeeName(GetMedTechName());
        // Edit and verify modes are fixed here, where the launcher passes its own values.
        m_entry->EditMode(true);
        m_entry->Clerk(m.ClerkFlag);
        m_entry->VerifyMode(true);
        qint16 layout = 0;
        m_entry->Show_ResultEntry(requestNum, layout);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QStringLiteral("Verification"), ui::Icon::Exclamation, this);
    } catch (const suite::ComponentError& e) {
        ui::message(e.message(), QString(), ui::Icon::Exclamation, this);
    }
    // Runs after success and after a handled error alike. The reload then shows what is left to
    // verify, and closes the window when nothing is.
    fraPatientDemo->hide();
    fraDetails->show();
    loadList();
}


} // namespace lab
