/*
 * Lists a patient's exams, opens the chosen one in frmResultEntry and rebuilds the list
 * afterwards. Each showing runs Form_Activate, which sets the columns and disables the list;
 * LoadPatientExams enables it again only when rows came back. The hospital number box and CSNumber
 * must be filled before the dialog is shown, because both go to the stored procedure. A click on a
 * row, Enter in the list and the Edit button all end in cmdEdit_Click.
 */
#include "results/frmeditresult.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "results/frmresultentry.h"
#include "session/formutils.h"
#include "session/modmain.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lab {

namespace {

// The circle is 12 pixels wide and starts at 2, so 2 + 12 + 2 fills the 16-pixel square and leaves
// room for the smoothed outline.
QIcon ball(const QColor& colour)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker());
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(p);
}

// Any key other than "Red" gives blue. The legend and the rows both use this, so their colours
// cannot drift apart.
QIcon iconOf(const QString& key) { return ball(key == QLatin1String("Red") ? QColor(Qt::red) : QColor(Qt::blue)); }

} // namespace

frmEditResult::frmEditResult(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditResult"));
    setWindowTitle(QStringLiteral("Result Editing"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("List of Exams With Result"), this);
    heading->setObjectName(QStringLiteral("lblHeader_0"));
    QFont f = heading->font();
    f.setPointSize(14);
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);

    auto* fraFrame1 = new QGroupBox(this);
    fraFrame1->setObjectName(QStringLiteral("fraFrame1"));
    auto* g = new QGridLayout(fraFrame1);
    // Each field takes two grid columns, its caption at col * 2 and its box beside it: col 1 lands
    // in grid columns 2 and 3.
    const auto box = [&](const char* name, const char* caption, int row, int col) {
        auto* e = new QLineEdit(fraFrame1);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        g->addWidget(new QLabel(QLatin1String(caption), fraFrame1), row, col * 2);
        g->addWidget(e, row, col * 2 + 1);
        return e;
    };
    txtPatientName = box("txtPatientName", "Name", 0, 0);
    txtHospNum = box("txtHospNum", "Hosp. No.", 0, 1);
    txtAge = box("txtAge", "Age", 1, 0);
    txtSex = box("txtSex", "Sex", 1, 1);
    txtAccountNum = box("txtAccountNum", "Account No.", 2, 0);
    txtPatientName->setMinimumWidth(360);
    layout->addWidget(fraFrame1);

    auto* Frame1 = new QGroupBox(QStringLiteral("&List of Exams"), this);
    auto* fl = new QVBoxLayout(Frame1);
    grdResults = new QTreeWidget(Frame1);
    grdResults->setObjectName(QStringLiteral("grdResults"));
    grdResults->setRootIsDecorated(false);
    grdResults->setAllColumnsShowFocus(true);
    fl->addWidget(grdResults);
    layout->addWidget(Frame1, 1);

    auto* bottom = new QHBoxLayout;
    auto* Frame2 = new QGroupBox(QStringLiteral("Legend"), this);
    auto* ll = new QHBoxLayout(Frame2);
    const auto legend = [&](const char* key, const char* text) {
        auto* icon = new QLabel(Frame2);
        icon->setPixmap(iconOf(QLatin1String(key)).pixmap(16, 16));
        ll->addWidget(icon);
        ll->addWidget(new QLabel(QLatin1String(text), Frame2));
    };
    legend("Red", "Verified Results");
    legend("Blue", "Results not yet Verified ");
    bottom->addWidget(Frame2);
    bottom->addStretch();
    cmdEdit = new QPushButton(QStringLiteral("&Edit Result"), this);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdCancel = new QPushButton(QStringLiteral("&Exit"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    bottom->addWidget(cmdEdit);
    bottom->addWidget(cmdCancel);
    layout->addLayout(bottom);
    resize(1150, 560);
    EmbossHeader(this);

    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdResults, &QTreeWidget::itemClicked, this, [this] { cmdEdit_Click(); });
    grdResults->installEventFilter(this);
}

// Enter in the list acts as the Edit button. Returning true stops the key here; passed on, it
// could reach the dialog and press its default button as well.
bool frmEditResult::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdResults && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdEdit_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmEditResult::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

void frmEditResult::Form_Activate()
{
    SetExamColumns();
    LoadPatientExams();
}

void frmEditResult::SetExamColumns()
{
    grdResults->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Examination"), QStringLiteral("Date Requested"),
                                 QStringLiteral("Date Verified"), QStringLiteral("Verified By"), QStringLiteral("Lab. #")});
    // One width for each of the six headings above; the loop's bound of 6 must change with both.
    const int widths[] = {800, 3000, 2100, 2100, 1800, 1800};
    for (int i = 0; i < 6; ++i)
        grdResults->setColumnWidth(i, ui::twips(widths[i]));
    // Disabled until rows arrive; cmdEdit_Click checks this before it opens anything.
    grdResults->setEnabled(false);
}

// Both early returns come before the list is enabled, so after a failed or empty read any rows
// left from an earlier load cannot be opened.
void frmEditResult::LoadPatientExams()
{
    db::Recordset rs;
    try {
        rs = modMain().Connection->call(QStringLiteral("Laboratory..LAB_ResultEditing_GetPatientExams"), {txtHospNum->text(), CSNumber});
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
        return;
    }
    if (rs.isEmpty())
        return;
    grdResults->setEnabled(true);
    grdResults->clear();
    for (const db::Row r : rs) {
        const QString verifiedBy = r.text(QStringLiteral("Verified By"));
        // An empty "Verified By" is what marks a result as not verified. Such a row gets the blue
        // ball, and its verified date stays blank whatever the procedure returned.
        const QString key = verifiedBy.isEmpty() ? QStringLiteral("Blue") : QStringLiteral("Red");
        // The texts follow the order of the headings in SetExamColumns. The lab number must stay
        // at index 5, where cmdEdit_Click reads it.
        auto* item = new QTreeWidgetItem(QStringList{r.text(QStringLiteral("Code")), r.text(QStringLiteral("Examination")),
                                                     r.text(QStringLiteral("Date Requested")),
                                                     verifiedBy.isEmpty() ? QString() : r.text(QStringLiteral("Date Verified")), verifiedBy,
                                                     r.text(QStringLiteral("Lab. #"))});
        item->setIcon(0, iconOf(key));
        item->setData(0, Qt::UserRole, key);
        grdResults->addTopLevelItem(item);
    }
    // Lets the arrow keys and Enter work without a click first; it has to follow setEnabled, as a
    // disabled widget cannot take the focus.
    grdResults->setFocus();
}

void frmEditResult::cmdEdit_Click()
{
    if (Viewing)
        return;
    QTreeWidgetItem* item = grdResults->currentItem();
    // No current row, or a list still disabled, means there is no exam to open.
    if (!item || !grdResults->isEnabled())
        return;
    // Edit mode, and entry mode 0: nothing carried over from another opener.
    frmResultEntry::openFor(item->text(5), true, 0, nullptr);
    // Reloads the list so that it shows what the editing changed. A successful reload clears the
    // tree and deletes its items, so item must not be used after this call.
    Form_Activate();
}

} // namespace lab
