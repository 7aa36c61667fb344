/*
 * Runs the histopathology request window, with its request picker and a two-grid urinalysis
 * window. The request window holds three frames, for cytology, surgical and renal requests, and
 * shows one at a time. A patient look-up fills the header, and text changes in the patient number
 * and hospital number boxes clear old data and switch Save on or off, so the order in which boxes
 * are filled matters. Saving gathers the visible frame's boxes, calls the matching pathology
 * routine, prints the form and closes. In EditMode, Enter in the control number box opens the
 * picker, which hands its choice back through modMain(). Form_Load has to run on each window after
 * its public settings are given and before it is used.
 */
#include "results/pathology/frmcytology.h"

#include "lookup/patientinfo.h"
#include "lookup/patientsearch.h"
#include "platform/db/dberror.h"
#include "platform/ui/boxlimit.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"
#include "platform/ui/calendarrange.h"
#include "platform/core/doctorname.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

namespace {

// Reads the bytes as Latin-1, one character per byte, so the literals passed in should stay plain
// ASCII; a UTF-8 accent would come out as two characters.
QString L(const char* s) { return QString::fromLatin1(s); }

QPlainTextEdit* plainBox(QWidget* parent, const char* name)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    // Tab moves on to the next field instead of going into the text, so the whole form can be
    // filled from the keyboard.
    box->setTabChangesFocus(true);
    box->setMinimumHeight(44);
    return box;
}

QDateTimeEdit* datePicker(QWidget* parent, const char* name)
{
    auto* p = new QDateTimeEdit(parent);
    p->setObjectName(QLatin1String(name));
    p->setDisplayFormat(L("MM/dd/yyyy"));
    p->setCalendarPopup(true);
    ui::holdToCalendar(p);
    return p;
}

// A field in a frame captioned with its label.
QGroupBox* framed(QWidget* parent, const QString& caption, QWidget* field)
{
    // Adding the field to this layout makes the frame its parent, whatever parent it was created
    // with. Hiding or disabling the frame therefore reaches the field too.
    auto* box = new QGroupBox(caption, parent);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(6, 4, 6, 4);
    l->addWidget(field);
    return box;
}

bool isEnter(QEvent* e)
{
    // The type test has to come first: the cast to QKeyEvent is valid only for key events. Both
    // the main Return key and the keypad Enter count.
    if (e->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

} // namespace

frmCytology::frmCytology(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmCytology"));
    setWindowTitle(L("Histopath Request Form Entry"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(L("Histopath Request Form Entry"), this);
    header->setObjectName(L("lblHeader_0"));
    layout->addWidget(header);

    auto* grid = new QGridLayout;
    buildHeader(grid);
    layout->addLayout(grid);

    // The builders create the widgets that the connections below refer to, so they must run before
    // the first connect. Each leaves its frame hidden, and ShowFormFrame later decides which one
    // is seen.
    buildCytology();
    buildSurgical();
    buildRenal();
    // The three frames share one layout with equal stretch. A hidden widget takes no room there,
    // so the visible frame gets all the spare height.
    layout->addWidget(fraCytology, 1);
    layout->addWidget(fraSurgical, 1);
    layout->addWidget(fraRenalBiopsy, 1);

    cmdSave = new QPushButton(L("&Save"), this);
    cmdSave->setObjectName(L("cmdSave"));
    cmdClose = new QPushButton(L("&Close"), this);
    cmdClose->setObjectName(L("cmdClose"));
    // Push buttons in a QDialog are auto-default unless told otherwise. Without this, Enter in a
    // header box that does not handle the key itself could press Save.
    for (QPushButton* b : {cmdSave, cmdClose})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    resize(ui::twips(14000), ui::twips(10200));

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cboFormType, &QComboBox::currentIndexChanged, this, [this] { formTypeChanged(); });
    // Emptying the patient number is enough to reset the rest: its textChanged signal runs
    // txtIdNum_Change. When the box is already empty there is no signal and nothing is cleared.
    connect(cboPatientType, &QComboBox::currentIndexChanged, this, [this] { txtIdNum->clear(); });
    // textChanged also fires when code calls setText, not only on typing. LookUpPatient and
    // txtControlNum_Enter depend on this and must write the number before the fields that it
    // clears.
    connect(txtIdNum, &QLineEdit::textChanged, this, [this] { txtIdNum_Change(); });
    connect(txtHospNum, &QLineEdit::textChanged, this, [this] { txtHospNum_Change(); });
    connect(txtdrID, &QLineEdit::textChanged, this, [this] { txtdrID_Change(); });
    connect(PreCytology, &QCheckBox::toggled, dtpPreCytology, &QWidget::setEnabled);
    // Connected only after buildRenal has added the pages, because adding the first page to a
    // QTabWidget already reports a change of tab, when the boxes do not exist yet.
    connect(sstbRenal, &QTabWidget::currentChanged, this, [this](int tab) {
        // Indexed by tab number, so it must follow the page order in buildRenal. The entry is the
        // box to focus, not always the first one built: tab 3 goes to UrinalysisResult although
        // SerumCrea comes earlier on that page.
        static const clsRenalBiopsyRequest::Field first[] = {
            clsRenalBiopsyRequest::RenalTissue, clsRenalBiopsyRequest::ClinicalHistory,
            clsRenalBiopsyRequest::ClinicalImpression, clsRenalBiopsyRequest::UrinalysisResult,
            clsRenalBiopsyRequest::OtherLabs, clsRenalBiopsyRequest::DonorName, clsRenalBiopsyRequest::RenalQuestions};
        // isEnabled is also false when a parent is disabled, so focus is not sent to a box in a
        // disabled frame. The bound of 7 is the length of the array above.
        if (tab >= 0 && tab < 7 && renalBox(first[tab])->isEnabled())
            renalBox(first[tab])->setFocus();
    });
}

frmCytology::~frmCytology() = default;

void frmCytology::buildHeader(QGridLayout* grid)
{
    // Creates a header box and gives it its object name in one step, so that the member name and
    // the object name stay the same.
    const auto box = [this](const char* name) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    cboFormType = new QComboBox(this);
    cboFormType->setObjectName(L("cboFormType"));
    cboPatientType = new QComboBox(this);
    cboPatientType->setObjectName(L("cboPatientType"));
    txtIdNum = box("txtIdNum");
    txtHospNum = box("txtHospNum");
    txtName = box("txtName");
    txtAge = box("txtAge");
    txtSex = box("txtSex");
    txtRoom = box("txtRoom");
    txtWard = box("txtWard");
    txtdrID = box("txtdrID");
    txtDRName = box("txtDRName");
    txtCompany = box("txtCompany");
    txtControlNum = box("txtControlNum");
    txtdrID->setMaximumWidth(ui::twips(1200));
    txtAge->setMaximumWidth(ui::twips(1500));
    txtSex->setMaximumWidth(ui::twips(900));

    const auto label = [this](const char* text) { return new QLabel(QLatin1String(text), this); };
    grid->addWidget(label("Form Type"), 0, 0);
    grid->addWidget(cboFormType, 0, 1, 1, 3);
    grid->addWidget(label("Patient Type"), 0, 4);
    grid->addWidget(cboPatientType, 0, 5, 1, 3);
    grid->addWidget(label("Adm. No. / Last Name"), 1, 0);
    grid->addWidget(txtIdNum, 1, 1, 1, 3);
    grid->addWidget(label("Hosp. No."), 1, 4);
    grid->addWidget(txtHospNum, 1, 5);
    grid->addWidget(label("Control No."), 1, 6);
    grid->addWidget(txtControlNum, 1, 7);
    grid->addWidget(label("Patient"), 2, 0);
    grid->addWidget(txtName, 2, 1, 1, 3);
    grid->addWidget(label("Age"), 2, 4);
    grid->addWidget(txtAge, 2, 5);
    grid->addWidget(label("Sex"), 2, 6);
    grid->addWidget(txtSex, 2, 7);
    grid->addWidget(label("Room"), 3, 0);
    grid->addWidget(txtRoom, 3, 1);
    grid->addWidget(label("Ward"), 3, 2);
    grid->addWidget(txtWard, 3, 3);
    grid->addWidget(label("Physician"), 3, 4);
    grid->addWidget(txtdrID, 3, 5);
    grid->addWidget(txtDRName, 3, 6, 1, 2);
    grid->addWidget(label("Company"), 4, 0);
    grid->addWidget(txtCompany, 4, 1, 1, 7);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(7, 2);

    // Every header box but the patient box only shows what the look-ups
    // put there.
    for (QLineEdit* b : {txtHospNum, txtName, txtAge, txtSex, txtRoom, txtWard, txtdrID, txtDRName, txtCompany, txtControlNum}) {
        // All these boxes start disabled. The control number and physician name are left out of
        // the read-only step because code opens them for typing later: Form_Load enables the first
        // in EditMode, and txtdrID_Change opens the second.
        b->setEnabled(false);
        if (b != txtControlNum && b != txtDRName)
            b->setReadOnly(true);
    }
    for (QWidget* w : {static_cast<QWidget*>(cboFormType), static_cast<QWidget*>(cboPatientType),
                       static_cast<QWidget*>(txtIdNum), static_cast<QWidget*>(txtControlNum), static_cast<QWidget*>(txtdrID),
                       static_cast<QWidget*>(txtDRName)})
        w->installEventFilter(this);
    // Two of these boxes were already given the filter by the loop above. Qt keeps a filter object
    // only once per watched object, so eventFilter still runs once per event.
    for (QLineEdit* b : {txtIdNum, txtControlNum, txtDRName})
        watchTyping(b);
}

void frmCytology::buildCytology()
{
    fraCytology = new QGroupBox(L("Cytology Examination Request"), this);
    fraCytology->setObjectName(L("fraCytology"));
    auto* g = new QGridLayout(fraCytology);
    txtSpecimen = plainBox(fraCytology, "txtSpecimen");
    txtHistory = plainBox(fraCytology, "txtHistory");
    txtXRFindings = plainBox(fraCytology, "txtXRFindings");
    txtImpression = plainBox(fraCytology, "txtImpression");
    txtRemarks = plainBox(fraCytology, "txtRemarks");
    PreCytology = new QCheckBox(L("Previous Cytology"), fraCytology);
    PreCytology->setObjectName(L("PreCytology"));
    dtpPreCytology = datePicker(fraCytology, "dtpPreCytology");
    // Starts disabled to agree with the unticked check box. From then on the toggled signal
    // connected in the constructor keeps the two in step.
    dtpPreCytology->setEnabled(false);
    g->addWidget(framed(fraCytology, L("Specimen"), txtSpecimen), 0, 0);
    g->addWidget(framed(fraCytology, L("Clinical History"), txtHistory), 0, 1);
    g->addWidget(framed(fraCytology, L("X-Ray Findings"), txtXRFindings), 1, 0);
    g->addWidget(framed(fraCytology, L("Clinical Impression"), txtImpression), 1, 1);
    g->addWidget(framed(fraCytology, L("Remarks"), txtRemarks), 2, 0);
    auto* prev = new QWidget(fraCytology);
    auto* pl = new QHBoxLayout(prev);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(PreCytology);
    pl->addWidget(new QLabel(L("Date:"), prev));
    pl->addWidget(dtpPreCytology);
    pl->addStretch();
    g->addWidget(prev, 2, 1, Qt::AlignTop);
    for (QWidget* w : {static_cast<QWidget*>(txtSpecimen), static_cast<QWidget*>(PreCytology)})
        w->installEventFilter(this);
    for (QPlainTextEdit* b : {txtSpecimen, txtHistory, txtXRFindings, txtImpression, txtRemarks})
        watchTyping(b);
    // The names below are column names and have to be used as they stand. ClincalHistory has the
    // same spelling in the getter used by ShowCytologyRequest, so changing it here alone would
    // make the two differ.
    const QString table = L("LABORATORY..tbLabCytologyRequest");
    ui::holdToColumn(txtSpecimen, table, L("Specimen"));
    ui::holdToColumn(txtHistory, table, L("ClincalHistory"));
    ui::holdToColumn(txtXRFindings, table, L("XrayFindings"));
    ui::holdToColumn(txtImpression, table, L("ClinicalImpression"));
    ui::holdToColumn(txtRemarks, table, L("Remarks"));
    fraCytology->hide();
}

void frmCytology::buildSurgical()
{
    fraSurgical = new QGroupBox(L("Surgical Pathology Consultation Request"), this);
    fraSurgical->setObjectName(L("fraSurgical"));
    auto* l = new QVBoxLayout(fraSurgical);
    SSTab1 = new QTabWidget(fraSurgical);
    SSTab1->setObjectName(L("SSTab1"));
    l->addWidget(SSTab1);

    auto* page1 = new QWidget(SSTab1);
    auto* g1 = new QGridLayout(page1);
    dtpDateOfOperation = datePicker(page1, "dtpDateOfOperation");
    txtOperationType = plainBox(page1, "txtOperationType");
    txtPreOperation = plainBox(page1, "txtPreOperation");
    txtOperationFindings = plainBox(page1, "txtOperationFindings");
    txtTissue = plainBox(page1, "txtTissue");
    g1->addWidget(framed(page1, L("Date"), dtpDateOfOperation), 0, 0);
    g1->addWidget(framed(page1, L("Type of Operation"), txtOperationType), 0, 1);
    g1->addWidget(framed(page1, L("Previous Operation/s"), txtPreOperation), 1, 0);
    g1->addWidget(framed(page1, L("Findings of Operation"), txtOperationFindings), 1, 1);
    g1->addWidget(framed(page1, L("Source of Tissue"), txtTissue), 2, 0, 1, 2);
    SSTab1->addTab(page1, L("Page &1"));

    auto* page2 = new QWidget(SSTab1);
    auto* g2 = new QGridLayout(page2);
    txtPastDiseases = plainBox(page2, "txtPastDiseases");
    txtPrexDate = plainBox(page2, "txtPrexDate");
    txtClinicalDiag = plainBox(page2, "txtClinicalDiag");
    txtMenstrualHistory = plainBox(page2, "txtMenstrualHistory");
    // A group box title is a single line, so the caption runs on in a label placed inside the
    // frame above the text box.
    auto* pastFrame = new QGroupBox(L("Pertinet Clinical Data(Past dieseases, Present"), page2);
    auto* pastLayout = new QVBoxLayout(pastFrame);
    pastLayout->addWidget(new QLabel(L(" illness, and duration):"), pastFrame));
    pastLayout->addWidget(txtPastDiseases);
    g2->addWidget(pastFrame, 0, 0);
    g2->addWidget(framed(page2, L("Previous Radiation therapy and dates:"), txtPrexDate), 0, 1);
    g2->addWidget(framed(page2, L("Clinical Diagnosis:"), txtClinicalDiag), 1, 0);
    g2->addWidget(framed(page2, L("Menstrual History:"), txtMenstrualHistory), 1, 1);
    SSTab1->addTab(page2, L("Page &2"));

    auto* page3 = new QWidget(SSTab1);
    auto* g3 = new QVBoxLayout(page3);
    txtQuestions = plainBox(page3, "txtQuestions");
    g3->addWidget(txtQuestions);
    SSTab1->addTab(page3, L("Any questions desired to be answered by pathological examination:"));

    for (QPlainTextEdit* b : {txtOperationType, txtPreOperation, txtOperationFindings, txtTissue, txtPastDiseases, txtPrexDate,
                              txtClinicalDiag, txtMenstrualHistory, txtQuestions})
        watchTyping(b);
    // Each box is tied to the column of the request table that its text belongs to. A box added to
    // this frame needs a line here as well as places in SaveSurgicalRequest, ShowSurgicalRequest
    // and ClearSurgicalFields.
    const QString table = L("LABORATORY..tbLabSurgicalRequest");
    ui::holdToColumn(txtTissue, table, L("SourceOfTissue"));
    ui::holdToColumn(txtOperationType, table, L("TypeOfOperation"));
    ui::holdToColumn(txtOperationFindings, table, L("FindingsOfOperation"));
    ui::holdToColumn(txtPreOperation, table, L("PreviousOperation"));
    ui::holdToColumn(txtPrexDate, table, L("PreviousRadiation"));
    ui::holdToColumn(txtMenstrualHistory, table, L("MenstrualHistory"));
    ui::holdToColumn(txtPastDiseases, table, L("PertinentClinicalData"));
    ui::holdToColumn(txtClinicalDiag, table, L("ClinicalDiagnosis"));
    ui::holdToColumn(txtQuestions, table, L("Questions"));
    fraSurgical->hide();
    // Besides being hidden, this frame is disabled until txtHospNum_Change sees a hospital number.
    // The cytology and renal frames are not held back in this way.
    fraSurgical->setEnabled(false);
}

void frmCytology::buildRenal()
{
    using F = clsRenalBiopsyRequest;
    fraRenalBiopsy = new QGroupBox(L("Request For Renal Biopsy Consultation"), this);
    fraRenalBiopsy->setObjectName(L("fraRenalBiopsy"));
    auto* l = new QVBoxLayout(fraRenalBiopsy);
    sstbRenal = new QTabWidget(fraRenalBiopsy);
    sstbRenal->setObjectName(L("sstbRenal"));
    l->addWidget(sstbRenal);

    // The two captions choose the layout. No frame means the box stands alone on the page, a frame
    // without a label wraps that one box, and a frame with a label puts the box in a row of a
    // frame shared by the entries with the same tab and caption.
    struct Item { int tab; const char* frame; const char* label; F::Field field; const char* name; };
    // The order of the entries is the order on the page, because cells are handed out as the loop
    // goes. The tab number must lie between 0 and 6, as it indexes pages, grids and next.
    static const Item items[] = {
        {0, "Previous Operation/s", nullptr, F::RenalPreOperation, "txtRenalPreOperation"},
        {0, "Type of Operation", nullptr, F::RenalOperationType, "txtRenalOperationType"},
        {0, "Findings of Operation", nullptr, F::RenalOperationFindings, "txtRenalOperationFindings"},
        {0, "Source of Tissue", nullptr, F::RenalTissue, "txtRenalTissue"},
        {1, nullptr, nullptr, F::ClinicalHistory, "txtClinicalHistory"},
        {2, "Other Past Illnesses", nullptr, F::OtherPastIllnesses, "txtOtherPastIllnesses"},
        {2, "Is the patient hypertensive?", nullptr, F::Hypertensive, "txtHypertensive"},
        {2, "Is the patient hypertensive?", "Duration:", F::HypertensiveDuration, "txtHypertensiveDuration"},
        {2, "Is the patient diabetic?", nullptr, F::Diabetic, "txtDiabetic"},
        {2, "Is the patient diabetic?", "Duration:", F::DiabeticDuration, "txtDiabeticDuration"},
        {2, "Clinical Impression", nullptr, F::ClinicalImpression, "txtClinicalImpression"},
        {3, "", "Latest Serum Creatinine", F::SerumCrea, "txtSerumCrea"},
        {3, "", "24 Hour Urine Protein", F::UrineProtein, "txt24HrUrineProtein"},
        {3, "", "ASO Titer", F::AsoTiter, "txtAsoTiter"},
        {3, "", "ANA", F::ANA, "txtANA"},
        {3, "", "HepBsAg", F::HepBsAg, "txtHepBsAg"},
        {3, "", "HCV", F::HCV, "txtHCV"},
        {3, "Latest Urinaysis Result", nullptr, F::UrinalysisResult, "txtUrinalysisResult"},
        {4, "Previous biopsies with dates, results and where done", nullptr, F::PreviousBiopsies, "txtPreviousBiopsies"},
        {4, "Present Medications", nullptr, F::PresentMedications, "txtPresentMedications"},
        {4, "Other Labs", nullptr, F::OtherLabs, "txtOtherLabs"},
        {5, "Donor", "Name :", F::DonorName, "txtDonorName"},
        {5, "Donor", "Age:", F::DonorAge, "txtDonorAge"},
        {5, "Donor", "Relationship:", F::DonorRelationship, "txtDonorRelationship"},
        {5, "Donor", "CYA Level:", F::CYALevel, "txtCYALevel"},
        {5, "Donor", "Reason for Biopsy", F::ReasonForBiopsy, "txtReasonForBiopsy"},
        {6, "Any questions desired to be answered by pathological examination:", nullptr, F::RenalQuestions, "txtRenalQuestions"},
    };
    // One title for each value of Item::tab. The order must also agree with the array of first
    // boxes in the constructor's tab handler.
    static const char* const tabs[] = {"Page &1", "2. Clinical History/Abstract", "Page &3", "Page &4", "Page &5",
                                       "&6. Additional Information for Transplant Patients", "&7. Questions"};
    QWidget* pages[7];
    QGridLayout* grids[7];
    for (int t = 0; t < 7; ++t) {
        pages[t] = new QWidget(sstbRenal);
        grids[t] = new QGridLayout(pages[t]);
        sstbRenal->addTab(pages[t], QLatin1String(tabs[t]));
    }
    dtpRenalDateOfOperation = datePicker(pages[0], "dtpRenalDateOfOperation");
    // Created here on the donor page but placed only after the loop, since the donor frame it
    // belongs in does not exist until the first donor entry is handled.
    dtpTransplantDate = datePicker(pages[5], "dtpTransplantDate");
    grids[0]->addWidget(framed(pages[0], L("Date of Operation"), dtpRenalDateOfOperation), 0, 0);

    // Frames shared by several fields (a caption given twice, or the
    // captionless frame of page 4) hold a label and box per field.
    QHash<QString, QGridLayout*> shared;
    // The number of the next free cell on each page, two cells to a row: n / 2 is the row and n %
    // 2 the column. Page 1 starts at 1 because the operation date holds cell 0, so its four boxes
    // get 1 to 4, which are (0,1), (1,0), (1,1) and (2,0).
    int next[7] = {1, 0, 0, 0, 0, 0, 0};
    for (const Item& it : items) {
        QWidget* page = pages[it.tab];
        QPlainTextEdit* box = plainBox(page, it.name);
        // The array is indexed by field. Fields without an entry in the table, such as RenalNum or
        // DateOfOperation, get no box here, which is why the loops over the array test for null.
        m_renalBoxes[it.field] = box;
        watchTyping(box);
        ui::holdToColumn(box, L("LABORATORY..tbLabRenalRequest"), QLatin1String(F::fieldNames()[it.field]));
        if (!it.frame) {
            grids[it.tab]->addWidget(box, next[it.tab] / 2, next[it.tab] % 2);
            ++next[it.tab];
            continue;
        }
        // The tab number is part of the key so that the same caption on two pages gives two
        // frames. The captionless frame of tab 3 has the key "3|", and the donor frame has
        // "5|Donor".
        const QString key = QString::number(it.tab) + QLatin1Char('|') + QLatin1String(it.frame);
        const bool sharedFrame = it.label != nullptr;
        // A frame of this kind is not entered in shared, so a later entry with the same caption
        // and a label starts a frame of its own.
        if (!sharedFrame) {
            grids[it.tab]->addWidget(framed(page, QLatin1String(it.frame), box), next[it.tab] / 2, next[it.tab] % 2);
            ++next[it.tab];
            continue;
        }
        // QHash::value gives a null pointer for a missing key, so the first field of a shared
        // frame creates it and the later ones only add a row. The page's cell counter therefore
        // moves once per frame, not once per field.
        QGridLayout* fl = shared.value(key);
        if (!fl) {
            auto* frame = new QGroupBox(QLatin1String(it.frame), page);
            fl = new QGridLayout(frame);
            shared.insert(key, fl);
            // A shared frame that continues a single-field frame of the same
            // caption (the duration under its question) takes that frame's box.
            grids[it.tab]->addWidget(frame, next[it.tab] / 2, next[it.tab] % 2);
            ++next[it.tab];
        }
        // 16777215 is Qt's largest widget size and means no height limit.
        box->setMaximumHeight(it.tab == 3 || it.tab == 5 ? 30 : 16777215);
        // QGridLayout counts one row even when it is empty, so the first field goes to row 1 and
        // row 0 stays unused. On page 4, the creatinine box gets row 1, the urine protein box row
        // 2, and so on.
        const int row = fl->rowCount();
        fl->addWidget(new QLabel(QLatin1String(it.label), fl->parentWidget()), row, 0);
        fl->addWidget(box, row, 1);
    }
    // The date of transplant sits in the donor frame.
    if (QGridLayout* donor = shared.value(L("5|Donor"))) {
        const int row = donor->rowCount();
        donor->addWidget(new QLabel(L("Date of Transplant"), donor->parentWidget()), row, 0);
        donor->addWidget(dtpTransplantDate, row, 1, Qt::AlignLeft);
    }
    fraRenalBiopsy->hide();
}

QPlainTextEdit* frmCytology::renalBox(clsRenalBiopsyRequest::Field f) const
{
    // There is no range check, and a field that has no box on the form must not be asked for:
    // callers use the result without testing it.
    return m_renalBoxes[f];
}

void frmCytology::watchTyping(QWidget* box)
{
    // The filter is what brings the box's key presses to eventFilter. A text box without it would
    // keep apostrophes as typed.
    box->installEventFilter(this);
}

bool frmCytology::eventFilter(QObject* o, QEvent* e)
{
    // Returning true from a branch ends the event, so neither the box nor the dialog sees the key.
    // The replacements come before the Enter handling, and keys that match nothing fall through to
    // the base class.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A typed apostrophe is stored as a back-quote, as everywhere in
        // the module's request texts.
        if (k->text() == L("'")) {
            if (auto* line = qobject_cast<QLineEdit*>(o)) {
                // insert puts the text at the cursor and replaces a selection, just as typing
                // would, and it emits textChanged, so the change handlers still run.
                line->insert(L("`"));
                return true;
            }
            if (auto* plain = qobject_cast<QPlainTextEdit*>(o)) {
                plain->insertPlainText(L("`"));
                return true;
            }
        }
        // Only lower-case letters are taken over: "a" is inserted as "A", while digits and
        // capitals go the normal way. Keys without text, such as the arrows, are ruled out before
        // at(0) is called.
        if ((o == txtIdNum || o == txtControlNum) && !k->text().isEmpty() && k->text().at(0).isLower()) {
            static_cast<QLineEdit*>(o)->insert(k->text().toUpper());
            return true;
        }
        if (isEnter(e)) {
            if (o == txtIdNum) {
                // The focus moves on whether or not a patient was found. In EditMode the control
                // number comes next, because the request is picked from there.
                LookUpPatient();
                if (EditMode && txtControlNum->isVisible())
                    txtControlNum->setFocus();
                else
                    focusNextChild();
                return true;
            }
            if (o == txtControlNum) {
                txtControlNum_Enter();
                return true;
            }
            if (o == txtdrID) {
                txtdrID_Enter();
                return true;
            }
            // The specimen box is multi-line, but Enter leaves it here instead of starting a new
            // line. The other multi-line boxes are not in this list and keep Enter as a line
            // break.
            if (o == cboFormType || o == cboPatientType || o == PreCytology || o == txtSpecimen) {
                focusNextChild();
                return true;
            }
        }
    }
    // The whole number is selected on entry, so the next key typed replaces it. The event is not
    // consumed, as the box still needs it to take the focus.
    if (e->type() == QEvent::FocusIn && (o == txtIdNum || o == txtControlNum))
        static_cast<QLineEdit*>(o)->selectAll();
    return QDialog::eventFilter(o, e);
}

void frmCytology::Form_Load()
{
    EmbossHeader(this);
    // Held until the end of the method. Filling the combo box would otherwise report index changes
    // and run its handler, so the patient number is cleared by hand further down.
    const QSignalBlocker b1(cboPatientType);
    cboPatientType->clear();
    cboPatientType->addItems({L("Walk In Patients"), L("OPD Patients"), L("Confined Patients"), L("Regular Patients")});
    cboPatientType->setCurrentIndex(0);
    txtIdNum->clear();
    {
        // Without the blocker, clear() and addItems would each change the index, and
        // formTypeChanged would wipe the form and ask for the server date both times. The frame is
        // shown by an explicit call after this block instead.
        const QSignalBlocker b2(cboFormType);
        cboFormType->clear();
        cboFormType->addItems({L("Cytology Examination Request"), L("Surgical Pathology Consultation Request"),
                               L("Request For Renal Biopsy Consultation")});
        cboFormType->setCurrentIndex(0);
    }
    ShowFormFrame(0);
    ClearCytologyFields();
    QDateTime now;
    // The server's clock is preferred, but a database error must not stop the window from opening,
    // so the workstation's clock steps in.
    try {
        now = GetServerDate();
    } catch (const db::DbError&) {
        now = QDateTime::currentDateTime();
    }
    dtpDateOfOperation->setDateTime(now);
    // The renal form's pickers start at today's date.
    dtpRenalDateOfOperation->setDateTime(QDateTime(now.date(), QTime(0, 0)));
    dtpTransplantDate->setDateTime(QDateTime(now.date(), QTime(0, 0)));
    // EditMode is read here, so it has to be set before Form_Load is called. For a new request the
    // box stays closed, and finishSave fills in the number.
    txtControlNum->setEnabled(EditMode);
    cmdSave->setEnabled(!txtHospNum->text().trimmed().isEmpty());
    // Until a save succeeds, closeEvent asks before the window closes.
    m_saved = false;
    m_loaded = true;
}

void frmCytology::ShowFormFrame(int formType)
{
    // An index outside the three forms, such as the -1 of a combo box without a selection, leaves
    // the frames as they are instead of hiding all three.
    if (formType < 0 || formType > 2)
        return;
    fraCytology->setVisible(formType == 0);
    fraSurgical->setVisible(formType == 1);
    fraRenalBiopsy->setVisible(formType == 2);
}

void frmCytology::formTypeChanged()
{
    // The typed patient number is kept, but the patient's data and the hospital number go, which
    // turns Save off. Pressing Enter in the number box fetches the patient again for the new form.
    ClearSurgicalFields();
    ClearPatientFields();
    ClearCytologyFields();
    ClearRenalFields();
    ShowFormFrame(cboFormType->currentIndex());
}

void frmCytology::txtIdNum_Change()
{
    // Runs on each change of the number, so data of one patient cannot stay under the number of
    // another. Clearing the hospital number also turns Save off until a look-up succeeds.
    ClearSurgicalFields();
    ClearPatientFields();
    ClearCytologyFields();
}

void frmCytology::txtHospNum_Change()
{
    if (txtHospNum->text().trimmed().isEmpty()) {
        cmdSave->setEnabled(false);
        fraSurgical->setEnabled(false);
        // ClearPatientFields below clears this same box. With a hospital number of two blanks,
        // trimmed() is empty but clear() still changes the text and calls this method again; the
        // counter makes that inner call return here.
        if (m_clearing)
            return;
        ++m_clearing;
        ClearCytologyFields();
        ClearSurgicalFields();
        ClearPatientFields();
        --m_clearing;
    } else {
        cmdSave->setEnabled(true);
        // A hospital number is what opens the surgical frame for typing. This branch runs for
        // look-ups too, since they write the box with setText.
        fraSurgical->setEnabled(true);
    }
}

void frmCytology::txtdrID_Change()
{
    // The code 0 means that the physician's name is typed by hand, so the name is emptied and its
    // box opened. Only the exact text "0" does this; other codes leave the name alone.
    if (txtdrID->text() != L("0"))
        return;
    txtDRName->clear();
    txtDRName->setEnabled(true);
    txtDRName->setReadOnly(false);
    // The code can also be set by a look-up, so the focus is moved only while the box is really on
    // screen.
    if (txtDRName->isVisible())
        txtDRName->setFocus();
}

void frmCytology::ClearPatientFields()
{
    for (QLineEdit* b : {txtHospNum, txtName, txtAge, txtSex, txtRoom, txtWard, txtdrID, txtDRName})
        b->clear();
    // In EditMode the control number says which request is being worked on and must outlive a
    // change of patient. Otherwise it goes with the patient, including a number left in the box by
    // a failed save.
    if (!EditMode)
        txtControlNum->clear();
    txtCompany->clear();
}

void frmCytology::ClearCytologyFields()
{
    for (QPlainTextEdit* b : {txtSpecimen, txtHistory, txtXRFindings})
        b->clear();
    // Unticking also disables the date picker through the toggled connection, so the picker needs
    // no separate step here.
    PreCytology->setChecked(false);
    // The workstation's date is only a starting value of the picker; the
    // server's date is what a cleared form offers.
    try {
        // The time is set to midnight, so only the date part of the server's answer is used.
        dtpPreCytology->setDateTime(QDateTime(GetServerDate().date(), QTime(0, 0)));
    } catch (const db::DbError&) {
        dtpPreCytology->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    }
    txtImpression->clear();
    txtRemarks->clear();
}

void frmCytology::ClearSurgicalFields()
{
    for (QPlainTextEdit* b : {txtOperationType, txtPreOperation, txtOperationFindings, txtTissue, txtPastDiseases, txtPrexDate,
                              txtClinicalDiag, txtMenstrualHistory, txtQuestions})
        b->clear();
}

void frmCytology::ClearRenalFields()
{
    // Covers the text boxes only; the two renal date pickers are not in this array and keep their
    // dates.
    for (QPlainTextEdit* b : m_renalBoxes)
        if (b)
            b->clear();
}

void frmCytology::LookUpPatient()
{
    // The text is copied first, because writing the found number back into the box below changes
    // it. Each branch returns early when no patient is accepted, and the form then stays as it
    // was.
    const QString typed = txtIdNum->text();
    try {
        switch (cboPatientType->currentIndex()) {
        case 0: {
            clsCashPatientSearch s;
            if (!s.ValidatePatient(typed.trimmed(), true))
                return;
            // Must be the first box written. If the user typed a last name, putting the number in
            // its place changes the text, and txtIdNum_Change then clears the patient fields;
            // anything set earlier would be lost.
            txtIdNum->setText(s.Idnumber());
            txtHospNum->setText(s.HospitalNumber());
            txtAge->setText(s.Age());
            txtSex->setText(s.Sex());
            txtName->setText(s.LastName() + L(", ") + s.FirstName() + L(" ") + s.MiddleName());
            txtRoom->setText(L("OPD"));
            // A walk-in patient has none of these. They are cleared here because looking up the
            // same number again does not change the number box, so txtIdNum_Change does not run.
            for (QLineEdit* b : {txtWard, txtDRName, txtdrID, txtCompany})
                b->clear();
            // Needed when the search gives no hospital number: txtHospNum_Change alone would then
            // leave Save off.
            cmdSave->setEnabled(true);
            break;
        }
        case 1: {
            clsOutpatientSearch& s = lookup::sharedOutpatientSearch();
            if (!s.ValidatePatient(typed))
                return;
            // Only a billing date equal to today's blocks the request; an empty or different one
            // passes. The two are compared as text, so both have to be written in the same format.
            if (!s.BillingDate().isEmpty() && s.BillingDate() == GetDateToday()) {
                ui::message(L("Cannot post charges because the patient's account has already been closed. ") + QLatin1Char('\n')
                                + L("Please contact BILLING DEPARTMENT for further instructions."),
                            L("Closed Bill"), ui::Icon::Exclamation, this);
                return;
            }
            txtIdNum->setText(s.Idnumber());
            ShowPatient();
            break;
        }
        case 2: {
            auto search = modMain().PatientSearch;
            if (!search || !search->ValidateAdmission(typed.trimmed()))
                return;
            // A billed admission, or one without OkeyLab, is refused without a message, and the
            // header is left unfilled.
            if (search->Admission.BillingDate.isValid() || !search->Admission.OkeyLab)
                return;
            txtIdNum->setText(search->Admission.Idnumber);
            ShowPatient();
            break;
        }
        case 3: {
            clsRegularPatientSearch s;
            // This search fills no room, ward, physician or company. Save comes on through
            // txtHospNum_Change once the hospital number is written and is not blank.
            if (!s.ValidatePatient(L("1"), typed.trimmed(), true))
                return;
            txtIdNum->setText(s.Idnumber());
            txtHospNum->setText(s.HospitalNumber());
            txtAge->setText(s.Age());
            txtSex->setText(s.Sex());
            txtName->setText(s.LastName() + L(", ") + s.FirstName() + L(" ") + s.MiddleName());
            break;
        }
        default:
            break;
        }
    } catch (const db::DbError& e) {
        // Boxes filled before the error keep their contents, as nothing is rolled back here.
        ui::message(L("Error: ") + e.description(), QString(), ui::Icon::None, this);
    }
}

void frmCytology::ShowPatient()
{
    // The patient is read by the number standing in txtIdNum, so callers first write the final
    // number there.
    LoadPatientHeader();
    cmdSave->setEnabled(true);
}

void frmCytology::LoadPatientHeader()
{
    clsGetPatientInfo& info = lookup::sharedPatientInfo();
    if (!info.GetPatientInfo(txtIdNum->text()))
        return;
    txtHospNum->setText(info.HospitalNumber());
    txtAge->setText(info.Age());
    txtRoom->setText(info.RoomID());
    txtWard->setText(info.StationID());
    // The name is written before the code on purpose of order: a code of "0" makes txtdrID_Change
    // empty the name and open its box, and a name written afterwards would fill it again.
    txtDRName->setText(info.Physician());
    txtdrID->setText(info.PhysicianID());
    txtSex->setText(info.Sex());
    txtName->setText(info.PatientName());
    txtCompany->setText(info.Company());
}

void frmCytology::txtdrID_Enter()
{
    auto search = modMain().CodeSearch;
    if (!search)
        return;
    // Set before the search is called, as the search object is shared through modMain() and may
    // hold another setting.
    search->SearchMode = true;
    if (!search->SearchListing(txtdrID->text(), suite::ICodeSearch::kDoctors) || search->DoctorRecord.isEmpty())
        return;
    // Only the first record is used. As in LoadPatientHeader, the name goes in before the code,
    // and the focus moves on only when a physician was found.
    const db::Row doctor = search->DoctorRecord.first();
    txtDRName->setText(text::doctorName(doctor.text(L("FirstName")), doctor.text(L("LastName"))));
    txtdrID->setText(doctor.text(L("ResultCode")));
    focusNextChild();
}

void frmCytology::ShowCytologyRequest()
{
    // Fetches the request by the number in the control number box, not by an argument, so the box
    // must hold the chosen number before this is called.
    if (!m_request.GetRequest_Cytology(txtControlNum->text().trimmed()))
        return;
    txtSpecimen->setPlainText(m_request.Specimen());
    txtHistory->setPlainText(m_request.ClincalHistory());
    txtXRFindings->setPlainText(m_request.XrayFindings());
    PreCytology->setChecked(m_request.PreCytology());
    // A request without a valid date leaves the picker at the date it already shows.
    if (m_request.PreCytologyDate().isValid())
        dtpPreCytology->setDateTime(m_request.PreCytologyDate());
    txtImpression->setPlainText(m_request.ClinicalImpression());
    txtRemarks->setPlainText(m_request.Remarks());
}

void frmCytology::ShowSurgicalRequest()
{
    // Works like ShowCytologyRequest: the control number box has to be filled first, and nothing
    // on the form changes when the request is not found.
    if (!m_request.GetRequest_Surgical(txtControlNum->text().trimmed()))
        return;
    txtTissue->setPlainText(m_request.SourceOfTissue());
    txtOperationType->setPlainText(m_request.TypeOfOperation());
    txtOperationFindings->setPlainText(m_request.FindingsOfOperation());
    txtPreOperation->setPlainText(m_request.PreviousOperation());
    txtPrexDate->setPlainText(m_request.PreviousRadiation());
    txtMenstrualHistory->setPlainText(m_request.MenstrualHistory());
    txtPastDiseases->setPlainText(m_request.PertinentClinicalData());
    txtClinicalDiag->setPlainText(m_request.ClinicalDiagnosis());
    txtQuestions->setPlainText(m_request.Questions());
    if (m_request.OperationDate().isValid())
        dtpDateOfOperation->setDateTime(m_request.OperationDate());
}

void frmCytology::ShowRenalRequest()
{
    // Unlike the other two, this method fetches nothing: it shows what Get_Renal has already
    // loaded into m_renal. Fields without a box are skipped.
    for (int f = 0; f < clsRenalBiopsyRequest::FieldCount; ++f)
        if (QPlainTextEdit* b = m_renalBoxes[f])
            b->setPlainText(m_renal.get(clsRenalBiopsyRequest::Field(f)));
    // The renal record keeps its dates as text. A text that gives no valid date leaves the picker
    // unchanged.
    const QDateTime op = pathology::pickerDateValue(m_renal.get(clsRenalBiopsyRequest::DateOfOperation));
    if (op.isValid())
        dtpRenalDateOfOperation->setDateTime(op);
    const QDateTime tx = pathology::pickerDateValue(m_renal.get(clsRenalBiopsyRequest::DateOfTransplant));
    if (tx.isValid())
        dtpTransplantDate->setDateTime(tx);
}

// A save's outcome: the number it drew stays in the box either way (it is
// never handed out again); a failure is shown and keeps the window open.
bool frmCytology::finishSave(const std::function<void()>& save, const std::function<QString()>& number)
{
    // Stays null as long as nothing is thrown. The test below uses isNull, so an error text that
    // is empty but not null still counts as a failure.
    QString failure;
    try {
        save();
    } catch (const db::DbError& e) {
        failure = e.description();
    }
    // The number is fetched through a function, after the save, because the save may have put a
    // new one into the record. A value passed in beforehand would be the old one.
    txtControlNum->setText(number());
    if (failure.isNull())
        return true;
    ui::message(L("Error: ") + failure, QString(), ui::Icon::None, this);
    return false;
}

bool frmCytology::SaveCytologyRequest()
{
    // Filled by position, and nearly all the members are strings, so two swapped texts would still
    // compile and end up in each other's place. The order must follow the struct.
    pathology::CytologyForm f{txtIdNum->text(), txtHospNum->text(), txtControlNum->text(), txtRoom->text(),
                              txtSpecimen->toPlainText(), txtHistory->toPlainText(), txtXRFindings->toPlainText(),
                              txtImpression->toPlainText(), txtRemarks->toPlainText(), PreCytology->isChecked(),
                              dtpPreCytology->dateTime()};
    // Both lambdas refer to the same local f, so the number read afterwards is the one that the
    // save left in it.
    return finishSave([&] { pathology::saveCytology(*modMain().Connection, f); }, [&] { return f.controlNum; });
}

bool frmCytology::SaveSurgicalRequest()
{
    // Filled by position as in SaveCytologyRequest. The order is that of the struct, not of the
    // screen: the source of tissue comes first although it is last on its page.
    pathology::SurgicalForm f{txtIdNum->text(), txtHospNum->text(), txtControlNum->text(), txtRoom->text(),
                              txtTissue->toPlainText(), txtOperationType->toPlainText(), txtOperationFindings->toPlainText(),
                              txtPreOperation->toPlainText(), txtPrexDate->toPlainText(), txtMenstrualHistory->toPlainText(),
                              txtPastDiseases->toPlainText(), txtClinicalDiag->toPlainText(), txtQuestions->toPlainText(),
                              dtpDateOfOperation->dateTime()};
    return finishSave([&] { pathology::saveSurgical(*modMain().Connection, f); }, [&] { return f.controlNum; });
}

bool frmCytology::SaveRenalRequest()
{
    using F = clsRenalBiopsyRequest;
    // Writes into the same m_renal object that Get_Renal fills, so a field not set here keeps the
    // value it was loaded with.
    m_renal.let(F::IdNum, txtIdNum->text());
    m_renal.let(F::HospNum, txtHospNum->text());
    for (int f = 0; f < F::FieldCount; ++f)
        if (QPlainTextEdit* b = m_renalBoxes[f])
            m_renal.let(F::Field(f), b->toPlainText());
    // The dates go in as text made by pickerDateText; ShowRenalRequest turns them back with
    // pickerDateValue, so the two have to agree on the format.
    m_renal.let(F::DateOfOperation, pathology::pickerDateText(dtpRenalDateOfOperation->dateTime()));
    m_renal.let(F::DateOfTransplant, pathology::pickerDateText(dtpTransplantDate->dateTime()));
    m_renal.let(F::RenalNum, txtControlNum->text());
    m_renal.let(F::RoomID, txtRoom->text());
    return finishSave([&] { pathology::saveRenal(*modMain().Connection, m_renal); }, [&] { return m_renal.get(F::RenalNum); });
}

void frmCytology::PrintRequestForm(int formNumber)
{
    const ModMain& m = modMain();
    // The report receives these by position, so the order may not change without the report files.
    // With no user signed on, the employee name is an empty string.
    const QVariantList values = {m.CurrentUser ? m.CurrentUser->EmployeeName() : QString(), m.HospitalAddress, m.HospitalTin,
                                 m.HospitalName, txtDRName->text(), txtControlNum->text()};
    // 1 is cytology and 2 surgical, and other numbers mean renal. These are the numbers
    // cmdSave_Click uses, one higher than the index of the form type box.
    const QString file = formNumber == 1   ? L("LabRequestForm_Cytology.rpt")
                         : formNumber == 2 ? L("LabRequestForm_Surgical.rpt")
                                           : L("LabRequestForm_Renal.rpt");
    // Has to come first: ShowReport is given no file and works on the report opened here.
    OpenReport(file, L("Laboratory"), values);
    ShowReport(false, L("Cytology Request Form"), false);
}

void frmCytology::txtControlNum_Enter()
{
    clsSearchRequests& search = pathology::sharedSearchRequests();
    // The form type is the index of the combo box as text, from "0" to "2", and the picker gets
    // the same value.
    const QString formType = QString::number(cboFormType->currentIndex());
    search.FormType = formType;
    if (!search.Get_Requests(m_searchResult, txtIdNum->text())) {
        ui::message(L("There are no existing ") + cboFormType->currentText() + L(" yet. ") + QLatin1Char('\n')
                        + L("Click go to Data Entry Menu then Click '*Histopath Request Form Entry*' button to generate new request."),
                    L("No items found"), ui::Icon::Information, this);
        // close() passes through closeEvent, so with nothing saved the question about leaving
        // still comes, and a "no" keeps the window open.
        close();
        return;
    }
    // The rows served only to learn whether there are requests at all. The picker runs the query
    // again for its own list, so they are dropped here.
    m_searchResult = db::Recordset();
    frmSearchRequests picker(this);
    // Both values must be set before Form_Load, which queries with them at once.
    picker.FormType = formType;
    picker.IdNum = txtIdNum->text();
    picker.Form_Load();
    ui::runModal(&picker);
    // The pick comes back through modMain(), not through the dialog's result. The picker's
    // Form_Load empties it first, so a blank here means that nothing was chosen.
    const QString picked = modMain().PickedPathologyRequestNo;
    // Closing the picker without a pick retrieves nothing.
    if (picked.trimmed().isEmpty()) {
        txtControlNum->setFocus();
        return;
    }
    txtControlNum->setText(picked);
    struct Kind {
        std::function<bool()> load;
        std::function<QString()> idNumber;
        std::function<void()> show;
        const char* notFound;
    };
    // One entry per form type, in the order of the combo box. The lambdas hold references to
    // locals of this method and are not to be kept beyond it.
    const Kind kinds[] = {
        {[&] { return m_request.GetRequest_Cytology(picked); }, [&] { return m_request.Idnumber(); }, [&] { ShowCytologyRequest(); },
         "Cytology Request Form not found!"},
        {[&] { return m_request.GetRequest_Surgical(picked); }, [&] { return m_request.Idnumber(); }, [&] { ShowSurgicalRequest(); },
         "Surgical Request Form not found!"},
        {[&] { return m_renal.Get_Renal(picked); }, [&] { return m_renal.get(clsRenalBiopsyRequest::IdNum); },
         [&] { ShowRenalRequest(); }, "Renal Biopsy Request Form not found!"},
    };
    // The index is forced into the range 0 to 2, so -1 would use the cytology entry instead of
    // reading outside the array.
    const Kind& kind = kinds[qBound(0, cboFormType->currentIndex(), 2)];
    try {
        if (kind.load()) {
            // If this changes the patient number, txtIdNum_Change clears the patient, cytology and
            // surgical boxes. That is why the patient is loaded next and the request's own texts
            // are shown last.
            txtIdNum->setText(kind.idNumber());
            ShowPatient();
            // The new patient cleared the box; the request keeps its number.
            txtControlNum->setText(picked);
            kind.show();
        } else {
            ui::message(QLatin1String(kind.notFound), L("File Not Found"), ui::Icon::Exclamation, this);
        }
    } catch (const db::DbError& e) {
        ui::message(L("Error: ") + e.description(), QString(), ui::Icon::None, this);
    }
    cmdClose->setFocus();
}

void frmCytology::cmdSave_Click()
{
    bool ok = false;
    int form = 3;
    // isVisibleTo tells whether the frame would show once the window does, so the choice depends
    // on ShowFormFrame alone and not on the window being on screen.
    if (fraCytology->isVisibleTo(this)) {
        form = 1;
        ok = SaveCytologyRequest();
    } else if (fraSurgical->isVisibleTo(this)) {
        form = 2;
        ok = SaveSurgicalRequest();
    } else {
        ok = SaveRenalRequest();
    }
    // A failed save keeps the window open with what was typed.
    if (!ok)
        return;
    PrintRequestForm(form);
    // Set before close(), because closeEvent reads it to decide whether to ask about unsaved data.
    m_saved = true;
    close();
}

void frmCytology::cmdClose_Click()
{
    // Makes closeEvent ask its question, which is where the user can still turn back.
    m_saved = false;
    close();
}

void frmCytology::closeEvent(QCloseEvent* e)
{
    // The question is skipped after a save. On a "no" the event is ignored, which is how Qt is
    // told to keep the window open.
    if (!m_saved && !ui::ask(L("Are you sure you want to exit without saving?"), L("Exit without saving"), true, this, ui::Icon::Critical)) {
        e->ignore();
        return;
    }
    e->accept();
    QDialog::closeEvent(e);
}

// --- the request picker -----------------------------------------------------

frmSearchRequests::frmSearchRequests(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmSearchRequests"));
    setWindowTitle(L("Histopath Request"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(L("Search Requests"), this);
    header->setObjectName(L("lblHeader_0"));
    layout->addWidget(header);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(L("txtSearch"));
    layout->addWidget(txtSearch);
    grdTable = new QTableWidget(this);
    grdTable->setObjectName(L("grdTable"));
    grdTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTable->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTable->verticalHeader()->hide();
    layout->addWidget(grdTable);
    cmdSelect = new QPushButton(L("&Select"), this);
    cmdSelect->setObjectName(L("cmdSelect"));
    cmdClose = new QPushButton(L("&Close Window"), this);
    cmdClose->setObjectName(L("cmdClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdClose);
    // Keeps Enter from pressing a button. Enter is handled in eventFilter, where it goes from the
    // search box to the grid and from the grid to the choice.
    for (QPushButton* b : {cmdSelect, cmdClose})
        b->setAutoDefault(false);
    layout->addLayout(buttons);

    txtSearch->installEventFilter(this);
    grdTable->installEventFilter(this);
    // textEdited is sent only for the user's own typing, so the setText in here does not call this
    // handler again. It does send textChanged, and the search then runs on the capitals.
    connect(txtSearch, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            // setText moves the cursor to the end. Putting it back lets the user go on typing in
            // the middle of the text.
            const int pos = txtSearch->cursorPosition();
            txtSearch->setText(t.toUpper());
            txtSearch->setCursorPosition(pos);
        }
    });
    connect(txtSearch, &QLineEdit::textChanged, this, [this] { FindTypedRequest(); });
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this] { cmdSelect_Click(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    // Closing writes no pick, so the number emptied by Form_Load stays empty and the caller sees
    // that nothing was chosen.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSearchRequests::Form_Load()
{
    EmbossHeader(this);
    // A cancel must never hand back an earlier pick.
    modMain().PickedPathologyRequestNo.clear();
    modMain().PickedPathologyFormType.clear();
    clsSearchRequests& search = pathology::sharedSearchRequests();
    search.FormType = FormType;
    db::Recordset rs;
    // clear() removes the headings as well as the cells, so both branches below set the headings
    // again.
    grdTable->clear();
    grdTable->setRowCount(0);
    if (search.Get_Requests(rs, IdNum)) {
        static const char* const headings[] = {"Control No.", "Request", "Patient No.", "Form Type"};
        grdTable->setColumnCount(rs.columnCount());
        QStringList labels;
        // The first four columns get fixed headings by position; further ones show the name from
        // the query. The test on c also keeps the index inside the array of four.
        for (int c = 0; c < rs.columnCount(); ++c)
            labels << (c < 4 ? QLatin1String(headings[c]) : rs.columnName(c));
        grdTable->setHorizontalHeaderLabels(labels);
        grdTable->setRowCount(rs.rowCount());
        for (int r = 0; r < rs.rowCount(); ++r)
            for (int c = 0; c < rs.columnCount(); ++c)
                grdTable->setItem(r, c, new QTableWidgetItem(rs.row(r).text(c)));
    } else {
        // With no requests the grid still shows its four headings, and SizeGrid finds the columns
        // it works on.
        grdTable->setColumnCount(4);
        grdTable->setHorizontalHeaderLabels({L("Control No."), L("Request"), L("Patient No."), L("Form Type")});
    }
    // A row is current from the start, so Select or Enter in the grid works without a click first.
    if (grdTable->rowCount() > 0)
        grdTable->setCurrentCell(0, 0);
    // Has to follow the column count, as widths and hidden states can be set only for columns that
    // exist.
    SizeGrid();
}

void frmSearchRequests::SizeGrid()
{
    grdTable->setColumnWidth(0, ui::twips(1400));
    grdTable->setColumnWidth(1, ui::twips(4000));
    // The patient number and form type are filled but kept out of sight; qMin guards against a
    // result with fewer than four columns.
    for (int c = 2; c < qMin(4, grdTable->columnCount()); ++c)
        grdTable->setColumnHidden(c, true);
    const int rowHeight = grdTable->verticalHeader()->defaultSectionSize();
    // Fixed room for 18 rows, the heading and 4 pixels more, however many requests there are. With
    // rows of 30 and a heading of 25 pixels that is 540 + 25 + 4 = 569.
    grdTable->setFixedHeight(rowHeight * 18 + grdTable->horizontalHeader()->sizeHint().height() + 4);
    grdTable->setMinimumWidth(ui::twips(5800));
}

void frmSearchRequests::FindTypedRequest()
{
    const QString typed = txtSearch->text();
    int found = -1;
    for (int r = 0; r < grdTable->rowCount(); ++r) {
        const QTableWidgetItem* item = grdTable->item(r, 0);
        // Compares the start of the control number, ignoring case, and the first match from the
        // top wins: "12" finds 1203 before 1210 if it is listed first. An empty search text
        // matches the first row.
        if (item && item->text().startsWith(typed, Qt::CaseInsensitive)) {
            found = r;
            break;
        }
    }
    // Without a match the earlier row stays selected, so a mistyped character does not lose the
    // place.
    if (found < 0)
        return;
    grdTable->setCurrentCell(found, 0);
    grdTable->selectRow(found);
    grdTable->scrollToItem(grdTable->item(found, 0));
}

void frmSearchRequests::cmdSelect_Click()
{
    const int row = grdTable->currentRow();
    // With no current row the pick becomes an empty string, which the caller treats like a
    // cancelled search.
    const QTableWidgetItem* item = row >= 0 ? grdTable->item(row, 0) : nullptr;
    modMain().PickedPathologyRequestNo = item ? item->text() : QString();
    modMain().PickedPathologyFormType = FormType;
    accept();
}

bool frmSearchRequests::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Enter or Down moves from the search box to the grid, where the found row is already
        // current; a second Enter then takes it.
        if (o == txtSearch && ((isEnter(e) && grdTable->isVisible()) || k == Qt::Key_Down)) {
            grdTable->setFocus();
            return true;
        }
        // Double click and the Select button end in the same method, so all three ways of choosing
        // behave alike.
        if (o == grdTable && isEnter(e)) {
            cmdSelect_Click();
            return true;
        }
    }
    if (e->type() == QEvent::FocusIn && o == txtSearch)
        txtSearch->selectAll();
    return QDialog::eventFilter(o, e);
}

// --- the tabular urinalysis grid ---------------------------------------------

frmTabularResult::frmTabularResult(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmTabularResult"));
    setWindowTitle(L("Form1"));
    auto* layout = new QVBoxLayout(this);
    MSHFlexGrid1 = new QTableWidget(2, 2, this);
    MSHFlexGrid1->setObjectName(L("MSHFlexGrid1"));
    MSHFlexGrid2 = new QTableWidget(this);
    MSHFlexGrid2->setObjectName(L("MSHFlexGrid2"));
    for (QTableWidget* g : {MSHFlexGrid1, MSHFlexGrid2})
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(MSHFlexGrid1);
    layout->addWidget(MSHFlexGrid2);
    resize(ui::twips(12000), ui::twips(8000));
}

void frmTabularResult::Form_Load()
{
    db::Recordset rs;
    try {
        rs = pathology::tabularUrinalysis(*modMain().Connection);
    } catch (const db::DbError& e) {
        // The window stays open after the error. rs is then still empty, so the first grid keeps
        // its starting size and the second gets no rows.
        ui::message(L("Error: ") + e.description(), QString(), ui::Icon::None, this);
    }
    if (!rs.isEmpty()) {
        // The first grid: a heading row and a row-header column around the
        // result, as a bound grid shows it.
        MSHFlexGrid1->setRowCount(rs.rowCount());
        MSHFlexGrid1->setColumnCount(rs.columnCount());
        MSHFlexGrid1->setHorizontalHeaderLabels(rs.columns());
        for (int r = 0; r < rs.rowCount(); ++r)
            for (int c = 0; c < rs.columnCount(); ++c)
                MSHFlexGrid1->setItem(r, c, new QTableWidgetItem(rs.row(r).text(c)));
    }
    // The second grid shows the same data with rows and columns exchanged. It is filled outside
    // the test above, so an empty result also reaches this call.
    const QList<QStringList> copy = pathology::transposeUrinalysis(rs);
    MSHFlexGrid2->setRowCount(int(copy.size()));
    // The width comes from the first row, so the rows are expected to be equally long. The test
    // avoids calling first() on an empty list.
    MSHFlexGrid2->setColumnCount(copy.isEmpty() ? 0 : int(copy.first().size()));
    for (int r = 0; r < copy.size(); ++r)
        for (int c = 0; c < copy[r].size(); ++c)
            MSHFlexGrid2->setItem(r, c, new QTableWidgetItem(copy[r][c]));
}

} // namespace lab
