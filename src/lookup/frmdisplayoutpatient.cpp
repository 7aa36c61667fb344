/*
 * Lists patients or entries for searching and hands the chosen one to another open window. m_mode
 * selects the stored procedure in Data_Displayer and, in Form_Unload, which window receives the
 * data and which fields. Pick sets modMain().PatientPicked and closes; closeEvent then runs
 * Form_Unload, which writes into the target's boxes by object name. modMain().OutPatientListFlag
 * gates the signal handlers: it is switched off while the code itself changes the grid or the
 * search box, so that the two don't set each other off.
 */
#include "lookup/frmdisplayoutpatient.h"
#include "platform/ui/fit.h"

#include "lookup/lookupwindows.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"
#include "platform/core/text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// Writes a text into a named box or label of a window, when it has one.
void put(QWidget* window, const QString& name, const QString& text)
{
    // A target window that isn't open is skipped silently, so callers pass the result of
    // findTopLevel unchecked. A line edit of that name is preferred to a label.
    if (!window)
        return;
    if (auto* e = window->findChild<QLineEdit*>(name))
        e->setText(text);
    else if (auto* l = window->findChild<QLabel*>(name))
        l->setText(text);
}

void enable(QWidget* window, const QString& name, bool on)
{
    if (window)
        if (auto* w = window->findChild<QWidget*>(name))
            w->setEnabled(on);
}

QString dateTimeText(const db::Row& r, const char* field)
{
    const QDateTime d = r.dateTime(QLatin1String(field));
    return text::dateTimeText(d);
}

// Without a valid birth date the age stays empty instead of being computed from a null date.
QString ageText(const db::Row& r)
{
    const QDateTime b = r.dateTime(L("BirthDate"));
    return b.isValid() ? ComputeAge(b.date()) : QString();
}

} // namespace

frmDisplayOutPatient::frmDisplayOutPatient(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmDisplayOutPatient"));
    setWindowTitle(L("Displayer Window"));
    auto* layout = new QVBoxLayout(this);
    lblTitle = new QLabel(L("Products "), this);
    lblTitle->setObjectName(L("lblTitle"));
    QFont f = lblTitle->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    lblTitle->setFont(f);
    lblSTitle = new QLabel(L("Products"), this);
    lblSTitle->setObjectName(L("lblSTitle"));
    lblSTitle->hide();  // the title's shadow
    layout->addWidget(lblTitle);
    auto* top = new QHBoxLayout;
    txtSearchStr = new QLineEdit(this);
    txtSearchStr->setObjectName(L("txtSearchStr"));
    chkAutoSearch = new QCheckBox(L("AutoSearch"), this);
    chkAutoSearch->setObjectName(L("chkAutoSearch"));
    chkAutoSearch->setChecked(true);
    top->addWidget(txtSearchStr, 1);
    top->addWidget(chkAutoSearch);
    layout->addLayout(top);
    auto* frame = new QGroupBox(L("Patients Table"), this);
    frame->setObjectName(L("fraDispWinFrame"));
    auto* fl = new QVBoxLayout(frame);
    grdDispWindow = new QTableWidget(0, 0, frame);
    grdDispWindow->setObjectName(L("grdDispWindow"));
    grdDispWindow->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDispWindow->verticalHeader()->hide();
    fl->addWidget(grdDispWindow);
    layout->addWidget(frame, 1);
    auto* bottom = new QHBoxLayout;
    lblHelpTip = new QLabel(L("Help Tip"), this);
    lblHelpTip->setObjectName(L("lblHelpTip"));
    lblTotalCap = new QLabel(L("Total Patients Listed:"), this);
    lblTotalCap->setObjectName(L("lblTotalCap"));
    lblTotal = new QLabel(L("0"), this);
    lblTotal->setObjectName(L("lblTotal"));
    cmdSearch = new QPushButton(L("&Cancel"), this);
    cmdSearch->setObjectName(L("cmdSearch"));
    cmdSearch->setAutoDefault(false);
    bottom->addWidget(lblHelpTip);
    bottom->addStretch();
    bottom->addWidget(lblTotalCap);
    bottom->addWidget(lblTotal);
    bottom->addWidget(cmdSearch);
    layout->addLayout(bottom);
    resize(ui::twips(10000), ui::twips(6000));

    txtSearchStr->installEventFilter(this);
    grdDispWindow->installEventFilter(this);
    // Typing is turned to upper case. setText moves the cursor to the end, so its position is
    // restored, which matters when a letter is inserted in the middle.
    connect(txtSearchStr, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = txtSearchStr->cursorPosition();
            txtSearchStr->setText(t.toUpper());
            txtSearchStr->setCursorPosition(pos);
        }
    });
    // With AutoSearch ticked, each change of the text queries the database again; the flag keeps
    // out changes made by WriteToBox.
    connect(txtSearchStr, &QLineEdit::textChanged, this, [this] {
        if (modMain().OutPatientListFlag && chkAutoSearch->isChecked())
            Data_Displayer();
    });
    // Moving to another row copies it into the search box. The flag blocks this while
    // Data_Displayer rebuilds the grid.
    connect(grdDispWindow, &QTableWidget::currentCellChanged, this, [this] {
        if (modMain().OutPatientListFlag)
            WriteToBox();
    });
    connect(grdDispWindow, &QTableWidget::cellDoubleClicked, this, [this] { Pick(); });
    connect(chkAutoSearch, &QCheckBox::toggled, this, [this] {
        txtSearchStr->setFocus();
        txtSearchStr->setCursorPosition(txtSearchStr->text().size());
    });
    // Closes without setting PatientPicked, so Form_Unload hands nothing over.
    connect(cmdSearch, &QPushButton::clicked, this, [this] { close(); });

    // Form_Load
    modMain().OutPatientListFlag = true;
    // The flag is shared by the whole program, so a pick left from an earlier use has to be wiped,
    // or closing this window would count as a choice.
    modMain().PatientPicked = false;
    txtSearchStr->setCursorPosition(txtSearchStr->text().size());
}

QString frmDisplayOutPatient::cell(int row, int col) const
{
    const QTableWidgetItem* it = grdDispWindow->item(row, col);
    return it ? it->text() : QString();
}

// Mode 0 lists entries without regard to the search text; modes 1 and 4 share one search and mode
// 3 has its own. After a database error rs stays empty, so the grid is emptied and the total shows
// 0.
void frmDisplayOutPatient::Data_Displayer()
{
    const QString text = txtSearchStr->text().trimmed();
    db::Recordset rs;
    try {
        db::Connection& c = *modMain().Connection;
        if (m_mode == 0)
            rs = c.call(L("laboratory..LAB_Get_CommunicationEntries"), {});
        else if (m_mode == 1 || m_mode == 4)
            rs = c.call(L("laboratory..sp_Search_SubRegisteredOPD"), {text});
        else if (m_mode == 3)
            rs = c.call(L("laboratory..sp_Search_CashPatient"), {text});
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
    // A mode without a list shows an empty grid.
    const bool keep = modMain().OutPatientListFlag;
    // Emptying the grid moves the current cell, which would otherwise run WriteToBox in the middle
    // of the rebuild. The former value is put back afterwards rather than simply switched on.
    modMain().OutPatientListFlag = false;
    grdDispWindow->setRowCount(0);
    // Without columns in the result the old headings stay and only the rows disappear.
    if (rs.columnCount() > 0) {
        grdDispWindow->setColumnCount(rs.columnCount());
        grdDispWindow->setHorizontalHeaderLabels(ui::plainHeadings(rs.columns()));
    }
    lookup::fillGrid(grdDispWindow, rs, 0);
    modMain().OutPatientListFlag = keep;
    QList<int> widths;
    if (m_mode == 1)
        widths = {3500, 1200, 1200, 2000, 2000};
    else if (m_mode == 0)
        widths = {3500, 1000, 2000, 1000, 1200, 1500};
    // Bounded by both lists: mode 0 has six widths, so a result of four columns uses the first
    // four. Modes 3 and 4 have none and rely on fitColumns alone.
    for (int i = 0; i < widths.size() && i < grdDispWindow->columnCount(); ++i)
        grdDispWindow->setColumnWidth(i, ui::twips(widths[i]));
    ui::fitColumns(grdDispWindow);
    lblTotal->setText(QString::number(grdDispWindow->rowCount()));
}

// Puts column 0 of the current row into the search box. With the flag on, that change would start
// a new search and replace the very list the user is moving through. The flag is on again at the
// end, whatever it was before.
void frmDisplayOutPatient::WriteToBox()
{
    modMain().OutPatientListFlag = false;
    grdDispWindow->setUpdatesEnabled(false);
    const int row = grdDispWindow->currentRow();
    if (row >= 0)
        txtSearchStr->setText(cell(row, 0));
    Highlight_SelectedRow();
    grdDispWindow->setUpdatesEnabled(true);
    modMain().OutPatientListFlag = true;
}

void frmDisplayOutPatient::Highlight_SelectedRow()
{
    const int row = grdDispWindow->currentRow();
    // Without columns the range would end at column -1, so there is nothing to select.
    if (row < 0 || grdDispWindow->columnCount() == 0)
        return;
    grdDispWindow->clearSelection();
    grdDispWindow->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, grdDispWindow->columnCount() - 1), true);
}

bool frmDisplayOutPatient::HighLight_DisplayRow(int row, bool highlight)
{
    // Rows are counted from 1 here, while the table counts from 0: row 1 is index 0, and row 0
    // gives -1 and is refused.
    const int r = row - 1;
    if (r < 0 || r >= grdDispWindow->rowCount())
        return false;
    for (int col = 0; col < grdDispWindow->columnCount(); ++col) {
        QTableWidgetItem* it = grdDispWindow->item(r, col);
        // The background belongs to the item, so an empty cell needs one before it can be
        // coloured.
        if (!it) {
            it = new QTableWidgetItem;
            grdDispWindow->setItem(r, col, it);
        }
        it->setBackground(highlight ? QColor(0, 255, 255) : QColor(Qt::white));
    }
    return false;
}

// Enter in the search box. With AutoSearch the list already matches the text, so Enter picks the
// current row, or the first if none is current. Without it, Enter runs the search, and the pick is
// made from the grid.
void frmDisplayOutPatient::HitSelect()
{
    if (chkAutoSearch->isChecked()) {
        if (grdDispWindow->rowCount() > 0) {
            if (grdDispWindow->currentRow() < 0)
                grdDispWindow->setCurrentCell(0, 0);
            Pick();
        }
    } else {
        Data_Displayer();
    }
}

void frmDisplayOutPatient::Pick()
{
    if (grdDispWindow->rowCount() == 0)
        return;
    if (grdDispWindow->currentRow() < 0)
        grdDispWindow->setCurrentCell(0, 0);
    // Has to be set before close(), because closing runs Form_Unload, which reads it.
    modMain().PatientPicked = true;
    close();
}

// Passes the picked row on. It acts once per window, and only after a pick; m_unloaded stops a
// second close event from writing again. If the detail query returns nothing, the target windows
// are left as they are and this window still closes.
void frmDisplayOutPatient::Form_Unload()
{
    if (m_unloaded || !modMain().PatientPicked)
        return;
    m_unloaded = true;
    const int row = grdDispWindow->currentRow() < 0 ? 0 : grdDispWindow->currentRow();
    // Column 1 holds the key for the detail queries in modes 1, 3 and 4; in mode 0 the same column
    // holds the exam code.
    const QString key = cell(row, 1);
    db::Connection& c = *modMain().Connection;
    try {
        if (m_mode == 4 || (m_mode == 1 && modMain().DisplayerPrintMode)) {
            const db::Recordset rs = c.call(L("laboratory..sp_Search_FullRegisteredOPD"), {key});
            if (rs.isEmpty())
                return;
            const db::Row r = rs.first();
            // The same record goes to one of two windows: frmProcPosted also gets the two dates,
            // frmRePrinting only the two numbers.
            if (!m_printMode) {
                QWidget* ledger = ui::findTopLevel("frmProcPosted");
                put(ledger, L("txtRequestEntry"), r.text(L("IdNum")));
                put(ledger, L("lblRequestEntry_0"), r.text(L("HospNum")));
                put(ledger, L("lblRequestEntry_2"), dateTimeText(r, "DcrDate"));
                put(ledger, L("lblRequestEntry_3"), dateTimeText(r, "AdmDate"));
            } else {
                QWidget* reprint = ui::findTopLevel("frmRePrinting");
                put(reprint, L("txtRequestEntry_0"), r.text(L("IdNum")));
                put(reprint, L("lblRequestEntry_0"), r.text(L("HospNum")));
            }
            return;
        }
        QWidget* entry = ui::findTopLevel("frmOutpatientRequestEntry");
        if (m_mode == 1 || m_mode == 3) {
            const bool cash = m_mode == 3;
            const db::Recordset rs = c.call(cash ? L("laboratory..sp_Search_FullCashPatient") : L("laboratory..sp_Search_FullRegisteredOPD"),
                                            {key});
            if (rs.isEmpty())
                return;
            const db::Row r = rs.first();
            put(entry, L("txtRequestEntry_0"), r.text(L("HospNum")));
            put(entry, L("lblRequestEntry_0"), r.text(L("AccountNum")));
            put(entry, L("lblRequestEntry_1"), r.text(L("Sex")));
            put(entry, L("lblRequestEntry_2"), ageText(r));
            // The cash query's name is joined from two fields as "Last, First", while the
            // registered patient's comes ready in FullName. The next line differs in the same way:
            // HospNum for cash, IdNum otherwise.
            put(entry, L("lblRequestEntry_3"), cash ? r.text(L("LastName")) + L(", ") + r.text(L("FirstName")) : r.text(L("FullName")));
            put(entry, L("lblRequestEntry_4"), cash ? r.text(L("HospNum")) : r.text(L("IdNum")));
            // The patient box is locked once filled, and the next box is opened for input.
            enable(entry, L("txtRequestEntry_0"), false);
            enable(entry, L("txtRequestEntry_1"), true);
            return;
        }
        if (m_mode == 0) {
            put(entry, L("txtRequestEntry_0"), cell(row, 0));
            if (entry)
                if (auto* box = entry->findChild<QLineEdit*>(L("txtRequestEntry_0"))) {
                    box->setCursorPosition(0);
                    box->selectAll();
                }
            QString examName;
            QString number = L("0");
            // Without a code search, or when the exam isn't found, the name stays empty and the
            // number stays "0", whatever column 5 holds.
            if (auto search = modMain().CodeSearch) {
                search->SearchMode = false;
                if (search->SearchListing(cell(row, 1), suite::ICodeSearch::kLabExams) && !search->LABExamRecord.isEmpty()) {
                    examName = search->LABExamRecord.first().text(L("LabExam"));
                    bool ok = false;
                    const double n = cell(row, 5).toDouble(&ok);
                    // Going through a double normalises the text: "2.50" becomes "2.5", and text
                    // that isn't a number becomes "0".
                    number = ok ? QString::number(n) : L("0");
                }
                search->SearchMode = true;
            }
            if (entry)
                if (auto* grid = entry->findChild<QTableWidget*>(L("grdInput"))) {
                    // The target grid is only enlarged, so existing rows and columns survive; one
                    // row and five columns are needed for the cells written below.
                    if (grid->rowCount() < 1)
                        grid->setRowCount(1);
                    if (grid->columnCount() < 5)
                        grid->setColumnCount(5);
                    const QStringList values{cell(row, 1), examName, cell(row, 7), number};
                    // The values go to columns 1 to 4 of the first row, hence the index col - 1;
                    // column 0 is left alone. setItem replaces and deletes an item already there.
                    for (int col = 1; col <= 4; ++col)
                        grid->setItem(0, col, new QTableWidgetItem(values.at(col - 1)));
                }
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
}

void frmDisplayOutPatient::closeEvent(QCloseEvent* e)
{
    // Runs while the grid still holds the picked row. The dialog result is Rejected even after a
    // pick, so a caller has to look at PatientPicked to tell the two apart.
    Form_Unload();
    e->accept();
    QDialog::reject();
}

// Escape goes through close(), and so through closeEvent, whichever child had the focus and passed
// the key up.
void frmDisplayOutPatient::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool frmDisplayOutPatient::eventFilter(QObject* o, QEvent* e)
{
    // On entering the grid, the first row's background is set back to white and the current row is
    // copied to the search box.
    if (o == grdDispWindow && e->type() == QEvent::FocusIn && grdDispWindow->rowCount() > 0) {
        HighLight_DisplayRow(1, false);
        WriteToBox();
    }
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (k->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (o == txtSearchStr) {
        if (enter) {
            HitSelect();
            return true;
        }
        if (k->key() == Qt::Key_Down && grdDispWindow->rowCount() > 0) {
            // Down from the search box lands on the second row when there are at least two,
            // otherwise on the only one: with five rows index 1, with one row index 0.
            grdDispWindow->setCurrentCell(grdDispWindow->rowCount() >= 2 ? 1 : 0, 0);
            grdDispWindow->setFocus();
            return true;
        }
        // Covers the keys that would empty the box: removing a lone character, or Delete with
        // everything selected. The key is still passed on below, so the text itself is changed
        // afterwards.
        const QString text = txtSearchStr->text();
        // The search runs before the key removes the last character.
        if ((k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) && text.size() == 1)
            Data_Displayer();
        else if (k->key() == Qt::Key_Delete && !text.isEmpty() && txtSearchStr->selectedText() == text)
            Data_Displayer();
    }
    if (o == grdDispWindow) {
        if (enter) {
            Pick();
            return true;
        }
        // Goes back to the search box with its text selected, so the next typed character replaces
        // the name copied from the row.
        if (k->key() == Qt::Key_Backspace) {
            txtSearchStr->setFocus();
            txtSearchStr->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
