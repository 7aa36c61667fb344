/*
 * Runs a catalogue search, lists the rows as code and description, and writes the chosen row into
 * the struct that Target points to. The first show triggers Form_Load, which blanks that struct
 * and searches with the codes the opener set; Enter in the text box searches again. The button, a
 * double click and a key in the list all end in Pick, which reads the current row. The mode, the
 * codes and Target must therefore be set before the window is shown.
 */
#include "catalogue/frmsearchexam.h"
#include "suite/examsearch.h"
#include "catalogue/formhelpers.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lab {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

frmSearchExam::frmSearchExam(QWidget* parent) : QDialog(parent)
{
    setObjectName(L("frmSearchExam"));
    setWindowTitle(L("Search Laboratory Exams"));
    auto* top = new QVBoxLayout(this);
    top->addWidget(catalogue::makeHeader(this, L("Laboratory Exams")));
    auto* fraSearch = new QGroupBox(L("Searc&h Exam"), this);
    auto* fs = new QHBoxLayout(fraSearch);
    txtSearchCriteria = new QLineEdit(fraSearch);
    txtSearchCriteria->setObjectName(L("txtSearchCriteria"));
    catalogue::guardTyping(txtSearchCriteria, true);
    fs->addWidget(txtSearchCriteria);
    top->addWidget(fraSearch);
    auto* fraList = new QGroupBox(L("&List of Exams"), this);
    auto* fl = new QVBoxLayout(fraList);
    lvwExams = new QTreeWidget(fraList);
    lvwExams->setObjectName(L("lvwExams"));
    lvwExams->setRootIsDecorated(false);
    lvwExams->setHeaderLabels({L("Code"), L("Description")});
    lvwExams->setColumnWidth(0, ui::twips(1100));
    lvwExams->setColumnWidth(1, ui::twips(7000));
    lvwExams->setEnabled(false);
    fl->addWidget(lvwExams);
    top->addWidget(fraList, 1);
    auto* buttons = new QHBoxLayout;
    cmdSelect = new QPushButton(L("&Select"), this);
    cmdSelect->setObjectName(L("cmdSelect"));
    cmdCancel = new QPushButton(L("&Cancel"), this);
    cmdCancel->setObjectName(L("cmdCancel"));
    // Inside a dialog, Enter in a line edit also presses an auto-default button. With that left
    // on, Enter in the search box could pick or cancel instead of only searching.
    cmdSelect->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdCancel);
    top->addLayout(buttons);
    resize(ui::twips(8800), ui::twips(6000));

    connect(cmdSelect, &QPushButton::clicked, this, &frmSearchExam::Pick);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSearchExam::cmdCancel_Click);
    connect(lvwExams, &QTreeWidget::itemDoubleClicked, this, &frmSearchExam::Pick);
    catalogue::onEnter(txtSearchCriteria, [this] { Search(); });
    // The dialog filters both widgets so that eventFilter sees their keys before they do.
    txtSearchCriteria->installEventFilter(this);
    lvwExams->installEventFilter(this);
}

bool frmSearchExam::specimenMode() const
{
    return mode == QLatin1String("1") || mode == QLatin1String("2") || mode == QLatin1String("3") || mode == QLatin1String("4");
}

void frmSearchExam::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Form_Load();
}

void frmSearchExam::Form_Load()
{
    // A show event comes again whenever the window is hidden and reshown. Without this guard a
    // later one would wipe the target's results and repeat the search.
    if (m_started)
        return;
    m_started = true;
    // A picker closed without a pick hands back nothing of an earlier one.
    if (Target)
        *Target = PickedExamReceiver{true, {}, {}, {}, {}};
    lvwExams->setEnabled(false);
    Search();
}

void frmSearchExam::Search()
{
    // The typed text narrows the search: the exam in the exam mode, the
    // specimen in the specimen modes.
    const QString typed = txtSearchCriteria->text().trimmed();
    // Typed text replaces ExamCode in the exam mode and SpecimenID in the specimen modes, where
    // the exam stays fixed. With mode "4", ExamCode "A1" and "BLD" typed, the call gets "A1",
    // "BLD", "2"; with an empty mode and "CBC" typed, it gets "CBC", "", "0".
    const QString first = !specimenMode() && !typed.isEmpty() ? typed : ExamCode;
    QString second = specimenMode() ? SpecimenID : QString();
    if (specimenMode() && !typed.isEmpty())
        second = typed;
    const QString kind = mode == QLatin1String("4") ? L("2") : specimenMode() ? L("1") : L("0");
    // Declared outside the try so that a database error, once shown, leaves it empty and takes the
    // same path as a search without rows.
    db::Recordset rs;
    try {
        rs = suite::exactCodeFirst(modMain().Connection->call(L("Laboratory..Lab_SearchLabExamNew"), {first, second, kind}), 0, typed);
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Critical, this);
    }
    if (rs.isEmpty()) {
        cmdSelect->setEnabled(false);
        return;
    }
    lvwExams->setEnabled(true);
    lvwExams->clear();
    for (const db::Row& r : rs)
        new QTreeWidgetItem(lvwExams, {r.text(L("Code")), r.text(L("Exam"))});
    // Making the first row current and moving the focus to the list lets the next key press pick
    // it straight away.
    lvwExams->setCurrentItem(lvwExams->topLevelItem(0));
    cmdSelect->setEnabled(true);
    lvwExams->setFocus();
}

void frmSearchExam::Pick()
{
    // Without a current row the dialog stays open and the target is untouched.
    QTreeWidgetItem* item = lvwExams->currentItem();
    if (!item)
        return;
    if (Target) {
        // Only the pair that fits the mode is filled; the other pair keeps the empty texts from
        // Form_Load.
        Target->Cancelled = false;
        if (specimenMode()) {
            Target->GetSpecimen = item->text(1);
            Target->GetSpecimenID = item->text(0);
        } else {
            Target->GetExam = item->text(1);
            Target->GetExamCode = item->text(0);
        }
    }
    accept();
}

void frmSearchExam::cmdCancel_Click()
{
    if (Target)
        Target->Cancelled = true;
    reject();
}

bool frmSearchExam::eventFilter(QObject* watched, QEvent* e)
{
    // Arrow keys carry no text, so they still move the highlight in the list. Escape is excluded
    // by name because it can carry a control character, and it must reach the dialog to close it.
    // Returning true stops the key from going further.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (watched == txtSearchCriteria && k->key() == Qt::Key_Down && lvwExams->isEnabled()) {
            lvwExams->setFocus();
            return true;
        }
        // Any typed key in the list picks the highlighted entry.
        if (watched == lvwExams && !k->text().isEmpty() && k->key() != Qt::Key_Escape) {
            Pick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace lab
