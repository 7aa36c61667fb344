/*
 * Lets the user find a laboratory exam by code, view its properties, edit them, or add a new exam.
 * A search leads through DisplayExam to ShowExam, which loads the record and copies it into the
 * fields; saving gathers the fields into the same structure and hands it to the catalogue's save
 * function. Two members carry the state between steps: m_loadedCode names the exam that may be
 * edited or saved, and m_adding marks a new one. Changing the text of the exam code box blanks the
 * fields, so the code must be set before the fields are filled. The properties stay locked until
 * Edit is pressed for a loaded exam.
 */
#include "catalogue/frmbuildlabexams.h"
#include "catalogue/clsloadexam.h"
#include "catalogue/formhelpers.h"
#include "platform/ui/prompt.h"
#include "session/codesearch.h"
#include "session/modmain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/core/doctorname.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lab {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

// Names a widget and returns the same pointer with its exact type, so that creating, naming and
// storing it fit in one statement.
template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Gives an empty string when no user is set, and the save then receives an empty employee code.
QString employeeCode() { return modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString(); }
} // namespace

// Builds the whole window before connecting its signals, then blanks and locks it. The steps near
// the end depend on that order, because they walk over the widgets that exist by then.
frmBuildLabExams::frmBuildLabExams(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(L("frmBuildLabExams"));
    setWindowTitle(L("Build File of Laboratory Exams"));
    auto* top = new QVBoxLayout(this);
    top->addWidget(catalogue::makeHeader(this, L("Laboratory Exams")));

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(L("Search"), this));
    txtExamID = named(new QLineEdit(this), "txtExamID");
    txtExamID->setMaximumWidth(120);
    txtExam = named(new QLineEdit(this), "txtExam");
    txtExam->setReadOnly(true);
    search->addWidget(txtExamID);
    search->addWidget(txtExam, 1);
    top->addLayout(search);

    fraProperties = named(new QGroupBox(L("Properties"), this), "fraProperties");
    auto* g = new QGridLayout(fraProperties);
    int row = 0;
    // A code box and the name it finds stand together on their row, so
    // that the fields read as one column of rows.
    auto addRow = [&](const char* caption, QWidget* a, QWidget* b = nullptr) {
        // The caption takes column 0 and the field spans columns 1 to 3, because the frames
        // further down need a grid of four columns. row is captured by reference, so each call
        // moves on to the next line for the code after it as well.
        g->addWidget(new QLabel(L(caption), fraProperties), row, 0);
        if (b) {
            auto* pair = new QHBoxLayout;
            pair->addWidget(a, 1);
            // The found name gets twice the stretch of the code box.
            pair->addWidget(b, 2);
            g->addLayout(pair, row, 1, 1, 3);
        } else {
            g->addWidget(a, row, 1, 1, 3);
        }
        ++row;
    };
    txtExamName = named(new QLineEdit(fraProperties), "txtExamName");
    txtExamName->setMaxLength(65);
    addRow("Exam Name", txtExamName);
    txtShortName = named(new QLineEdit(fraProperties), "txtShortName");
    txtShortName->setMaxLength(17);
    addRow("Short Name", txtShortName);
    txtSectionId = named(new QLineEdit(fraProperties), "txtSectionId");
    txtSectionName = named(new QLineEdit(fraProperties), "txtSectionName");
    // The name is read-only because it follows from the section code: a loaded exam or PickSection
    // fills it, and only the code is gathered for saving.
    txtSectionName->setReadOnly(true);
    addRow("Section", txtSectionId, txtSectionName);
    lblDivision = named(new QLabel(fraProperties), "lblDivision");
    addRow("Division", lblDivision);
    txtISO = named(new QLineEdit(fraProperties), "txtISO");
    addRow("ISO Form Code", txtISO);
    cboStat = named(new QComboBox(fraProperties), "cboStat");
    addRow("Procedure Type", cboStat);
    cboMedType = named(new QComboBox(fraProperties), "cboMedType");
    addRow("Medicare Type", cboMedType);
    txtSupplementalID = named(new QLineEdit(fraProperties), "txtSupplementalID");
    txtSupplemental = named(new QLineEdit(fraProperties), "txtSupplemental");
    txtSupplemental->setReadOnly(true);
    addRow("Supplemental Report", txtSupplementalID, txtSupplemental);
    txtResultName = named(new QLineEdit(fraProperties), "txtResultName");
    txtResultName->setMaxLength(65);
    addRow("Result Name", txtResultName);
    txtMethod = named(new QLineEdit(fraProperties), "txtMethod");
    addRow("Method", txtMethod);

    auto* fraClass = new QGroupBox(L("Classification"), fraProperties);
    auto* cl = new QVBoxLayout(fraClass);
    // The group's button ids equal the array indexes, and showProperties and properties rely on
    // the same order of the captions: 0 Charging, 1 Result Entry, 2 Lab Charging Only. Reordering
    // them would change the code that is saved.
    m_classGroup = new QButtonGroup(this);
    const char* classCaptions[] = {"Charging", "Result Entry", "Lab Charging Only"};
    const char* classTips[] = {
        "Exam can be requested/charged by both Laboratory and  Nursing Stations.",
        "Exam is used only for result entry. It can't be requested/charged both in Laboratory and Nursing Stations. E.g. are "
        "Lymphocytes, Monocytes which are used by CBC Profile Exam for Result Entry purposes only.",
        "Exam can be charged only in Laboratory.  It cannot be requested/charged by Nursing Stations."};
    for (int i = 0; i < 3; ++i) {
        optClass[i] = new QRadioButton(L(classCaptions[i]), fraClass);
        optClass[i]->setObjectName(QStringLiteral("optClass_%1").arg(i));
        optClass[i]->setToolTip(L(classTips[i]));
        m_classGroup->addButton(optClass[i], i);
        cl->addWidget(optClass[i]);
    }
    auto* fraForm = new QGroupBox(L("EXAM TYPE"), fraProperties);
    auto* fl = new QVBoxLayout(fraForm);
    // As with the classes, the position carries the meaning: 0 to 2 are saved as P, K and C, and
    // 3, the single exam, as an empty string.
    m_formGroup = new QButtonGroup(this);
    const char* formCaptions[] = {"Result Entry Profile", "Executive Package", "Charging Profile", "Single Exam"};
    for (int i = 0; i < 4; ++i) {
        optForm[i] = new QRadioButton(L(formCaptions[i]), fraForm);
        optForm[i]->setObjectName(QStringLiteral("optForm_%1").arg(i));
        m_formGroup->addButton(optForm[i], i);
        fl->addWidget(optForm[i]);
    }

    auto* fraRates = new QGroupBox(L("Exam Rates"), fraProperties);
    auto* rl = new QGridLayout(fraRates);
    auto* fraFees = new QGroupBox(L("Professional Fee"), fraProperties);
    auto* pl = new QGridLayout(fraFees);
    // One pass makes a rate and a fee box for each letter from A to E. With i = 2 the letter is C,
    // so the boxes are named txtRateC and txtProfFeeC and stand on the third line of their frames.
    for (int i = 0; i < 5; ++i) {
        const QString letter(QChar('A' + i));
        txtRate[i] = new QLineEdit(fraRates);
        txtRate[i]->setObjectName(L("txtRate") + letter);
        txtRate[i]->setAlignment(Qt::AlignRight);
        rl->addWidget(new QLabel(letter, fraRates), i, 0);
        rl->addWidget(txtRate[i], i, 1);
        txtProfFee[i] = new QLineEdit(fraFees);
        txtProfFee[i]->setObjectName(L("txtProfFee") + letter);
        txtProfFee[i]->setAlignment(Qt::AlignRight);
        pl->addWidget(new QLabel(letter, fraFees), i, 0);
        pl->addWidget(txtProfFee[i], i, 1);
        // Enter moves on to the next field like Tab. onEnter swallows the key, so it doesn't reach
        // the dialog as well.
        for (QLineEdit* box : {txtRate[i], txtProfFee[i]})
            catalogue::onEnter(box, [this] { focusNextChild(); });
    }
    // Options, rates and fees side by side keep the window within a screen.
    g->addWidget(fraClass, row, 0);
    g->addWidget(fraForm, row, 1);
    g->addWidget(fraRates, row, 2);
    g->addWidget(fraFees, row, 3);
    ++row;

    auto* fraMarkup = new QGroupBox(L("Stat Fee Markup Percentage"), fraProperties);
    auto* ml = new QHBoxLayout(fraMarkup);
    txtMarkupPercentage = named(new QLineEdit(fraMarkup), "txtMarkupPercentage");
    // Only digits and Backspace can be typed; a stored fraction is shown
    // and kept as it is.
    catalogue::digitsOnly(txtMarkupPercentage);
    ml->addWidget(txtMarkupPercentage);
    ml->addWidget(new QLabel(L("%"), fraMarkup));
    auto* fraGroup = new QGroupBox(L("Laboratory Group"), fraProperties);
    auto* gl = new QHBoxLayout(fraGroup);
    cboLabGroup = named(new QComboBox(fraGroup), "cboLabGroup");
    gl->addWidget(cboLabGroup);
    g->addWidget(fraMarkup, row, 0, 1, 2);
    g->addWidget(fraGroup, row, 2, 1, 2);
    ++row;

    fraMaxQty = named(new QGroupBox(L("Maximum Qty"), fraProperties), "fraMaxQty");
    auto* ql = new QHBoxLayout(fraMaxQty);
    txtMaxQty = named(new QLineEdit(fraMaxQty), "txtMaxQty");
    chkIsProcedure = named(new QCheckBox(L("Procedure"), fraMaxQty), "chkIsProcedure");
    ql->addWidget(txtMaxQty);
    ql->addWidget(chkIsProcedure);
    ql->addWidget(new QLabel(L("(For Result Entry) "), fraMaxQty));
    auto* fraReader = new QGroupBox(L("Reader"), fraProperties);
    auto* dl = new QHBoxLayout(fraReader);
    txtReaderId = named(new QLineEdit(fraReader), "txtReaderId");
    txtReaderId->setMaximumWidth(90);
    cmdSearchReader = named(new QPushButton(L("..."), fraReader), "cmdSearchReader");
    txtReader = named(new QLineEdit(fraReader), "txtReader");
    txtReader->setReadOnly(true);
    dl->addWidget(txtReaderId);
    dl->addWidget(cmdSearchReader);
    dl->addWidget(txtReader, 1);
    g->addWidget(fraMaxQty, row, 0, 1, 2);
    g->addWidget(fraReader, row, 2, 1, 2);
    ++row;

    auto* checks = new QGridLayout;
    int ci = 0;
    // Takes the member pointer by reference in order to fill it. Only visible boxes advance ci,
    // three to a row: the seventh, chkConfidential, has ci = 6 and lands in row 2, column 0.
    auto check = [&](QCheckBox*& box, const char* caption, const char* name, bool visible = true) {
        box = named(new QCheckBox(L(caption), fraProperties), name);
        if (visible) {
            checks->addWidget(box, ci / 3, ci % 3);
            ++ci;
        } else {
            // A hidden box is in no layout but still belongs to fraProperties. It is cleared,
            // loaded and saved like the others, so a flag the user can't see survives an edit.
            box->hide();
        }
    };
    check(chkCommon, "Common", "chkCommon");
    check(chkActive, "Active", "chkActive");
    check(chkFixRate, "Fixed Rate", "chkFixRate");
    check(chkOpenQty, "Open Quantity", "chkOpenQty");
    check(chkWithPF, "With Professional Fee", "chkWithPF");
    check(chkOpenPF, "Open Professional Fee", "chkOpenPF");
    check(chkConfidential, "Confidential Result", "chkConfidential");
    check(chkPFPatho, "Professiona Fee (Pathologist)", "chkPFPatho");
    check(chkWithReagent, "With Reagent Other Normal Values", "chkWithReagent");
    check(chkEditRequest, "Can Edit Nurse Request", "chkEditRequest");
    check(chkResultWholePage, "Result Whole Page", "chkResultWholePage", false);
    check(chkHolidayMarkup, "Holiday Markup", "chkHolidayMarkup", false);
    check(chkAutoMarkUp, "Automatic Price Mark Up", "chkAutoMarkUp", false);
    check(chkDetail, "Breakdown In Detailed Summary Report", "chkDetail", false);
    g->addLayout(checks, row, 0, 1, 4);
    // The fields scroll on a small screen; the commands below stay in view.
    top->addWidget(ui::scrollable(fraProperties, this), 1);

    auto* buttons = new QHBoxLayout;
    cmdEdit = named(new QPushButton(L("&Edit Properties"), this), "cmdEdit");
    cmdSave = named(new QPushButton(L("&Save Changes"), this), "cmdSave");
    cmdAdd = named(new QPushButton(L("&Add New Exam"), this), "cmdAdd");
    cmdCancel = named(new QPushButton(L("&Cancel"), this), "cmdCancel");
    cmdExit = named(new QPushButton(L("E&xit Window"), this), "cmdExit");
    for (QPushButton* b : {cmdEdit, cmdSave, cmdAdd, cmdCancel, cmdExit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);

    // Runs after the boxes are built, since findChildren returns only those that exist now; a box
    // created further down would miss the apostrophe rule. Letters keep their case, as upper is
    // left false.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        catalogue::guardTyping(box);

    // textChanged is raised by typing and by setText alike, so a new code from either source
    // blanks the previous exam's fields.
    connect(txtExamID, &QLineEdit::textChanged, this, [this] { InitExamLists(); });
    // A typed code is not the exam shown: nothing can be edited or saved
    // until an exam is found again.
    connect(txtExamID, &QLineEdit::textEdited, this, [this] {
        // This hangs on textEdited because cmdAdd_Click sets the code box itself after turning
        // m_adding on; with textChanged that assignment would turn it off again.
        m_loadedCode.clear();
        m_adding = false;
        cmdEdit->setEnabled(false);
        cmdSave->setEnabled(false);
        fraProperties->setEnabled(false);
        cmdAdd->setEnabled(true);
    });
    // Typing alone starts no search. The code is looked up when Enter is pressed.
    catalogue::onEnter(txtExamID, [this] { DisplayExam(txtExamID->text()); });
    ui::selectAllOnFocus(txtExamID);
    ui::selectAllOnFocus(txtSupplementalID);
    catalogue::onEnter(txtReaderId, [this] { ShowReader(txtReaderId->text()); });
    catalogue::onEnter(txtSectionId, [this] { PickSection(); });
    catalogue::onEnter(txtSupplementalID, [this] { PickSupplementalExam(); });
    // Leaving the list checks the choice. The hook ignores the returned value, so the message and
    // the focus put back on the list are the whole effect.
    catalogue::onFocusOut(cboMedType, [this] { cboMedType_Validate(); });
    connect(cmdSearchReader, &QPushButton::clicked, this, [this] { ShowReader(txtReaderId->text()); });
    // toggled also fires when code changes the box, so showing an exam with an open quantity
    // enables the quantity frame without a click.
    connect(chkOpenQty, &QCheckBox::toggled, this, [this] { chkOpenQty_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, &frmBuildLabExams::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildLabExams::cmdSave_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmBuildLabExams::cmdAdd_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBuildLabExams::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    // Tab (and Enter in a rate or a fee) goes down each frame's column of
    // rates before the fees beside it, as the window shows them.
    ui::tabInReadingOrder(this);

    // No text has changed yet, so the first blanking and the filling of the drop-down lists have
    // to be asked for here.
    InitExamLists();
    cmdEdit->setEnabled(false);
    cmdSave->setEnabled(false);
    fraProperties->setEnabled(false);
}

// Leaves no button of the group checked. An exclusive group keeps its checked button checked, so
// exclusivity is switched off for the loop; without switching it on again, several options could
// be chosen at once.
void frmBuildLabExams::clearOptions(QButtonGroup* group)
{
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

// Blanks the editing fields and refills the drop-down lists. It leaves txtExamID alone because it
// runs on that box's own change signal, and clearing it here would wipe what the user is typing.
void frmBuildLabExams::InitExamLists()
{
    for (QLineEdit* box : {txtExam, txtExamName, txtISO, txtReader, txtReaderId, txtSectionId, txtSectionName, txtShortName,
                           txtSupplemental, txtSupplementalID, txtResultName, txtMarkupPercentage, txtMethod})
        box->clear();
    for (int i = 0; i < 5; ++i) {
        txtRate[i]->clear();
        txtProfFee[i]->clear();
    }
    clearOptions(m_classGroup);
    clearOptions(m_formGroup);
    // The search goes through nested frames too, so it also reaches chkIsProcedure inside the
    // quantity frame and the boxes that are hidden.
    for (QCheckBox* box : fraProperties->findChildren<QCheckBox*>())
        box->setChecked(false);
    // Called directly because toggled fires only on a change: if the box was already clear, as on
    // the first run, the quantity frame would stay enabled.
    chkOpenQty_Click();
    // The list is emptied first, or each reset would add the items again. Qt selects the first
    // item added to an empty list, so the index goes back to -1 to show that nothing is chosen
    // yet.
    const auto refill = [](QComboBox* list, const QStringList& items) {
        list->clear();
        list->addItems(items);
        list->setCurrentIndex(-1);
    };
    refill(cboStat, ProcedureTypeItems());
    refill(cboLabGroup, LabGroupItems());
    refill(cboMedType, MedicareTypeItems());
    txtMaxQty->clear();
}

// A maximum quantity can be entered only while the quantity is open. Disabling the frame keeps its
// values, and properties still reads them.
void frmBuildLabExams::chkOpenQty_Click() { fraMaxQty->setEnabled(chkOpenQty->isChecked()); }

// Copies a record into the fields, and is the counterpart of properties. It sets codes but not the
// names looked up for them: ShowExam fills in the section, reader and supplemental names
// afterwards.
void frmBuildLabExams::showProperties(const ExamProperties& p)
{
    txtExamName->setText(p.ExamName);
    txtResultName->setText(p.ResultName);
    txtSectionId->setText(p.SectionID);
    txtShortName->setText(p.ShortName);
    // findText gives -1 for a text that isn't in the list, which leaves the list without a choice.
    cboStat->setCurrentIndex(cboStat->findText(p.ProcedureTypeText));
    for (int i = 0; i < 5; ++i) {
        txtRate[i]->setText(p.Rate[i]);
        txtProfFee[i]->setText(p.ProfFee[i]);
    }
    chkActive->setChecked(p.Active);
    chkFixRate->setChecked(p.FixRate);
    chkOpenQty->setChecked(p.OpenQuantity);
    chkOpenPF->setChecked(p.OpenProfFee);
    chkAutoMarkUp->setChecked(p.AutoMarkUp);
    chkIsProcedure->setChecked(p.IsProcedure);
    chkHolidayMarkup->setChecked(p.HolidayMarkup);
    chkWithReagent->setChecked(p.WithReagent);
    chkDetail->setChecked(p.Detail);
    chkWithPF->setChecked(p.WithPF);
    chkPFPatho->setChecked(p.PFPatho);
    chkEditRequest->setChecked(p.EditNurseRequest);
    // R selects button 1, L button 2, and any other value, a blank included, button 0, so some
    // class is checked for every exam shown.
    optClass[p.Classification == QLatin1String("R") ? 1 : p.Classification == QLatin1String("L") ? 2 : 0]->setChecked(true);
    // P, K and C select buttons 0, 1 and 2. Anything else is shown as a single exam, button 3.
    optForm[p.Form == QLatin1String("P") ? 0 : p.Form == QLatin1String("K") ? 1 : p.Form == QLatin1String("C") ? 2 : 3]->setChecked(true);
    txtReaderId->setText(p.ReaderID);
    txtISO->setText(p.ISO);
    chkCommon->setChecked(p.Common);
    chkConfidential->setChecked(p.Confidential);
    // With no Medicare type in the record the list keeps its current choice, which is none after a
    // reset.
    if (!p.MedicareTypeText.isEmpty())
        cboMedType->setCurrentIndex(cboMedType->findText(p.MedicareTypeText));
    cboLabGroup->setCurrentIndex(cboLabGroup->findText(p.LabGroupText));
    txtSupplementalID->setText(p.SupplementalID);
    txtMarkupPercentage->setText(p.MarkupPercentage);
    txtMaxQty->setText(p.MaxQty);
    chkResultWholePage->setChecked(p.ResultWholePage);
    txtMethod->setText(p.Method);
}

// Gathers the fields as they stand, without checking them. Texts are passed on unparsed, and the
// drop-down lists give their shown text, which is empty when nothing is chosen.
ExamProperties frmBuildLabExams::properties() const
{
    ExamProperties p;
    // This is the text of the search box. SaveExamProperties replaces it with m_loadedCode when an
    // existing exam is saved.
    p.ExamID = txtExamID->text();
    p.ExamName = txtExamName->text();
    p.ShortName = txtShortName->text();
    p.SectionID = txtSectionId->text();
    for (int i = 0; i < 5; ++i) {
        p.Rate[i] = txtRate[i]->text();
        p.ProfFee[i] = txtProfFee[i]->text();
    }
    p.FixRate = chkFixRate->isChecked();
    p.Active = chkActive->isChecked();
    p.MedicareTypeText = cboMedType->currentText();
    p.Common = chkCommon->isChecked();
    // Button 1 gives R and button 2 gives L, the reverse of showProperties. With no button
    // checked, as after a reset, the class is an empty string.
    p.Classification = optClass[0]->isChecked() ? L("C") : optClass[1]->isChecked() ? L("R") : optClass[2]->isChecked() ? L("L") : QString();
    p.Confidential = chkConfidential->isChecked();
    p.ISO = txtISO->text();
    p.ProcedureTypeText = cboStat->currentText();
    p.OpenQuantity = chkOpenQty->isChecked();
    p.OpenProfFee = chkOpenPF->isChecked();
    p.IsProcedure = chkIsProcedure->isChecked();
    p.AutoMarkUp = chkAutoMarkUp->isChecked();
    // A single exam and no choice at all both give an empty string, which showProperties turns
    // back into the single exam.
    p.Form = optForm[0]->isChecked() ? L("P") : optForm[1]->isChecked() ? L("K") : optForm[2]->isChecked() ? L("C") : QString();
    p.ReaderID = txtReaderId->text();
    p.LabGroupText = cboLabGroup->currentText();
    p.HolidayMarkup = chkHolidayMarkup->isChecked();
    p.WithPF = chkWithPF->isChecked();
    p.SupplementalID = txtSupplementalID->text();
    p.ResultName = txtResultName->text();
    p.WithReagent = chkWithReagent->isChecked();
    p.Detail = chkDetail->isChecked();
    p.MarkupPercentage = txtMarkupPercentage->text();
    p.MaxQty = txtMaxQty->text();
    p.EditNurseRequest = chkEditRequest->isChecked();
    p.PFPatho = chkPFPatho->isChecked();
    p.ResultWholePage = chkResultWholePage->isChecked();
    p.Method = txtMethod->text();
    return p;
}

// Runs the code search for the typed text and opens the exam picked there. CodeFound is tested
// before the result is read, because first() needs a row; when nothing is found the window stays
// as it was.
void frmBuildLabExams::DisplayExam(const QString& searchText)
{
    ModMain& m = modMain();
    // An exam is picked by its code: one added a moment ago has no name yet,
    // and this is the window that names it.
    db::Recordset picked = ShowCodeSearch(1, searchText, L("C"), CodeSearchPick::Coded);
    if (!m.CodeFound)
        return;
    m.CodeSearchResult = picked;
    ShowExam(picked.first().text(L("LabExamID")), picked.first().text(L("LabExam")));
}

// Loads an exam by code and makes it the one that Edit and Save work on. The name comes from the
// caller and may be empty, as it is for an exam just added.
void frmBuildLabExams::ShowExam(const QString& code, const QString& name)
{
    ModMain& m = modMain();
    try {
        // Forgetting the previous exam first means that a load that fails halfway leaves nothing
        // to edit or save.
        m_loadedCode.clear();
        m_adding = false;
        // The code goes in before everything else: a changed text runs InitExamLists, which clears
        // txtExam and the fields, so a name set earlier would be lost.
        txtExamID->setText(code);
        txtExam->setText(name);
        clsLoadExam& exam = SharedLoadExam();
        exam.LoadExam(code);
        if (!exam.Found()) {
            // m_loadedCode is still empty here, so the code stays in the box for correction but no
            // exam counts as loaded.
            cmdEdit->setEnabled(false);
            ui::message(QStringLiteral("Exam %1 is not in the catalogue.").arg(code), L("Invalid Code"), ui::Icon::Information, this);
            return;
        }
        ExamProperties p = ExamPropertiesFromRecord(exam);
        // The method comes from a query of its own, so it is added to the structure before the
        // fields are filled.
        p.Method = ExamMethod(*m.Connection, code);
        showProperties(p);
        txtSectionName->setText(exam.Section());
        lblDivision->setText(exam.DivisionCode() + L("-") + exam.Division());
        // The record gave only the reader's code, and the search supplies the name. It is skipped
        // for an exam without a reader, which would otherwise start a search for empty text.
        if (!txtReaderId->text().isEmpty())
            ShowReader(txtReaderId->text());
        txtSupplemental->setText(exam.SupExam());
        // Set only when every read above has succeeded. A database error jumps past it, and the
        // exam then can't be saved even if part of it is shown.
        m_loadedCode = code;
        cmdEdit->setEnabled(true);
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Critical, this);
    }
}

// Looks up a doctor and fills in both the name and the code, so the typed text is replaced by the
// code of the doctor found. Without a search object it does nothing.
void frmBuildLabExams::ShowReader(const QString& readerCode)
{
    const auto& cs = modMain().CodeSearch;
    if (!cs)
        return;
    cs->SearchMode = true;
    // The record is tested as well as the result, because first() needs a row.
    if (cs->SearchListing(readerCode, 1) && !cs->DoctorRecord.isEmpty()) {
        const db::Row r = cs->DoctorRecord.first();
        txtReader->setText(text::doctorName(r.text(L("FirstName")), r.text(L("LastName"))));
        txtReaderId->setText(r.text(L("ResultCode")));
    } else if (cs->Cancelled) {
        ui::message(L("Invalid Doctor!"), L("Invalid Code"), ui::Icon::Exclamation, this);
    }
}

// Searches with empty text, so what stands in the section box has no effect on the search. Code
// and name are replaced together; if nothing is picked, both stay as they were.
void frmBuildLabExams::PickSection()
{
    const auto& cs = modMain().CodeSearch;
    if (!cs)
        return;
    cs->SearchMode = true;
    if (cs->SearchListing(QString(), 19) && !cs->LABSectionRecord.isEmpty()) {
        txtSectionId->setText(cs->LABSectionRecord.first().text(L("ResultCode")));
        txtSectionName->setText(cs->LABSectionRecord.first().text(L("LabSection")));
    }
}

// Works like DisplayExam but leaves the pick mode at its default, and fills only the supplemental
// pair, so the exam being edited stays loaded.
void frmBuildLabExams::PickSupplementalExam()
{
    db::Recordset picked = ShowCodeSearch(1, txtSupplementalID->text(), L("C"));
    if (!modMain().CodeFound)
        return;
    modMain().CodeSearchResult = picked;
    txtSupplementalID->setText(picked.first().text(L("LabExamID")));
    txtSupplemental->setText(picked.first().text(L("LabExam")));
}

// Looks at the first character only, in either case: a text starting with 3 or n is accepted, one
// starting with 5 is not.
bool frmBuildLabExams::cboMedType_Validate()
{
    const QString first = cboMedType->currentText().left(1).toUpper();
    // The test for empty text is needed because contains finds an empty string in every string, so
    // a list with no choice would pass.
    if (!first.isEmpty() && QStringLiteral("1234N").contains(first))
        return true;
    ui::message(L("Medicare type is not valid."), L("Notification"), ui::Icon::None, this);
    cboMedType->setFocus();
    return false;
}

// Writes the fields as a new or an existing exam and tells the caller whether it worked. Failed
// preconditions are thrown as DbError so that they share one message path with the database's own
// errors. After a failure m_adding and m_loadedCode are unchanged, so the save can be tried again.
bool frmBuildLabExams::SaveExamProperties()
{
    ModMain& m = modMain();
    try {
        if (!m.Connection)
            throw db::DbError(L("The module is not connected to the databases."));
        if (!m_adding && m_loadedCode.isEmpty())
            throw db::DbError(L("Find the exam to save first."));
        ExamProperties p = properties();
        // An existing exam is saved under the code it was loaded with, not under the text in the
        // search box.
        if (!m_adding)
            p.ExamID = m_loadedCode;
        // The lab:: prefix is needed: inside this class the plain name would find the member
        // function of the same name.
        const QString code = lab::SaveExamProperties(*m.Connection, p, employeeCode(),
                                                     m_adding ? ExamSaveMode::New : ExamSaveMode::Existing);
        // From here on the exam exists, so another save would update it instead of adding a second
        // one. The returned code is kept because it can differ from the one shown.
        m_adding = false;
        m_loadedCode = code;
        return true;
    } catch (const db::DbError& e) {
        ui::message(L("ERROR") + e.description(), ui::applicationTitle(), ui::Icon::None, this);
        return false;
    }
}

void frmBuildLabExams::cmdEdit_Click()
{
    // A load that ended in a database error doesn't switch this button off, so the code is tested
    // again before the fields are unlocked.
    if (m_loadedCode.isEmpty())
        return;
    fraProperties->setEnabled(true);
    cmdSave->setEnabled(true);
    cmdEdit->setEnabled(false);
    // Adding is blocked during an edit, since it would replace the exam being worked on. Cancel,
    // or typing another code, allows it again.
    cmdAdd->setEnabled(false);
}

void frmBuildLabExams::cmdSave_Click()
{
    if (!ui::ask(L("Are you sure you want to save?"), L("Save Changes"), false, this))
        return;
    // After a failed save the fields stay open with what was entered. Only a successful one goes
    // on to reset the window.
    if (!SaveExamProperties())
        return;
    ui::message(L("Changes successfully saved!"), L("Saving Successful"), ui::Icon::Information, this);
    cmdCancel_Click();
}

// Asks for a supervisor's right, reserves the window for a new exam, writes it, and then reopens
// it for editing. If the user declines or the save fails, the window stays in adding mode with
// Save enabled until Cancel is pressed or a code is typed.
void frmBuildLabExams::cmdAdd_Click()
{
    ModMain& m = modMain();
    // Starts as false, so access is denied when no supervisor check is available.
    bool valid = false;
    if (m.SupervisorCheck) {
        // The right and the title are set before ShowMain, and the answer is read after it.
        m.SupervisorCheck->PasswordRightCode = L("8");
        m.SupervisorCheck->Passwordtitle = L("Administrator Access");
        m.SupervisorCheck->ShowMain();
        valid = m.SupervisorCheck->Valid();
    }
    if (!valid) {
        ui::message(L("Access denied!"), L("Unauthorized user"), ui::Icon::Information, this);
        return;
    }
    cmdSave->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdAdd->setEnabled(false);
    m_loadedCode.clear();
    // Set before the code box is filled. The new text then blanks the fields through InitExamLists
    // without touching this flag.
    m_adding = true;
    try {
        // The code shown is the one free now; the save takes the next free
        // code at its own moment, in case another workstation took this one.
        txtExamID->setText(NextExamCode(*m.Connection));
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Critical, this);
    }
    if (!ui::ask(L("Are you sure you want to add new exam?"), L("Save Changes"), false, this))
        return;
    if (!SaveExamProperties())
        return;
    ui::message(L("New exam successfully added!"), L("Saving Successful"), ui::Icon::Information, this);
    // The new exam is written blank and inactive: it is opened at once to be
    // named and priced, as Edit Properties opens a found exam.
    const QString added = m_loadedCode;
    // The new code is copied first because this call clears m_loadedCode. The reset also ends
    // adding mode, so the exam is opened again as an existing one.
    cmdCancel_Click();
    ShowExam(added, QString());
    // Does nothing if ShowExam couldn't load the exam, since m_loadedCode is then empty. The name
    // box stays disabled in that case, which the test below takes into account.
    cmdEdit_Click();
    if (txtExamName->isVisible() && txtExamName->isEnabled())
        txtExamName->setFocus();
}

// Returns the window to its starting state, both for the Cancel button and after a save. Entries
// not yet saved are dropped without a question.
void frmBuildLabExams::cmdCancel_Click()
{
    m_loadedCode.clear();
    m_adding = false;
    txtExamID->clear();
    // Clearing the code box runs this too, but only if it held text. The direct call covers a box
    // that was already empty.
    InitExamLists();
    fraProperties->setEnabled(false);
    cmdSave->setEnabled(false);
    // Edit needs a found exam: it comes on again when one is shown.
    cmdEdit->setEnabled(false);
    cmdAdd->setEnabled(true);
    if (txtExamID->isVisible())
        txtExamID->setFocus();
}

} // namespace lab
