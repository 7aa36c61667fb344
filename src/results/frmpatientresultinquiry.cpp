/*
 * Runs a patient search on one criterion, lists the hits and sends the chosen row on to result
 * viewing, result editing or a printed logbook. StartSearch checks that something was typed,
 * LoadPatients fills the list, and choose picks the next step from SearchType; within the result
 * step ExamMode decides between viewer and editor. The cells are read back by column number, so
 * SetListColumns, LoadPatients and the openers must agree on the column order. LoadPatientInfo
 * looks up m_admissionNumber, which has to be set from the row first. SearchType has to be set
 * before the first show, because Form_Load lays out the columns once.
 */
#include "results/frmpatientresultinquiry.h"
#include "lookup/frmrequestform.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "reports/frmdateentry.h"
#include "results/frmeditresult.h"
#include "results/resultscore.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "suite/factory.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lab {

namespace {

// LoadPatientInfo copies these columns into m_info under the same names. OpenPatientResults and
// OpenRequestForm look values up by those strings, and a name missing here reads there as an empty
// string, with no error.
const char* const kInfoColumns[] = {"PatientName", "Sex", "Age", "CivilStatus", "RoomID", "RoomClass", "HouseStreet",
                                    "Barangay", "ZipCode", "Province", "Physician", "RefNum", "ORNum"};

// The row icons: a bed for in-patients, a coin for cash patients, a door for
// out-patients, drawn as coloured marks.
QIcon rowIcon(const QString& key)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    // Green stands for in-patients and amber for cash patients; any other key gets blue, an
    // unknown one included.
    const QColor colour = key == QLatin1String("In") ? QColor(0x2e, 0x7d, 0x32) : key == QLatin1String("Cash") ? QColor(0xf9, 0xa8, 0x25)
                                                                                                            : QColor(0x15, 0x65, 0xc0);
    painter.setBrush(colour);
    painter.setPen(colour.darker());
    if (key == QLatin1String("Out"))
        painter.drawRect(3, 3, 10, 10);
    else
        painter.drawEllipse(2, 2, 12, 12);
    return QIcon(p);
}

} // namespace

frmPatientResultInquiry::frmPatientResultInquiry(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPatientResultInquiry"));
    setWindowTitle(QStringLiteral("Patient's Result Inquiry"));
    auto* outer = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("imgSplitter"));
    outer->addWidget(splitter, 1);

    m_searchPane = new QWidget(splitter);
    m_searchPane->setObjectName(QStringLiteral("Picture1"));
    auto* left = new QVBoxLayout(m_searchPane);
    auto* heading = new QLabel(QStringLiteral("Patient Searching"), m_searchPane);
    heading->setObjectName(QStringLiteral("Label2"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(12);
    heading->setFont(f);
    left->addWidget(heading);
    auto* Frame3 = new QGroupBox(QStringLiteral("Patient Type"), m_searchPane);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* types = new QVBoxLayout(Frame3);
    const char* const typeCaptions[] = {"&In Patient", "&Regular Patient", "&Cash Patient"};
    for (int i = 0; i < 3; ++i) {
        optPatientType[i] = new QRadioButton(QLatin1String(typeCaptions[i]), Frame3);
        optPatientType[i]->setObjectName(QStringLiteral("optPatientType_%1").arg(i));
        types->addWidget(optPatientType[i]);
        // clicked comes from the user's click or key, not from setChecked, so checking the first
        // button below does not run optPatientType_Click.
        connect(optPatientType[i], &QRadioButton::clicked, this, [this, i] { optPatientType_Click(i); });
    }
    optPatientType[0]->setChecked(true);
    left->addWidget(new QLabel(QStringLiteral("Search Category"), m_searchPane));
    auto* criteria = new QGridLayout;
    // The index names the criterion throughout: 0 last name, 1 hospital number, 2 admission
    // number, 3 charge slip, 4 O&R number. StartSearch passes the boxes to LoadPatients in this
    // order.
    const char* const labels[] = {" &Lastname :", "&Hospital Number :", "&Admission Number :", "Charge Slip &Number:", "O&R Number"};
    for (int i = 0; i < 5; ++i) {
        txtSearchCategory[i] = new QLineEdit(m_searchPane);
        txtSearchCategory[i]->setObjectName(QStringLiteral("txtSearchCategory_%1").arg(i));
        txtSearchCategory[i]->installEventFilter(this);
        connect(txtSearchCategory[i], &QLineEdit::returnPressed, this, [this] {
            m_admissionNumber.clear();
            m_hospNum.clear();
            StartSearch();
        });
        // Typed letters come out in capitals; an apostrophe is dropped.
        connect(txtSearchCategory[i], &QLineEdit::textEdited, this, [this, i](const QString& t) {
            QString fixed = t.toUpper();
            fixed.remove(QLatin1Char('\''));
            // setText emits no textEdited, so this handler does not call itself. It does move the
            // cursor to the end, hence the restore, capped at the new length: typing the
            // apostrophe of O' leaves O, and position 2 becomes 1.
            if (fixed != t) {
                const int pos = txtSearchCategory[i]->cursorPosition();
                txtSearchCategory[i]->setText(fixed);
                txtSearchCategory[i]->setCursorPosition(std::min(pos, int(fixed.size())));
            }
        });
    }
    // The rows on the screen have their own order: the charge slip stands first and the O&R number
    // second, while their indexes stay 3 and 4.
    const int order[] = {3, 4, 0, 1, 2};
    for (int row = 0; row < 5; ++row) {
        const int i = order[row];
        auto* label = new QLabel(QLatin1String(labels[i]), m_searchPane);
        label->setBuddy(txtSearchCategory[i]);
        if (i == 4) {
            lblORNum = label;
            lblORNum->setObjectName(QStringLiteral("lblORNum"));
            lblORNum->hide();
            txtSearchCategory[4]->hide();
        }
        criteria->addWidget(label, row, 0);
        criteria->addWidget(txtSearchCategory[i], row, 1);
    }
    left->addLayout(criteria);
    cmdSearch = new QPushButton(QStringLiteral("&Search"), m_searchPane);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    left->addWidget(cmdSearch);
    connect(cmdSearch, &QPushButton::clicked, this, [this] { StartSearch(); });
    // The patient type stands under the search it narrows, where Tab reaches
    // it: the window opens with the keys in the charge-slip box.
    left->addWidget(Frame3);

    auto* legend = new QGroupBox(QStringLiteral("LEGEND :"), m_searchPane);
    legend->setObjectName(QStringLiteral("fraLegend"));
    auto* ll = new QVBoxLayout(legend);
    for (const auto& [key, text] : {std::pair{"In", "In-Patient"}, std::pair{"Out", "Out-Patient"}, std::pair{"Cash", "Cash Patient"}}) {
        auto* row = new QHBoxLayout;
        auto* icon = new QLabel(legend);
        icon->setPixmap(rowIcon(QLatin1String(key)).pixmap(16, 16));
        row->addWidget(icon);
        row->addWidget(new QLabel(QLatin1String(text), legend), 1);
        ll->addLayout(row);
    }
    left->addWidget(legend);

    // The second search group, never shown.
    txtSearch = new QLineEdit(m_searchPane);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    cboSearch = new QComboBox(m_searchPane);
    cboSearch->setObjectName(QStringLiteral("cboSearch"));
    cboSearch->addItems({QStringLiteral("Last Name"), QStringLiteral("Hospital #")});
    cmdFind = new QPushButton(QStringLiteral("Find"), m_searchPane);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    for (QWidget* w : {static_cast<QWidget*>(txtSearch), static_cast<QWidget*>(cboSearch), static_cast<QWidget*>(cmdFind)})
        w->hide();
    connect(cmdFind, &QPushButton::clicked, this, [this] { StartSearch(); });
    left->addStretch();

    auto* Frame5 = new QWidget(splitter);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    auto* right = new QVBoxLayout(Frame5);
    lvwLookUp = new QTreeWidget(Frame5);
    lvwLookUp->setObjectName(QStringLiteral("lvwLookUp"));
    lvwLookUp->setRootIsDecorated(false);
    lvwLookUp->setAllColumnsShowFocus(true);
    lvwLookUp->setContextMenuPolicy(Qt::CustomContextMenu);
    lvwLookUp->installEventFilter(this);
    right->addWidget(lvwLookUp, 1);
    pbLoading = new QProgressBar(Frame5);
    pbLoading->setObjectName(QStringLiteral("pbLoading"));
    pbLoading->hide();
    right->addWidget(pbLoading);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({320, 900});
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    outer->addWidget(StatusBar1);

    mnuPrint = new QMenu(QStringLiteral("&Print"), this);
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    QAction* mnuRequestForm = mnuPrint->addAction(QStringLiteral("&Request Form"));
    mnuRequestForm->setObjectName(QStringLiteral("mnuRequestForm"));
    connect(mnuRequestForm, &QAction::triggered, this, [this] { OpenRequestForm(); });
    // The request form is offered in mode A alone. The point comes in viewport coordinates, below
    // the header, so it is mapped through the viewport and not through the list itself.
    connect(lvwLookUp, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (SearchType == QLatin1String("A"))
            mnuPrint->popup(lvwLookUp->viewport()->mapToGlobal(at));
    });
    connect(lvwLookUp, &QTreeWidget::itemDoubleClicked, this, [this] { lvwLookUp_DblClick(); });
    connect(lvwLookUp->header(), &QHeaderView::sectionClicked, this, [this](int col) { lvwLookUp_ColumnClick(col); });

    // The charge-slip box comes first: the window opens with the keys there
    // (a number typed at once lands in it), then the other criteria, the
    // search, the patient type and the list: first, an option would take the
    // keys, showing no mark, and Down would change the patient type.
    QWidget* const tabOrder[] = {txtSearchCategory[3], txtSearchCategory[0], txtSearchCategory[1], txtSearchCategory[2], cmdSearch,
                                 optPatientType[0],   optPatientType[1],    optPatientType[2],    lvwLookUp};
    // setTabOrder links two widgets at a time, so the chain is built in pairs from front to back;
    // out of order, a later call could break an earlier link.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    resize(1250, 620);
}

void frmPatientResultInquiry::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Form_Load();
}

void frmPatientResultInquiry::Form_Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    SetListColumns();
}

// Columns 0 to 4 are there in all modes; mode B adds RequestNum as column 5, which
// PrintCrossmatchLogbook reads. A new heading needs its width too, since the loop below runs over
// widths. The list stays disabled until a search enables it.
void frmPatientResultInquiry::SetListColumns()
{
    lvwLookUp->clear();
    QStringList headings{QStringLiteral("Adm. #"), QStringLiteral("Hosp. #"), QStringLiteral("Last Name"), QStringLiteral("First Name"),
                         QStringLiteral("Middle Name")};
    QList<int> widths{1500, 1500, 3000, 3000, 3000};
    if (SearchType == QLatin1String("B")) {
        headings << QStringLiteral("RequestNum");
        widths << 1800;
    }
    lvwLookUp->setColumnCount(int(headings.size()));
    lvwLookUp->setHeaderLabels(headings);
    for (int i = 0; i < widths.size(); ++i)
        lvwLookUp->setColumnWidth(i, ui::twips(widths.at(i)));
    lvwLookUp->setEnabled(false);
}

namespace {

// Tells a deliberate move, by mouse, Tab, Shift+Tab or a label's shortcut, from focus that returns
// with the window or is given by setFocus, whose default reason is OtherFocusReason. The setFocus
// calls in this class therefore do not empty the boxes.
bool movedThere(Qt::FocusReason reason)
{
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

} // namespace

bool frmPatientResultInquiry::eventFilter(QObject* watched, QEvent* event)
{
    for (QLineEdit* box : txtSearchCategory) {
        // Going to a box empties all five: a search carries one criterion.
        // The focus coming back with the window (it opened, a message
        // closed) is no going: what was typed stays.
        if (watched == box && event->type() == QEvent::FocusIn && movedThere(static_cast<QFocusEvent*>(event)->reason())) {
            for (QLineEdit* other : txtSearchCategory)
                other->clear();
        }
    }
    // Enter opens the current row. Returning true ends the event here; passed on, it could reach
    // the dialog, which presses its default button on Enter.
    if (watched == lvwLookUp && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            lvwLookUp_KeyPress();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmPatientResultInquiry::StartSearch()
{
    bool any = !txtSearch->text().trimmed().isEmpty();
    for (QLineEdit* box : txtSearchCategory)
        any = any || !box->text().trimmed().isEmpty();
    // A box of blanks carries no criterion either.
    if (!any) {
        ui::message(QStringLiteral("Please fill in one of the Search Categories first!"), QStringLiteral("Message"), ui::Icon::Exclamation, this);
        if (SearchType == QLatin1String("A")) {
            if (txtSearchCategory[3]->isVisible())
                txtSearchCategory[3]->setFocus();
        } else if (txtSearchCategory[0]->isVisible()) {
            txtSearchCategory[0]->setFocus();
        }
        return;
    }
    // The numbers of an earlier choice are dropped before the new search, so AdmissionNumber() and
    // HospNum() stay empty until a row is opened.
    m_admissionNumber.clear();
    m_hospNum.clear();
    LoadPatients(txtSearchCategory[0]->text(), txtSearchCategory[1]->text(), txtSearchCategory[2]->text(), txtSearchCategory[3]->text(),
                 txtSearchCategory[4]->text());
}

// Runs the query and replaces the list with its rows. On a database error the message is shown and
// the earlier rows stay; with no hits the list is emptied and disabled; with hits the first row
// becomes current and takes the focus, so Enter works at once.
void frmPatientResultInquiry::LoadPatients(const QString& lastName, const QString& hospNum, const QString& admissionNum,
                                           const QString& csNum, const QString& orNum)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pbLoading->show();
    lvwLookUp->setEnabled(true);
    // A charge slip number outranks the patient type: with one typed, type is 3 even when In
    // Patient is checked. Without it the checked button gives 0 or 1, and 2 is what remains for
    // cash patients.
    int type = 2;
    if (!csNum.isEmpty())
        type = 3;
    else if (optPatientType[0]->isChecked())
        type = 0;
    else if (optPatientType[1]->isChecked())
        type = 1;
    db::Recordset rs;
    try {
        rs = results::searchPatients(*modMain().Connection, SearchType, lastName, hospNum, admissionNum, type, csNum, orNum);
    } catch (const db::DbError& e) {
        // Qt stacks override cursors, so this early return needs its own restore. It comes before
        // the message, or the box would stand under a wait cursor.
        QApplication::restoreOverrideCursor();
        pbLoading->hide();
        ui::message(e.description(), QString(), ui::Icon::None, this);
        return;
    }
    // With minimum and maximum both 0 a QProgressBar shows a busy animation, so an empty result
    // gets 1 as its maximum.
    pbLoading->setMaximum(std::max(1, rs.rowCount()));
    if (rs.isEmpty()) {
        lvwLookUp->clear();
        lvwLookUp->setEnabled(false);
    } else {
        lvwLookUp->setEnabled(true);
        lvwLookUp->clear();
        const bool crossmatch = SearchType == QLatin1String("B");
        for (const db::Row r : rs) {
            pbLoading->setValue(r.index() + 1);
            const QString adm = r.text(QStringLiteral("Adm. #"));
            const QString hosp = r.text(QStringLiteral("Hosp. #"));
            QStringList cells{adm, hosp, r.text(QStringLiteral("Last Name")), r.text(QStringLiteral("First Name")),
                              r.text(QStringLiteral("Middle Name"))};
            if (crossmatch)
                cells << r.text(QStringLiteral("RequestNum"));
            auto* item = new QTreeWidgetItem(cells);
            const QString key = results::patientIcon(adm, hosp);
            item->setIcon(0, rowIcon(key));
            item->setData(0, Qt::UserRole, key);
            lvwLookUp->addTopLevelItem(item);
        }
        lvwLookUp->setCurrentItem(lvwLookUp->topLevelItem(0));
        lvwLookUp->setFocus();
    }
    QApplication::restoreOverrideCursor();
    pbLoading->setValue(0);
    pbLoading->hide();
}

// A new patient type starts over: the remembered numbers, the typed criteria and the listed rows
// belong to the old type and go. No search is run.
void frmPatientResultInquiry::optPatientType_Click(int index)
{
    m_admissionNumber.clear();
    m_hospNum.clear();
    m_patientType = index;
    for (QLineEdit* box : txtSearchCategory)
        box->clear();
    lvwLookUp->clear();
    if (txtSearchCategory[0]->isVisible())
        txtSearchCategory[0]->setFocus();
    // In mode A the charge-slip box takes the focus just given to the last name, so this call has
    // to come second.
    if (SearchType == QLatin1String("A") && txtSearchCategory[3]->isVisible())
        txtSearchCategory[3]->setFocus();
}

// A double click on a disabled list brings the message that there are no records; Enter does not
// test for that.
void frmPatientResultInquiry::lvwLookUp_DblClick() { choose(true); }
void frmPatientResultInquiry::lvwLookUp_KeyPress() { choose(false); }

void frmPatientResultInquiry::choose(bool fromDoubleClick)
{
    if (fromDoubleClick && !lvwLookUp->isEnabled()) {
        ui::message(QStringLiteral("No records found!\nSorry you can't proceed!"), QString(), ui::Icon::Information, this);
        return;
    }
    // No row chosen: nothing to do.
    if (!lvwLookUp->currentItem())
        return;
    // An empty SearchType is result mode, B prints the crossmatch logbook, and any other value, A
    // included, prints the patient's logbook for the hospital number in column 1.
    if (SearchType.isEmpty())
        OpenPatientResults();
    else if (SearchType == QLatin1String("B"))
        PrintCrossmatchLogbook();
    else
        PrintPatientLogbook(lvwLookUp->currentItem()->text(1));
}

// Fills m_info for m_admissionNumber, so callers set that first. A DbError passes through to them,
// and as the clearing comes before the call, m_info is then empty too.
void frmPatientResultInquiry::LoadPatientInfo()
{
    // A patient that is not found leaves no earlier patient's values behind.
    m_info.clear();
    const db::Recordset rs = modMain().Connection->call(QStringLiteral("Lab_Get_PatientInfo"), {m_admissionNumber});
    if (rs.isEmpty())
        return;
    const db::Row r = rs.first();
    // A column the result lacks is stored as an empty string instead of being read, so a found
    // patient has all the names of kInfoColumns as keys.
    for (const char* col : kInfoColumns)
        m_info.insert(QLatin1String(col), rs.hasColumn(QLatin1String(col)) ? r.text(QLatin1String(col)) : QString());
}

void frmPatientResultInquiry::OpenPatientResults()
{
    QTreeWidgetItem* item = lvwLookUp->currentItem();
    if (!item)
        return;
    ModMain& m = modMain();
    m_hospNum = item->text(1);
    m_admissionNumber = item->text(0);
    // Cells DOE, JANE and ANN give "DOE, JANE ANN"; with no middle name a blank is left at the
    // end.
    const QString name = item->text(2) + QStringLiteral(", ") + item->text(3) + QLatin1Char(' ') + item->text(4);
    if (ExamMode) {
        try {
            LoadPatientInfo();
        } catch (const db::DbError& e) {
            ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
            return;
        }
        // m_valid means that the lookup raised no error. A patient without a row gets here too,
        // and age, sex and civil status are then empty.
        m_valid = true;
        frmEditResult w(this);
        w.txtHospNum->setText(m_hospNum);
        w.txtPatientName->setText(name);
        w.txtAccountNum->clear();
        w.txtAge->setText(m_info.value(QStringLiteral("Age")));
        w.txtSex->setText(m_info.value(QStringLiteral("Sex")));
        w.Status = m_info.value(QStringLiteral("CivilStatus"));
        w.Idnumber = m_admissionNumber;
        w.CSNumber = txtSearchCategory[3]->text();
        ui::runModal(&w);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Creating the viewer can fail apart from any database error, so it has its own handler,
        // which restores the cursor and leaves before m_viewer is used.
        m_viewer = suite::ComponentFactory::create<suite::IResultViewer>(suite::kResultViewerClass);
    } catch (const suite::ComponentError&) {
        QApplication::restoreOverrideCursor();
        ui::message(QStringLiteral("Please install 'Movrisk.dll'."), QString(), ui::Icon::Exclamation, this);
        return;
    }
    try {
        LoadPatientInfo();
        m_valid = true;
        // The viewer is told the patient, user and mode before Show_Results. With no current user
        // the user id is an empty string; department BBK gets mode 2, the others 0.
        m_viewer->Idnumber(m_admissionNumber);
        m_viewer->UserID(m.CurrentUser ? m.CurrentUser->Employeecode() : QString());
        m_viewer->HospitalNumber(m_hospNum);
        m_viewer->CSNumber(txtSearchCategory[3]->text());
        m_viewer->ViewMode(m.UserDepartment == QLatin1String("BBK") ? QStringLiteral("2") : QStringLiteral("0"));
        QApplication::restoreOverrideCursor();
        m_viewer->Show_Results();
    } catch (const db::DbError& e) {
        QApplication::restoreOverrideCursor();
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
    m_viewer.reset();
}

// Needs mode B, whose rows alone have a column 5; in other modes text(5) would give an empty
// request number. This report takes the address last, whereas the patient's logbook takes it
// first.
void frmPatientResultInquiry::PrintCrossmatchLogbook()
{
    QTreeWidgetItem* item = lvwLookUp->currentItem();
    if (!item)
        return;
    OpenReport(QCoreApplication::applicationDirPath() + QStringLiteral("\\Lab_LogbookCrossmatch.RPT"), QStringLiteral("LABORATORY"),
               {item->text(5), modMain().HospitalAddress});
    ShowReport(false, QStringLiteral("LRA Logbook"), false);
}

void frmPatientResultInquiry::PrintPatientLogbook(const QString& hospNum)
{
    ModMain& m = modMain();
    {
        // The block destroys the date dialog before the report opens. Its answer is read from
        // ModMain, not from d: a start date of CANCEL means that nothing is printed.
        frmDateEntry d(this);
        d.lblTitle->setText(QStringLiteral("LRA Logbook"));
        d.ShowModal();
    }
    if (m.ReportStartDate == QLatin1String("CANCEL"))
        return;
    OpenReport(QCoreApplication::applicationDirPath() + QStringLiteral("\\LRA_Logbook_PerPatient.RPT"), QStringLiteral("LABORATORY"),
               {m.HospitalAddress, hospNum, m.ReportStartDate, m.ReportEndDate});
    ShowReport(false, QStringLiteral("LRA Logbook"), false);
}

// Works on the current row. The two numbers are set before LoadPatientInfo, which searches by the
// admission number, and no form opens when that lookup fails.
void frmPatientResultInquiry::OpenRequestForm()
{
    QTreeWidgetItem* item = lvwLookUp->currentItem();
    if (!item)
        return;
    m_hospNum = item->text(1);
    m_admissionNumber = item->text(0);
    try {
        LoadPatientInfo();
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    lookup::RequestFormHeader h;
    h.idNumber = m_admissionNumber;
    // A typed charge slip wins over the one on record: with 5012 in the box and RefNum 4990 the
    // form gets 5012, with an empty box 4990.
    h.chargeSlip = txtSearchCategory[3]->text().isEmpty() ? m_info.value(QStringLiteral("RefNum")) : txtSearchCategory[3]->text();
    h.orNum = m_info.value(QStringLiteral("ORNum"));
    h.hospNum = m_hospNum;
    h.patientName = m_info.value(QStringLiteral("PatientName"));
    h.age = m_info.value(QStringLiteral("Age"));
    h.sex = m_info.value(QStringLiteral("Sex"));
    h.roomNum = m_info.value(QStringLiteral("RoomID"));
    h.roomClass = m_info.value(QStringLiteral("RoomClass"));
    h.admNum = m_admissionNumber;
    h.house = m_info.value(QStringLiteral("HouseStreet"));
    h.barangay = m_info.value(QStringLiteral("Barangay"));
    h.zipCode = m_info.value(QStringLiteral("ZipCode"));
    h.town = m_info.value(QStringLiteral("Province"));
    h.physician = m_info.value(QStringLiteral("Physician"));
    frmRequestForm::open(h);
}

// One direction serves all columns and is turned round on each call, so changing to another column
// reverses it too. Cells compare as text: 10 sorts before 9.
void frmPatientResultInquiry::lvwLookUp_ColumnClick(int column)
{
    m_order = m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    lvwLookUp->sortItems(column, m_order);
    lvwLookUp->header()->setSortIndicatorShown(true);
    lvwLookUp->header()->setSortIndicator(column, m_order);
}

// x is changed in place, so the caller gets the clamped value back. At a width of 1250, 20 becomes
// 50 and 1240 becomes 1200.
void frmPatientResultInquiry::SizeControls(int& x)
{
    // The inner max keeps the upper bound from falling below 50 in a narrow window, because
    // std::clamp is undefined when the bounds cross. At width 80 both bounds are 50.
    x = std::clamp(x, 50, std::max(50, width() - 50));
    if (auto* splitter = findChild<QSplitter*>(QStringLiteral("imgSplitter")))
        splitter->setSizes({x, std::max(0, width() - x)});
}

// Escape and the window's close button both lead here through QDialog, so one question covers
// them, and a refusal keeps the window open with SearchType unchanged.
void frmPatientResultInquiry::reject()
{
    if (!ui::ask(QStringLiteral("Are you sure you want to exit?"), QStringLiteral("Message"), true, this))
        return;
    SearchType.clear();
    QDialog::reject();
}

} // namespace lab
