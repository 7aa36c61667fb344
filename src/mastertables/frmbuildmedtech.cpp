/*
 * Keeps the list of medical technologists: a grid to browse, boxes to add or edit one entry, and
 * buttons to save or deactivate. m_mode steers the dialog: cmdAdd_Click and cmdEdit_Click set
 * "ADD" or "EDIT", and saving or cancelling sets "CANCEL", so that grid clicks load rows again. A
 * clicked row is copied into the boxes by loadRow, and its code is kept in m_loadedCode for
 * deactivation. cmdCancel_Click is the common reset, also run by a search, by the start of an add
 * and after a deactivation. Database errors are caught in the method that made the call and shown
 * through PopMessage.
 */
#include "mastertables/frmbuildmedtech.h"
#include "mastertables/gridfill.h"
#include "mastertables/medtechcore.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "session/modmain.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

using namespace mastertables;

namespace {

// Fetches the session's connection anew for each call instead of keeping a copy. It is
// dereferenced unchecked, so it must be set before the dialog is built, because the constructor
// already queries through it.
db::Connection& conn()
{
    return *modMain().Connection;
}

// Puts the label in the given column and the box in the one after it, so column 2 fills columns 2
// and 3. The box becomes a child of the parent passed in, which for the entry boxes is the frame,
// so disabling the frame disables them too.
QLineEdit* addBox(QGridLayout* g, QWidget* parent, const char* name, const QString& label, int row, int col)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    g->addWidget(new QLabel(label, parent), row, col);
    g->addWidget(box, row, col + 1);
    return box;
}

} // namespace

frmBuildMedTech::frmBuildMedTech(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBuildMedTech"));
    setWindowTitle(QStringLiteral("Laboratory BuildFiles"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(QStringLiteral("MedTech Listing"), this);
    header->setObjectName(QStringLiteral("lblHeader"));
    QFont f = header->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    header->setFont(f);
    layout->addWidget(header);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Search"), this));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    searchRow->addWidget(txtSearch);
    layout->addLayout(searchRow);
    // The search runs on each change of the text, so each keystroke reloads the list through
    // SearchMedTechList.
    connect(txtSearch, &QLineEdit::textChanged, this, [this](const QString& t) { SearchMedTechList(t); });

    // Columns as the rest of the code reads them: 1 code, 2 last name, 3 first name, 4 middle
    // name, 5 license number, 6 initials, 7 section name. loadRow and SearchMedTechList use these
    // numbers directly, so a changed column order must be changed there as well.
    grdMedtech = new QTableWidget(0, 8, this);
    grdMedtech->setObjectName(QStringLiteral("grdMedtech"));
    grdMedtech->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMedtech->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMedtech->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMedtech->verticalHeader()->hide();
    layout->addWidget(grdMedtech, 1);
    connect(grdMedtech, &QTableWidget::cellClicked, this, [this](int, int) { grdMedtech_Click(); });
    connect(grdMedtech, &QTableWidget::cellDoubleClicked, this, [this](int, int) { grdMedtech_DblClick(); });

    fraFormat = new QGroupBox(QStringLiteral("Add/Edit Medtech"), this);
    fraFormat->setObjectName(QStringLiteral("fraFormat"));
    auto* g = new QGridLayout(fraFormat);
    txtMedID = addBox(g, fraFormat, "txtMedID", QStringLiteral("Code"), 0, 0);
    txtInitial = addBox(g, fraFormat, "txtInitial", QStringLiteral("LIS Initials"), 0, 2);
    txtLastName = addBox(g, fraFormat, "txtLastName", QStringLiteral("LastName "), 1, 0);
    txtFirstName = addBox(g, fraFormat, "txtFirstName", QStringLiteral("FirstName"), 2, 0);
    txtMiddleName = addBox(g, fraFormat, "txtMiddleName", QStringLiteral("MiddleName"), 3, 0);
    txtLicenseNum = addBox(g, fraFormat, "txtLicenseNum", QStringLiteral("License No."), 4, 0);
    cmbLabSections = new QComboBox(fraFormat);
    cmbLabSections->setObjectName(QStringLiteral("cmbLabSections"));
    g->addWidget(new QLabel(QStringLiteral("Section"), fraFormat), 5, 0);
    g->addWidget(cmbLabSections, 5, 1);
    cmdGetSignature = new QPushButton(QStringLiteral("Browse File"), fraFormat);
    cmdGetSignature->setObjectName(QStringLiteral("cmdGetSignature"));
    cmdGetSignature->setAutoDefault(false);
    g->addWidget(cmdGetSignature, 1, 2);
    picViewport = new QScrollArea(fraFormat);
    picViewport->setObjectName(QStringLiteral("picViewport"));
    // Created without a parent because setWidget below hands the label to the scroll area, which
    // then owns it.
    imgPhoto = new QLabel;
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    picViewport->setWidget(imgPhoto);
    g->addWidget(picViewport, 2, 2, 4, 2);
    layout->addWidget(fraFormat);
    // Lets eventFilter see Enter in the code box, which starts the employee lookup.
    txtMedID->installEventFilter(this);
    connect(cmdGetSignature, &QPushButton::clicked, this, &frmBuildMedTech::cmdGetSignature_Click);

    auto* buttons = new QHBoxLayout;
    cmdAdd = new QPushButton(QStringLiteral("&Add "), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdEdit = new QPushButton(QStringLiteral("&Edit"), this);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdDelete = new QPushButton(QStringLiteral("&Deactivate"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdExit = new QPushButton(QStringLiteral("E&xit Form"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // With autoDefault off, Enter in one of the boxes does not press a button of the dialog by
    // accident.
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdSave, cmdCancel, cmdExit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(cmdAdd, &QPushButton::clicked, this, &frmBuildMedTech::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmBuildMedTech::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmBuildMedTech::cmdDelete_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildMedTech::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBuildMedTech::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmBuildMedTech::cmdExit_Click);

    // Initials of another technologist are not left standing: the box
    // keeps the focus until they are changed (or the entry dropped).
    ui::checkOnLeaving(txtInitial, {[this] { return initialsRefusal(); }, {cmdCancel, cmdExit}});

    // The opening state: browsing, nothing loaded.
    fraFormat->setEnabled(false);
    // The boxes are disabled singly as well as through the frame. When cmdCancel_Click enables the
    // frame, a box that was switched off itself stays off until Add or Edit enables it.
    for (QLineEdit* box : {txtMedID, txtInitial, txtLastName, txtFirstName, txtMiddleName, txtLicenseNum})
        box->setEnabled(false);
    // Only cmdAdd_Click lifts this, since a code is typed only for a new entry.
    txtMedID->setReadOnly(true);
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    cmdSave->setEnabled(false);
    ui::tabInReadingOrder(this);
    resize(ui::twips(12000), ui::twips(8500));
    // Must come last: loading fills the grid and the section box, which have to exist by then.
    Form_Load();
}

// Central place for this dialog's messages. A Yes/No question gets No as its default answer, so
// the deactivation prompt does not default to going ahead; other messages default to Ok.
ui::Answer frmBuildMedTech::PopMessage(const QString& prompt, ui::Buttons buttons, ui::Icon icon, const QString& title)
{
    ui::PromptRequest r;
    r.text = prompt;
    r.title = title;
    r.icon = icon;
    r.buttons = buttons;
    r.defaultAnswer = buttons == ui::Buttons::YesNo ? ui::Answer::No : ui::Answer::Ok;
    return ui::prompts().prompt(r, this);
}

void frmBuildMedTech::Form_Load()
{
    m_signatureFile.clear();
    LoadMedTechList();
}

// Reloads the grid and then the section choices. Both sit in one try block, so if the first call
// fails the sections stay as they were, and if the second fails the section box is already empty.
void frmBuildMedTech::LoadMedTechList()
{
    try {
        const db::Recordset rs = conn().call(QStringLiteral("LABORATORY..Lab_GetMedTech2"));
        // An empty result leaves the rows on show untouched. Callers that need the old rows gone
        // empty the grid before calling.
        if (!rs.isEmpty()) {
            QSignalBlocker block(grdMedtech);
            grdMedtech->setRowCount(0);
            fillGrid(grdMedtech, rs, 1);
            grdMedtech->setHorizontalHeaderItem(0, new QTableWidgetItem(QString()));
        }
        // Widths in twips, one for each column. Column 0 is only a sliver, and the -1 entries for
        // columns 5 and 6 keep the width the grid already has.
        const int widths[] = {10, 1100, 2000, 2000, 1500, -1, -1, 3000};
        for (int i = 0; i < 8; ++i)
            if (widths[i] > 0)
                grdMedtech->setColumnWidth(i, ui::twips(widths[i]));
        // During construction the dialog is not yet visible, so this is skipped. On later reloads
        // the focus returns to the search box, and cmdAdd_Click therefore sets its own focus after
        // the reload.
        if (txtSearch->isVisible())
            txtSearch->setFocus();

        // The names in the box and the codes in m_sectionCodes run in parallel, entry for entry.
        // Clear and fill them together, or chosenSectionCode returns the code of another section.
        cmbLabSections->clear();
        m_sectionCodes.clear();
        const db::Recordset sections = conn().query(QStringLiteral("select LabSection, LabSectionID from Build_File..tbCoLabSection ORDER BY LabSectionID"));
        for (const db::Row row : sections) {
            cmbLabSections->addItem(row.text(QStringLiteral("LabSection")));
            m_sectionCodes << row.text(QStringLiteral("LabSectionID"));
        }
        // Adding the first item to an empty combo box selects it, so the choice is taken back
        // here; otherwise the first section would look chosen.
        cmbLabSections->setCurrentIndex(-1);
    } catch (const db::DbError& e) {
        PopMessage(e.description(), ui::Buttons::Ok, ui::Icon::Exclamation, QString());
    }
}

// Uses the position in the box as the index into m_sectionCodes: with the third section chosen,
// the index is 2 and the third code is returned. With nothing chosen the index is -1 and the
// result is an empty string.
QString frmBuildMedTech::chosenSectionCode() const
{
    const int i = cmbLabSections->currentIndex();
    return i >= 0 && i < m_sectionCodes.size() ? m_sectionCodes.at(i) : QString();
}

// Finds a row by name, resets the dialog with a fresh list and selects the match again. Row
// numbers may shift in the reload, so the match is remembered by its code and looked up once more
// afterwards.
void frmBuildMedTech::SearchMedTechList(const QString& searchText)
{
    // Keeps a second search from starting while the reload of a running one is still under way.
    if (m_searching)
        return;
    // Each name is built as "last, first", in grid order, so the index that findNameRow returns is
    // also the row number.
    QStringList names;
    for (int r = 0; r < grdMedtech->rowCount(); ++r)
        names << cellText(grdMedtech, r, 2) + QStringLiteral(", ") + cellText(grdMedtech, r, 3);
    int found = findNameRow(names, searchText);
    const QString foundCode = found >= 0 ? cellText(grdMedtech, found, 1) : QString();
    m_searching = true;
    // The reset also leaves Add or Edit mode and empties the boxes, so typing in the search box
    // ends an entry in progress.
    cmdCancel_Click();
    m_searching = false;
    // Keep the match in view after the reload.
    if (found < 0)
        found = grdMedtech->rowCount() - 1;
    // With no match, the code is empty and the loop changes nothing, so the last row is taken: 5
    // rows give row 4. An empty grid gives -1, and the selection below is skipped.
    for (int r = 0; r < grdMedtech->rowCount(); ++r)
        if (!foundCode.isEmpty() && cellText(grdMedtech, r, 1) == foundCode)
            found = r;
    if (found >= 0) {
        // Selecting from code does not emit cellClicked, so the boxes stay empty until the user
        // clicks the row.
        grdMedtech->setCurrentCell(found, 1);
        grdMedtech->selectRow(found);
        grdMedtech->scrollToItem(grdMedtech->item(found, 1), QAbstractItemView::PositionAtTop);
    }
}

// Copies the current row into the boxes and remembers its code. fromClick decides only whether
// Deactivate is switched on; with false the button stays as it is.
void frmBuildMedTech::loadRow(bool fromClick)
{
    const int row = grdMedtech->currentRow();
    if (row < 0)
        return;
    txtMedID->setText(cellText(grdMedtech, row, 1).trimmed());
    txtLastName->setText(cellText(grdMedtech, row, 2));
    txtFirstName->setText(cellText(grdMedtech, row, 3));
    txtMiddleName->setText(cellText(grdMedtech, row, 4));
    txtLicenseNum->setText(cellText(grdMedtech, row, 5));
    txtInitial->setText(cellText(grdMedtech, row, 6));
    // The grid holds the section's name, not its code, so it is looked up among the names in the
    // box. A name that is not there gives -1, which leaves no section chosen.
    cmbLabSections->setCurrentIndex(cmbLabSections->findText(cellText(grdMedtech, row, 7)));
    m_loadedCode = txtMedID->text();
    cmdEdit->setEnabled(true);
    if (fromClick)
        cmdDelete->setEnabled(true);
    // Reads the code from txtMedID, so it must follow the filling of the boxes.
    ShowSignatureFile();
}

void frmBuildMedTech::grdMedtech_Click()
{
    // While adding or editing, what was typed stays.
    if (m_mode == QLatin1String("ADD") || m_mode == QLatin1String("EDIT"))
        return;
    loadRow(true);
}

void frmBuildMedTech::grdMedtech_DblClick()
{
    if (m_mode == QLatin1String("ADD") || m_mode == QLatin1String("EDIT"))
        return;
    loadRow(false);
}

// Shows the stored picture for the code in txtMedID. When there are no bytes, or they cannot be
// decoded, the pixmap stays null and the label is blanked, so the picture of the row before does
// not linger.
void frmBuildMedTech::ShowSignatureFile()
{
    try {
        const QByteArray bytes = medTechSignature(conn(), txtMedID->text());
        QPixmap picture;
        if (!bytes.isEmpty())
            picture.loadFromData(bytes);
        imgPhoto->setPixmap(picture);
        // The scroll area does not resize its widget, so the label must take the picture's size
        // itself for the scroll bars to fit.
        imgPhoto->adjustSize();
    } catch (const db::DbError& e) {
        PopMessage(e.description(), ui::Buttons::Ok, ui::Icon::Exclamation, QString());
    }
}

// Fills in the three names from the employee record with the typed code. An unknown code resets
// the dialog through cmdCancel_Click, which also ends Add mode; a database error leaves what was
// typed in place.
void frmBuildMedTech::txtMedID_Enter()
{
    std::optional<EmployeeNames> employee;
    try {
        employee = findEmployee(conn(), txtMedID->text());
    } catch (const db::DbError& e) {
        PopMessage(e.description(), ui::Buttons::Ok, ui::Icon::Exclamation, QString());
        return;
    }
    if (!employee) {
        PopMessage(QStringLiteral("There is no employee record that matched the Code inputted.\nPlease Check. "), ui::Buttons::Ok,
                   ui::Icon::Information, QString());
        cmdCancel_Click();
        return;
    }
    txtFirstName->setText(employee->firstName);
    txtLastName->setText(employee->lastName);
    txtMiddleName->setText(employee->middleName);
}

bool frmBuildMedTech::txtInitial_Validate() { return ui::mayLeave(txtInitial); }

std::optional<ui::Refusal> frmBuildMedTech::initialsRefusal()
{
    std::optional<QString> holder;
    try {
        holder = initialsHolder(conn(), txtInitial->text(), txtLastName->text(), txtFirstName->text(), txtMiddleName->text());
    } catch (const db::DbError& e) {
        // A failed lookup counts as a refusal, because it is then unknown whether the initials are
        // free. Save is left as it was.
        return ui::Refusal{e.description(), QString(), ui::Icon::Exclamation};
    }
    if (holder) {
        cmdSave->setEnabled(false);
        return ui::Refusal{QStringLiteral("LIS Initial already exist.\nInitial of ") + *holder, QString(), ui::Icon::Information};
    }
    // Save comes back only while there is an entry to store; in browsing mode acceptable initials
    // must not enable it.
    if (m_mode == QLatin1String("ADD") || m_mode == QLatin1String("EDIT"))
        cmdSave->setEnabled(true);
    return std::nullopt;
}

// Empties only the boxes and the section choice. The picture, m_signatureFile and m_loadedCode are
// separate, and both callers clear them alongside.
void frmBuildMedTech::clearBoxes()
{
    for (QLineEdit* box : {txtMedID, txtInitial, txtLastName, txtFirstName, txtMiddleName, txtLicenseNum})
        box->clear();
    cmbLabSections->setCurrentIndex(-1);
}

// Checks the mode, gathers the boxes into a MedTechValues, reads the chosen picture and passes all
// of it to saveMedTech. On each outcome other than Saved it returns with the mode and the boxes
// kept, so the user can correct the entry and try again.
void frmBuildMedTech::cmdSave_Click()
{
    if (txtMedID->text().isEmpty()) {
        PopMessage(QStringLiteral("Enter a valid Medical Technologist!"), ui::Buttons::Ok, ui::Icon::None, QString());
        return;
    }
    const bool adding = m_mode == QLatin1String("ADD");
    const bool editing = m_mode == QLatin1String("EDIT");
    const QString duplicate = QStringLiteral("MedTech ID already exist.\nDoes not allow to insert duplicate records.");
    // Outside Add and Edit there is nothing to store, and the attempt is answered with the
    // duplicate message.
    if (!adding && !editing) {
        PopMessage(duplicate, ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("MESSAGE"));
        return;
    }
    MedTechValues v;
    v.code = txtMedID->text();
    v.lastName = txtLastName->text();
    v.firstName = txtFirstName->text();
    v.middleName = txtMiddleName->text();
    v.licenseNo = txtLicenseNum->text();
    v.initials = txtInitial->text();
    v.sectionName = cmbLabSections->currentText();
    v.sectionCode = chosenSectionCode();

    // Stays unset when no picture was chosen or the file cannot be opened, which is distinct from
    // a picture of zero bytes. The file's bytes are passed on as they are, without being decoded
    // and encoded again.
    std::optional<QByteArray> signature;
    if (!m_signatureFile.isEmpty()) {
        QFile file(m_signatureFile);
        if (file.open(QIODevice::ReadOnly))
            signature = file.readAll();
        else
            // The technologist is saved without the picture.
            PopMessage(file.errorString(), ui::Buttons::Ok, ui::Icon::Exclamation, QString());
    }

    MedTechSaveResult result;
    try {
        result = saveMedTech(conn(), adding, v, signature);
    } catch (const db::DbError& e) {
        PopMessage(e.description(), ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Save Error"));
        return;
    }
    switch (result) {
    case MedTechSaveResult::EmptyCode:
        PopMessage(QStringLiteral("Enter a valid Medical Technologist!"), ui::Buttons::Ok, ui::Icon::None, QString());
        return;
    case MedTechSaveResult::Duplicate:
        PopMessage(duplicate, ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("MESSAGE"));
        return;
    case MedTechSaveResult::InitialsTaken:
        // The answer is ignored here; the call is made for its effects, and the focus then goes to
        // the initials so they can be changed.
        txtInitial_Validate();
        txtInitial->setFocus();
        return;
    case MedTechSaveResult::Saved:
        break;
    }
    LoadMedTechList();
    fraFormat->setEnabled(false);
    clearBoxes();
    // A path left here would store this picture with the next technologist as well.
    m_signatureFile.clear();
    // With the code gone, Deactivate asks for a row to be chosen first instead of acting on the
    // entry just saved.
    m_loadedCode.clear();
    imgPhoto->clear();
    PopMessage(QStringLiteral("Successfully saved."), ui::Buttons::Ok, ui::Icon::Information, QString());
    cmdSave->setEnabled(false);
    cmdEdit->setEnabled(true);
    cmdAdd->setEnabled(true);
    // Saved: back to browsing, so that the list may be clicked again.
    m_mode = QStringLiteral("CANCEL");
}

// Acts on m_loadedCode, the row loaded last, and not on the text in the code box. After either
// answer the list is reloaded and the dialog reset; only a missing code or a database error
// returns early.
void frmBuildMedTech::cmdDelete_Click()
{
    const QString code = m_loadedCode;
    if (code.isEmpty()) {
        PopMessage(QStringLiteral("Choose a medical technologist from the list first."), ui::Buttons::Ok, ui::Icon::Information, QString());
        return;
    }
    if (PopMessage(QStringLiteral("Deactivate selected user?"), ui::Buttons::YesNo, ui::Icon::Exclamation, QString()) == ui::Answer::Yes) {
        try {
            // The number of records changed tells the cases apart: 0 means that the technologist
            // was gone from the list before the call.
            if (deactivateMedTech(conn(), code) > 0)
                PopMessage(QStringLiteral("User has been successfully deactivated!"), ui::Buttons::Ok, ui::Icon::Information, QString());
            else
                PopMessage(QStringLiteral("The medical technologist is no longer on the list; nothing was deactivated."), ui::Buttons::Ok,
                           ui::Icon::Information, QString());
        } catch (const db::DbError& e) {
            PopMessage(e.description(), ui::Buttons::Ok, ui::Icon::Exclamation, QString());
            return;
        }
    }
    grdMedtech->setRowCount(0);
    LoadMedTechList();
    cmdCancel_Click();
}

// Returns the dialog to browsing: drops the loaded code and the chosen picture, reloads the list,
// empties the boxes and sets the buttons. Callers that want another mode must set it afterwards,
// as cmdAdd_Click does.
void frmBuildMedTech::cmdCancel_Click()
{
    m_mode = QStringLiteral("CANCEL");
    m_signatureFile.clear();
    m_loadedCode.clear();
    {
        QSignalBlocker block(grdMedtech);
        // LoadMedTechList keeps the old rows when its result is empty, so without this a
        // technologist who was the last on the list would stay on show after being deactivated.
        grdMedtech->setRowCount(0);
    }
    LoadMedTechList();
    fraFormat->setEnabled(true);
    clearBoxes();
    imgPhoto->clear();
    cmdEdit->setEnabled(true);
    cmdAdd->setEnabled(true);
    cmdSave->setEnabled(false);
    cmdDelete->setEnabled(false);
}

// Starts from the common reset, which must run first: it sets the mode to "CANCEL", enables Edit
// and disables Save, and would undo the lines below if it came later.
void frmBuildMedTech::cmdAdd_Click()
{
    cmdCancel_Click();
    m_mode = QStringLiteral("ADD");
    txtMedID->setEnabled(true);
    txtMedID->setReadOnly(false);
    for (QLineEdit* box : {txtInitial, txtLastName, txtFirstName, txtMiddleName, txtLicenseNum})
        box->setEnabled(true);
    cmbLabSections->setEnabled(true);
    // Add and Edit stay off during an entry, so the mode cannot be switched halfway; saving or
    // cancelling brings them back.
    cmdAdd->setEnabled(false);
    cmdEdit->setEnabled(false);
    fraFormat->setEnabled(true);
    cmdSave->setEnabled(true);
    txtMedID->setFocus();
}

// Works on what loadRow left in the boxes, so unlike cmdAdd_Click it does not reset first.
void frmBuildMedTech::cmdEdit_Click()
{
    m_mode = QStringLiteral("EDIT");
    // Only a picture chosen after Edit was pressed is stored with the changes.
    m_signatureFile.clear();
    cmdEdit->setEnabled(false);
    // The code tells which record is being changed, so it cannot be typed over while editing.
    txtMedID->setEnabled(false);
    for (QLineEdit* box : {txtInitial, txtLastName, txtFirstName, txtMiddleName, txtLicenseNum})
        box->setEnabled(true);
    cmbLabSections->setEnabled(true);
    cmdAdd->setEnabled(false);
    fraFormat->setEnabled(true);
    cmdSave->setEnabled(true);
    txtLastName->setFocus();
}

void frmBuildMedTech::cmdExit_Click()
{
    close();
}

// Lets the user pick a JPEG file and previews it. Only the path is kept; cmdSave_Click reads the
// file, so it must still be there at that time.
void frmBuildMedTech::cmdGetSignature_Click()
{
    QFileDialog dlgPhoto(this, QString(), QString(), QStringLiteral("JPEG Files (*.jpg)"));
    dlgPhoto.setObjectName(QStringLiteral("dlgPhoto"));
    dlgPhoto.setOption(QFileDialog::DontUseNativeDialog);
    dlgPhoto.setFileMode(QFileDialog::ExistingFile);
    dlgPhoto.setAcceptMode(QFileDialog::AcceptOpen);
    const bool accepted = ui::runModal(&dlgPhoto) == QDialog::Accepted;
    const QString file = accepted && !dlgPhoto.selectedFiles().isEmpty() ? dlgPhoto.selectedFiles().first() : QString();
    if (file.isEmpty())
        return;  // nothing chosen: the picture shown and the one to store stay as they were
    QPixmap picture;
    // Loading the picture is the check: a file that merely ends in .jpg but cannot be decoded is
    // refused, and the earlier choice stays in force.
    if (!picture.load(file)) {
        PopMessage(QStringLiteral("ERROR: ") + QStringLiteral("The file %1 is not a picture that can be shown.").arg(file), ui::Buttons::Ok,
                   ui::Icon::None, QStringLiteral("Halvix Program"));
        return;
    }
    imgPhoto->setPixmap(picture);
    imgPhoto->adjustSize();
    m_signatureFile = file;
}

// Runs the employee lookup on either Enter key in the code box. Returning true ends the key press
// here, so that the dialog does not act on it too; other events take the usual path.
bool frmBuildMedTech::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtMedID && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            txtMedID_Enter();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
