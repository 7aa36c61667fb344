/*
 * Maintains coded interpretation texts of exams on two tabs, a list and an entry page. Whatever
 * starts a listing first sets ListMode, from txtExamCode or directly, and ListInterpretations uses
 * it up; LoadInterpretation moves the chosen row to the entry page. txtExamCode is shared by both
 * tabs: it narrows the list and is also the exam that save and delete work on. EntryMode tells a
 * save whether the text is new, and Criterion follows the name in cmbMicro. eventFilter adds the
 * keyboard side: moving between search box and list, Enter to search or open, and the typing
 * picture.
 */
#include "formats/frminterpretbuild.h"
#include "formats/editorwindow.h"
#include "formats/interpretations.h"
#include "platform/ui/boxlimit.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/codesearch.h"
#include "session/modmain.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

using namespace formats;

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

// Pictures run from 1 to 12, one for each 30 degrees of the dial; 0 is the empty dial shown at the
// start.
constexpr int kPictures = 12;

// Picture n of the typing indicator: a dial filled to n twelfths.
QPixmap typingPicture(int n)
{
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::darkGray);
    painter.drawEllipse(2, 2, 20, 20);
    painter.setBrush(QColor(0, 102, 204));
    // Qt counts pie angles in sixteenths of a degree, counterclockwise from three o'clock. So 90 *
    // 16 starts at the top and the minus sign turns clockwise: picture 3 spans -3 * 30 * 16 =
    // -1440, a quarter of the dial, and picture 12 spans -5760, all of it.
    painter.drawPie(2, 2, 20, 20, 90 * 16, -n * 30 * 16);
    return p;
}
} // namespace

frmInterpretBuild::frmInterpretBuild(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmInterpretBuild"));
    setWindowTitle(L("Interpretation"));
    auto* layout = new QVBoxLayout(this);
    lblHeader = headingLabel(this, L("Interpretation Maintenance     "));
    layout->addWidget(lblHeader);

    auto* middle = new QHBoxLayout;
    tabs = named(new QTabWidget(this), "tabs");
    middle->addWidget(tabs, 1);

    // Listing tab.
    auto* listing = new QWidget(tabs);
    auto* lv = new QGridLayout(listing);
    // Index 0 belongs to the Listing tab and 1 to Add / Edit. Both pairs are made with the dialog
    // as parent; adding them to a tab's layout below hands them over to that tab.
    for (int i = 0; i < 2; ++i) {
        txtExamName[i] = new QLineEdit(this);
        txtExamName[i]->setObjectName(QStringLiteral("txtExamName_%1").arg(i));
        cmdSearchExam[i] = new QPushButton(L("..."), this);
        cmdSearchExam[i]->setObjectName(QStringLiteral("cmdSearchExam_%1").arg(i));
        // Buttons in a QDialog are auto-default, so Enter in a box could click one. Enter in the
        // exam boxes is handled by eventFilter instead.
        cmdSearchExam[i]->setAutoDefault(false);
        cmdSearchExam[i]->setMaximumWidth(ui::twips(450));
        connect(cmdSearchExam[i], &QPushButton::clicked, this, [this, i] { cmdSearchExam_Click(i); });
        txtExamName[i]->installEventFilter(this);
    }
    txtSearch = named(new QLineEdit(listing), "txtSearch");
    txtSearch->installEventFilter(this);
    txtExamCode = named(new QLineEdit(listing), "txtExamCode");
    txtExamCode->setReadOnly(true);
    txtExamCode->setMaximumWidth(ui::twips(1200));
    grdTable = listGrid(listing, "grdTable", 6);
    grdTable->setHorizontalHeaderLabels({L("Code"), L("Description"), L("Interpretation"), L("Exam"), L("Exam Code"), L("Criterion")});
    grdTable->setWordWrap(false);
    grdTable->installEventFilter(this);
    lv->addWidget(new QLabel(L("Exam Name"), listing), 0, 0);
    lv->addWidget(txtExamName[0], 0, 1);
    lv->addWidget(cmdSearchExam[0], 0, 2);
    lv->addWidget(txtExamCode, 0, 3);
    lv->addWidget(new QLabel(L("Search"), listing), 1, 0);
    lv->addWidget(txtSearch, 1, 1, 1, 3);
    lv->addWidget(grdTable, 2, 0, 1, 4);
    lv->setColumnStretch(1, 1);
    tabs->addTab(listing, L("Listing     "));

    // Add / Edit tab.
    auto* entry = new QWidget(tabs);
    auto* ev = new QGridLayout(entry);
    txtCode = named(new QLineEdit(entry), "txtCode");
    txtCode->setMaxLength(4);
    txtCode->setMaximumWidth(ui::twips(1000));
    txtCode->installEventFilter(this);
    ui::selectAllOnFocus(txtCode);
    txtDescription = named(new QLineEdit(entry), "txtDescription");
    cmbMicro = named(new QComboBox(entry), "cmbMicro");
    cmbMicro->setEditable(true);
    cmbMicro->setMinimumWidth(ui::twips(2400));
    // The filter sits on the combo box and on its inner line edit, so a loss of focus is noticed
    // whichever of the two gets the event.
    cmbMicro->installEventFilter(this);
    cmbMicro->lineEdit()->installEventFilter(this);
    auto* frame = named(new QGroupBox(L("Interpretation"), entry), "fraInterpretation");
    auto* fv = new QVBoxLayout(frame);
    txtInterpretation = named(new QPlainTextEdit(frame), "txtInterpretation");
    txtInterpretation->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtInterpretation->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInterpretation->installEventFilter(this);
    ui::holdToColumn(txtInterpretation, L("LABORATORY..tbLab_BuildInterpretations"), L("Interpretation"));
    fv->addWidget(txtInterpretation);
    img = named(new QLabel(entry), "img");
    img->setPixmap(typingPicture(0));
    ev->addWidget(new QLabel(L(" Code:"), entry), 0, 0);
    ev->addWidget(txtCode, 0, 1);
    ev->addWidget(img, 0, 3, Qt::AlignRight);
    ev->addWidget(new QLabel(L("Description:"), entry), 1, 0);
    ev->addWidget(txtDescription, 1, 1, 1, 3);
    ev->addWidget(new QLabel(L("Exam Name:"), entry), 2, 0);
    ev->addWidget(txtExamName[1], 2, 1, 1, 2);
    ev->addWidget(cmdSearchExam[1], 2, 3, Qt::AlignLeft);
    ev->addWidget(cmbMicro, 3, 1);
    ev->addWidget(frame, 4, 0, 1, 4);
    ev->setColumnStretch(2, 1);
    ev->setRowStretch(4, 1);
    auto* entryButtons = new QHBoxLayout;
    cmdDelete = commandButton(entry, "cmdDelete", "&Delete File");
    cmdPrint = commandButton(entry, "cmdPrint", "&Print");
    cmdSave = commandButton(entry, "cmdSave", "&Save");
    cmdCancel = commandButton(entry, "cmdCancel", "Cance&l");
    entryButtons->addStretch(1);
    for (QPushButton* b : {cmdDelete, cmdPrint, cmdSave, cmdCancel})
        entryButtons->addWidget(b);
    ev->addLayout(entryButtons, 5, 0, 1, 4);
    tabs->addTab(entry, L("Add / Edit     "));

    // The options.
    auto* options = named(new QGroupBox(L("Options"), this), "fraOptions");
    auto* ov = new QVBoxLayout(options);
    cmdNew = commandButton(options, "cmdNew", "&New");
    cmdEdit = commandButton(options, "cmdEdit", "&Edit");
    cmdRefresh = commandButton(options, "cmdRefresh", "&Refresh");
    cmdClose = commandButton(options, "cmdClose", "&Close");
    for (QPushButton* b : {cmdNew, cmdEdit, cmdRefresh, cmdClose})
        ov->addWidget(b);
    ov->addStretch(1);
    middle->addWidget(options);
    layout->addLayout(middle, 1);

    connect(cmdNew, &QPushButton::clicked, this, &frmInterpretBuild::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmInterpretBuild::cmdEdit_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmInterpretBuild::cmdRefresh_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdSave, &QPushButton::clicked, this, &frmInterpretBuild::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmInterpretBuild::cmdDelete_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInterpretBuild::cmdCancel_Click);
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this](int, int) { cmdEdit_Click(); });
    // tabBarClicked comes from a click on the tab bar; setCurrentIndex does not raise it, so code
    // that changes the tab has to start its own listing.
    connect(tabs, &QTabWidget::tabBarClicked, this, [this](int) {
        setListModeByExam();
        ListInterpretations();
    });
    connect(txtSearch, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // The search text is kept in capitals. setText moves the cursor to the end, hence the
        // restored position, and it does not raise textEdited, so this handler does not call
        // itself.
        const QString upper = typed.toUpper();
        if (upper != typed) {
            const int at = txtSearch->cursorPosition();
            txtSearch->setText(upper);
            txtSearch->setCursorPosition(at);
        }
        SearchTyped = true;
        // Read again with the new text.
        setListModeByExam();
        ListInterpretations();
        SearchTyped = false;
    });
    // Fires for typing, choosing and setEditText alike, so Criterion follows a change of the text
    // even when code makes it.
    connect(cmbMicro, &QComboBox::editTextChanged, this, [this](const QString& t) { Criterion = formats::criterionOfName(t); });
    // Save follows the text: emptying the interpretation disables the button.
    connect(txtInterpretation, &QPlainTextEdit::textChanged, this,
            [this] { cmdSave->setEnabled(!txtInterpretation->toPlainText().isEmpty()); });

    // Code, description, then the text itself at the width it needs.
    const int widths[] = {800, 2500, 5500, 2500, 1200, 1200};
    for (int c = 0; c < grdTable->columnCount(); ++c)
        grdTable->setColumnWidth(c, ui::twips(widths[c]));
    SearchTyped = false;
    tabs->setCurrentIndex(0);
    // The refresh reads the database and touches boxes on both tabs, so it can run only after all
    // of them have been made.
    cmdRefresh_Click();
    FillCriteria();
    resize(1000, 620);
    ui::tabInReadingOrder(this);
}

QString frmInterpretBuild::CriterionName(int code) { return formats::criterionName(code); }

// Clearing the list and adding its first item change the edit text, so the text shown before is
// put back at the end, and Criterion follows it through editTextChanged. The loop relies on the
// criterion codes running without a gap from CriterionSpecimen to CriterionRemarks.
void frmInterpretBuild::FillCriteria()
{
    const QString shown = cmbMicro->currentText();
    cmbMicro->clear();
    for (int code = CriterionSpecimen; code <= CriterionRemarks; ++code)
        cmbMicro->addItem(CriterionName(code));
    cmbMicro->setEditText(shown);
}

// Mode "1" lists without regard to the exam, mode "2" only the exam in txtExamCode.
void frmInterpretBuild::setListModeByExam() { ListMode = txtExamCode->text().isEmpty() ? L("1") : L("2"); }

void frmInterpretBuild::ListInterpretations()
{
    grdTable->setUpdatesEnabled(false);
    // ListMode is good for one listing. It is taken and cleared here, so a call that does not set
    // it first reads nothing and leaves the rows as they are.
    const QString mode = ListMode;
    ListMode.clear();
    if (mode == L("1") || mode == L("2")) {
        try {
            // The search text applies in both modes. With 45 in txtExamCode, mode "2" passes 45,
            // while mode "1" passes an empty exam code although the box is filled. The table is
            // resized only after the read, so a failed read keeps the old rows.
            const db::Recordset rs = viewInterpretations(*modMain().Connection, txtSearch->text(),
                                                         mode == L("2") ? txtExamCode->text() : QString());
            grdTable->setRowCount(rs.rowCount());
            for (int r = 0; r < rs.rowCount(); ++r) {
                for (int c = 0; c < grdTable->columnCount() && c < rs.columnCount(); ++c)
                    grdTable->setItem(r, c, new QTableWidgetItem(rs.row(r).text(c)));
            }
        } catch (const db::DbError& e) {
            showEditorError(e, this);
        }
    }
    // Reached after a DbError too, since it is caught above; otherwise the table would stay
    // frozen.
    grdTable->setUpdatesEnabled(true);
}

void frmInterpretBuild::LoadInterpretation(const QString& code)
{
    // Either a code or a search text is enough for a lookup; it stops here only when both are
    // empty.
    if (txtSearch->text().isEmpty() && code.isEmpty()) {
        ui::message(L("No interpretation detected. Please select an interpretation from the lists provided or specify more "
                      "information (i.e. Procedure Name) to filter search."),
                    QString(), ui::Icon::Information, this);
        return;
    }
    db::Recordset rs;
    try {
        rs = lookUpInterpretation(*modMain().Connection, txtSearch->text(), txtExamCode->text(), code);
    } catch (const db::DbError& e) {
        showEditorError(e, this);
        return;
    }
    // The list can be older than the table behind it, so a record that is gone leads to a fresh
    // listing.
    if (rs.isEmpty()) {
        ui::message(L("Sorry, the interpretation you selected cannot be found."), QString(), ui::Icon::Exclamation, this);
        setListModeByExam();
        ListInterpretations();
        return;
    }
    const db::Row row = rs.first();
    txtCode->setText(row.text(L("Code")));
    txtDescription->setText(row.text(L("Description")));
    txtInterpretation->setPlainText(withoutStoredBreaks(row.text(L("Interpretation"))));
    txtExamName[0]->setText(row.text(L("Exam")));
    txtExamName[1]->setText(row.text(L("Exam")));
    // Takes the exam of the record that was opened, so that save and delete address this exam
    // whatever was chosen before.
    txtExamCode->setText(row.text(L("ExamID")).trimmed());
    txtCode->setFocus();
    tabs->setCurrentIndex(1);
    // A record without a criterion hides the combo box and blanks its text. Otherwise the number
    // is shown by its name, and the editTextChanged handler turns that name back into Criterion.
    const QVariant criterion = row.value(L("Criteria1"));
    if (!criterion.isNull()) {
        cmbMicro->show();
        Criterion = criterion.toInt();
        cmbMicro->setEditText(CriterionName(Criterion));
    } else {
        cmbMicro->hide();
        cmbMicro->setEditText(QString());
    }
}

// examName decides about one box only: when empty, txtExamName[1] is cleared too, otherwise that
// box keeps its text. The value itself is not written anywhere. txtExamCode is left to the
// callers, since cmdNew_Click still needs it.
void frmInterpretBuild::ClearEntry(const QString& examName)
{
    txtCode->clear();
    txtDescription->clear();
    txtInterpretation->clear();
    txtExamName[0]->clear();
    cmbMicro->setEditText(QString());
    if (examName.isEmpty())
        txtExamName[1]->clear();
    cmbMicro->hide();
}

void frmInterpretBuild::cmdNew_Click()
{
    // Copied before ClearEntry, which empties txtExamName[0]. A new text thus starts with the exam
    // chosen on the Listing tab, whose code is still in txtExamCode.
    txtExamName[1]->setText(txtExamName[0]->text());
    tabs->setCurrentIndex(1);
    ClearEntry(txtExamName[1]->text());
    EntryMode = L("NEW");
    // With NEW in the box the entry passes the empty check in cmdSave_Click and makes
    // cmdCancel_Click ask first, while cmdDelete_Click turns it down because it is not a number.
    txtCode->setText(L("NEW"));
    txtDescription->setFocus();
}

void frmInterpretBuild::cmdEdit_Click()
{
    EntryMode = L("EDIT");
    if (grdTable->rowCount() > 0) {
        // currentRow is -1 when no row is current, and row 0 is opened then. A row without a code
        // cell gives an empty code, which LoadInterpretation accepts only together with a search
        // text.
        const int row = qMax(0, grdTable->currentRow());
        QTableWidgetItem* item = grdTable->item(row, 0);
        LoadInterpretation(item ? item->text() : QString());
    }
}

void frmInterpretBuild::cmdRefresh_Click()
{
    // Set directly rather than through setListModeByExam, so the list covers all exams even when
    // txtExamCode is filled. The search text still filters it.
    ListMode = L("1");
    ClearEntry(txtExamName[0]->text());
    ListInterpretations();
}

void frmInterpretBuild::cmdSave_Click()
{
    if (txtCode->text().isEmpty()) {
        ui::message(L("Please select an interpretation first."), QString(), ui::Icon::Information, this);
        return;
    }
    if (txtDescription->text().isEmpty()) {
        ui::message(L("Please provide a description for the interpretation."), QString(), ui::Icon::Information, this);
        txtDescription->setFocus();
        return;
    }
    // Opens the exam search at once for the Add / Edit box. Choosing an exam does not resume the
    // save; Save has to be pressed again.
    if (txtExamName[1]->text().isEmpty()) {
        ui::message(L("Please select an exam to which the interpretation belongs to."), QString(), ui::Icon::Information, this);
        cmdSearchExam_Click(1);
        return;
    }
    try {
        saveCodedInterpretation(*modMain().Connection, EntryMode == L("NEW"), Criterion, txtExamCode->text(), txtCode->text(),
                                txtDescription->text(), txtInterpretation->toPlainText());
    } catch (const db::DbError& e) {
        // Nothing was written (a text deleted meanwhile among the causes):
        // the entry stays for another try.
        showEditorError(e, this);
        return;
    }
    ui::message(L("The entry has been saved."), QString(), ui::Icon::Information, this);
    // Emptied before setListModeByExam, so the list comes back in mode "1" and not narrowed to the
    // exam just saved.
    txtExamCode->clear();
    ClearEntry(txtExamName[0]->text());
    tabs->setCurrentIndex(0);
    setListModeByExam();
    ListInterpretations();
}

void frmInterpretBuild::cmdDelete_Click()
{
    // Only the success flag is used. " 12 " passes after trimming; NEW, 12a and an empty box do
    // not.
    bool number = false;
    txtCode->text().trimmed().toLongLong(&number);
    if (!number) {
        ui::message(L("The code provided for the interpretation to be deleted is invalid."), QString(), ui::Icon::None, this);
        return;
    }
    if (!ui::ask(L("Are you sure to Delete the Coded Result? "), QString(), false, this))
        return;
    try {
        deleteCodedInterpretation(*modMain().Connection, txtExamCode->text(), txtCode->text());
    } catch (const db::DbError& e) {
        showEditorError(e, this);
        return;
    }
    ui::message(L("Record Successfully Deleted!"), QString(), ui::Icon::Information, this);
    tabs->setCurrentIndex(0);
    // txtExamCode is kept after a deletion, so the list returns narrowed to the same exam, now
    // without the deleted text.
    setListModeByExam();
    ListInterpretations();
    SearchTyped = false;
}

void frmInterpretBuild::cmdCancel_Click()
{
    // A code in the box counts as an open entry, whether or not anything was changed; with an
    // empty box the form goes back without asking.
    if (!txtCode->text().isEmpty() && !ui::ask(L("Current entry will not be saved! Do you want to continue?"), QString(), false, this))
        return;
    ClearEntry(txtExamName[0]->text());
    tabs->setCurrentIndex(0);
    txtExamCode->clear();
    cmdRefresh_Click();
}

void frmInterpretBuild::cmdSearchExam_Click(int index)
{
    const db::Recordset picked = ShowCodeSearch(1, txtExamName[index]->text(), L("C"));
    // When no exam was picked, the boxes, the exam code and the list all stay as they were.
    if (!modMain().CodeFound || picked.isEmpty())
        return;
    modMain().CodeSearchResult = picked;
    txtExamName[index]->setText(picked.first().text(L("LabExam")));
    // Only the name box of the calling tab changes, but the code goes to the one txtExamCode that
    // both tabs use.
    txtExamCode->setText(picked.first().text(L("LabExamID")).trimmed());
    // The criterion box is shown for exams whose trimmed SectionID is 10 and hidden for others.
    cmbMicro->setVisible(picked.first().text(L("SectionID")).trimmed() == L("10"));
    ListMode = L("2");
    ListInterpretations();
}

void frmInterpretBuild::stepPicture(int by)
{
    // Keeps the number between 1 and 12 in both directions. From 12 one step on gives (12 + 1 +
    // 11) % 12 + 1 = 1, and from 1 one step back gives (1 - 1 + 11) % 12 + 1 = 12. Adding
    // kPictures - 1 keeps the left side of % from going negative on a step back.
    m_picture = (m_picture + by + kPictures - 1) % kPictures + 1;
    img->setPixmap(typingPicture(m_picture));
}

bool frmInterpretBuild::eventFilter(QObject* o, QEvent* e)
{
    // The event is only observed here and still goes on to the widget through the call below.
    if (e->type() == QEvent::FocusOut && (o == cmbMicro || o == cmbMicro->lineEdit()))
        Criterion = formats::criterionOfName(cmbMicro->currentText());
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    auto* key = static_cast<QKeyEvent*>(e);
    if (o == txtSearch) {
        // Down enters the list at the row now at the top of its visible part, so a scrolled list
        // does not jump; rowAt gives -1 when there is none, which becomes row 0. The key is used
        // up here.
        if (key->key() == Qt::Key_Down) {
            if (grdTable->rowCount() > 0)
                grdTable->setCurrentCell(qMax(0, grdTable->rowAt(0)), 0);
            grdTable->setFocus();
            return true;
        }
        // The list follows every key at once, from the text before the key.
        setListModeByExam();
        ListInterpretations();
    } else if (o == grdTable) {
        // Up leaves the list only from the first row, or when no row is current and currentRow is
        // -1. Anywhere else the table moves by itself.
        if (key->key() == Qt::Key_Up && grdTable->currentRow() <= 0) {
            txtSearch->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cmdEdit_Click();
            return true;
        }
    } else if (o == txtExamName[0] || o == txtExamName[1]) {
        QLineEdit* box = static_cast<QLineEdit*>(o);
        // The filter sees the key before the box does, so this is the text from before the key.
        // Once the box has been emptied, the next key also drops the code of the exam it named.
        if (box->text().isEmpty())
            txtExamCode->clear();
        // Returning true keeps Enter from the dialog, which could otherwise press its default
        // button.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cmdSearchExam_Click(o == txtExamName[0] ? 0 : 1);
            return true;
        }
    } else if (o == txtInterpretation) {
        // Backspace and the full stop turn the dial back, other keys that carry text turn it on,
        // and keys without text, such as Shift or the arrows, leave it. The key still reaches the
        // text box through the call at the end.
        if (key->key() == Qt::Key_Backspace || key->text() == L("."))
            stepPicture(-1);
        else if (!key->text().isEmpty())
            stepPicture(1);
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
