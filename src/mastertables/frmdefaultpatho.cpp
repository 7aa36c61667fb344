/*
 * Ties weekdays to one doctor. Enter in the name box runs the doctor search, which fills the
 * hidden code box, the name, the signature and the weekday marks; Save reads the code and the
 * marks back from those widgets and hands them to the save function. The hidden code box is
 * therefore what says whose schedule is being edited. The weekday list has to be filled before
 * marks are read or set, because a mark is addressed by its row.
 */
#include "mastertables/frmdefaultpatho.h"
#include "mastertables/defaultpathocore.h"
#include "mastertables/doctorlisting.h"
#include "mastertables/doctorpicker.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lab {

using namespace mastertables;

// Fills the weekday list last, because Form_Load writes to lstDate, which must exist by then.
frmDefaultPatho::frmDefaultPatho(QWidget* parent)
    : QDialog(parent)
    , ProgramFolder(QCoreApplication::applicationDirPath())
{
    setObjectName(QStringLiteral("frmDefaultPatho"));
    setWindowTitle(QStringLiteral("Default Pathologist"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(QStringLiteral("Set Default Pathologist"), this);
    header->setObjectName(QStringLiteral("lblHeader"));
    QFont f = header->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    header->setFont(f);
    layout->addWidget(header);

    auto* g = new QGridLayout;
    txtDoctor = new QLineEdit(this);
    txtDoctor->setObjectName(QStringLiteral("txtDoctor"));
    txtDoctor->installEventFilter(this);
    txtDoctorID = new QLineEdit(this);
    txtDoctorID->setObjectName(QStringLiteral("txtDoctorID"));
    txtDoctorID->hide();
    lstDate = new QListWidget(this);
    lstDate->setObjectName(QStringLiteral("lstDate"));
    imgPhoto = new QLabel(this);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setMinimumSize(ui::twips(3000), ui::twips(1500));
    imgPhoto->setScaledContents(true);
    imgPhoto->setFrameShape(QFrame::Box);
    g->addWidget(new QLabel(QStringLiteral(" Doctor Name :"), this), 0, 0);
    g->addWidget(txtDoctor, 0, 1);
    g->addWidget(new QLabel(QStringLiteral(" Schedule :"), this), 1, 0, Qt::AlignTop);
    g->addWidget(lstDate, 1, 1);
    g->addWidget(imgPhoto, 1, 2);
    layout->addLayout(g);

    auto* buttons = new QHBoxLayout;
    cmdAddPicture = new QPushButton(QStringLiteral("Add Scanned Signature"), this);
    cmdAddPicture->setObjectName(QStringLiteral("cmdAddPicture"));
    cmdSave = new QPushButton(QStringLiteral("&Save "), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Push buttons in a QDialog are auto-default, so Enter pressed in the weekday list, for
    // instance, would click one of them. With that off, Enter only serves the name box.
    for (QPushButton* b : {cmdAddPicture, cmdSave, cmdClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(cmdAddPicture, &QPushButton::clicked, this, &frmDefaultPatho::cmdAddPicture_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmDefaultPatho::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmDefaultPatho::cmdClose_Click);
    Form_Load();
}

// Clears the list first, so that calling it again leaves one row per weekday, all unmarked.
void frmDefaultPatho::Form_Load()
{
    lstDate->clear();
    for (const QString& entry : weekdayEntries()) {
        auto* item = new QListWidgetItem(weekdayName(entry), lstDate);
        // The row shows only the name; the whole entry is kept with it because LoadSchedule
        // derives the weekday's code from it.
        item->setData(Qt::UserRole, entry);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state; the flag alone is not enough.
        item->setCheckState(Qt::Unchecked);
    }
}

// One value per row in list order. cmdSave_Click pairs them by position with weekdayEntries(), so
// the rows must stay in the order Form_Load gave them.
QList<bool> frmDefaultPatho::marks() const
{
    QList<bool> m;
    for (int i = 0; i < lstDate->count(); ++i)
        m << (lstDate->item(i)->checkState() == Qt::Checked);
    return m;
}

// An index outside the list finds no item and changes nothing.
void frmDefaultPatho::setMarked(int index, bool marked)
{
    if (QListWidgetItem* item = lstDate->item(index))
        item->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
}

// Gets a code from the picker, lets the listing look it up, and shows the record found. Nothing on
// screen changes until a doctor is found.
void frmDefaultPatho::txtDoctor_Enter()
{
    QString code;
    if (std::shared_ptr<IDoctorPicker> picker = makeDoctorPicker()) {
        picker->setIsPathologist(true);
        picker->setSearchText(txtDoctor->text());
        picker->ShowModal();
        code = picker->ResultCode();
    } else {
        // Without a picker the typed text itself is looked up as the code.
        code = txtDoctor->text();
    }
    const std::shared_ptr<IDoctorListing> listing = doctorListing();
    if (!listing)
        return;
    listing->SearchMode = true;
    if (!listing->SearchListing(code, kDoctorListingKind))
        return;  // no doctor found: the doctor shown and the marks stay
    const DoctorRecord d = listing->doctorRecord();
    // Another doctor: nothing of the previous one (days, signature) stays.
    if (d.ResultCode.trimmed() != txtDoctorID->text().trimmed()) {
        for (int i = 0; i < lstDate->count(); ++i)
            setMarked(i, false);
        imgPhoto->clear();
    }
    // Replaced only after the comparison above, which needs the previous doctor's code.
    txtDoctorID->setText(d.ResultCode);
    txtDoctor->setText(d.LastName + QLatin1Char(',') + d.FirstName);
    // Built from the two boxes just set, so it must come after them.
    m_picturePath = signaturePicturePath(ProgramFolder, txtDoctor->text(), txtDoctorID->text());
    if (QFileInfo::exists(m_picturePath))
        showPicture(m_picturePath);
    LoadSchedule(txtDoctorID->text());
}

// Only adds marks and never removes one: clearing the previous doctor's marks is left to
// txtDoctor_Enter. If the query fails, the marks stay as they are.
void frmDefaultPatho::LoadSchedule(const QString& doctorCode)
{
    QString dateCode;
    try {
        dateCode = storedSchedule(*modMain().Connection, doctorCode);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    const QSet<QString> codes = scheduleCodes(dateCode);
    for (int i = 0; i < lstDate->count(); ++i)
        if (codes.contains(weekdayCode(lstDate->item(i)->data(Qt::UserRole).toString())))
            setMarked(i, true);
}

// Every refusal or database error leaves the dialog open with its entries, so the user can correct
// them and save again; only a successful save closes it.
void frmDefaultPatho::cmdSave_Click()
{
    const ScheduleTexts t = scheduleTexts(weekdayEntries(), marks());
    PathoSaveResult result;
    try {
        result = saveDefaultPathologist(*modMain().Connection, txtDoctorID->text(), t);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QStringLiteral("Save Error"), ui::Icon::Exclamation, this);
        return;
    }
    if (result == PathoSaveResult::NoDoctor) {
        ui::message(QStringLiteral("Choose the doctor first: type the name and press Enter."), windowTitle(), ui::Icon::Exclamation, this);
        txtDoctor->setFocus();
        return;
    }
    if (result == PathoSaveResult::Taken) {
        ui::message(QStringLiteral("Schedule is already filled up. Please change the schedule entered."), QString(), ui::Icon::Critical, this);
        return;
    }
    ui::message(QStringLiteral("Default Radiologist Successfully Saved!"), QString(), ui::Icon::None, this);
    close();
}

// Loads into a local pixmap first, so an unreadable file leaves the picture on screen untouched.
void frmDefaultPatho::showPicture(const QString& file)
{
    QPixmap picture;
    if (!picture.load(file)) {
        ui::message(QStringLiteral("ERROR: ") + QStringLiteral("The file %1 cannot be shown as a picture.").arg(file), QString(),
                    ui::Icon::None, this);
        return;
    }
    imgPhoto->setPixmap(picture);
}

void frmDefaultPatho::cmdAddPicture_Click()
{
    QFileDialog dlgPhoto(this, QString(), QString(), QStringLiteral("JPEG Files (*.jpg)"));
    dlgPhoto.setObjectName(QStringLiteral("dlgPhoto"));
    dlgPhoto.setOption(QFileDialog::DontUseNativeDialog);
    dlgPhoto.setFileMode(QFileDialog::ExistingFile);
    const bool accepted = ui::runModal(&dlgPhoto) == QDialog::Accepted;
    // Stays empty when the file dialog is cancelled, which leads to the fallback at the end.
    const QString file = accepted && !dlgPhoto.selectedFiles().isEmpty() ? dlgPhoto.selectedFiles().first() : QString();
    if (!file.isEmpty()) {
        m_picturePath = signaturePicturePath(ProgramFolder, txtDoctor->text(), txtDoctorID->text());
        showPicture(file);
        return;
    }
    // Nothing chosen: shows the picture of the remembered path again, or an empty frame while no
    // path has been set.
    if (m_picturePath.isEmpty())
        imgPhoto->clear();
    else
        showPicture(m_picturePath);
}

void frmDefaultPatho::cmdClose_Click()
{
    close();
}

// Answering true stops the key here, so neither the line edit nor the dialog handles Enter a
// second time. Key_Return is the main key, Key_Enter the one on the keypad.
bool frmDefaultPatho::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtDoctor && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            txtDoctor_Enter();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
