/*
 * Shows one sample picture, scaled to the window's height, under a title. The constructor only
 * builds the widgets; the title and number the opener stored are read at the first show, when
 * Form_Load fills them in.
 */
#include "formats/frmbuildlabforms_view.h"
#include "formats/sampleprintouts.h"
#include "platform/ui/forms.h"
#include "session/formutils.h"

#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace lab {

frmBuildLabForms_View::frmBuildLabForms_View(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBuildLabForms_View"));
    setWindowTitle(QStringLiteral("View Result Format"));
    auto* layout = new QVBoxLayout(this);
    lblHeader = new QLabel(QStringLiteral("Title"), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader_0"));
    QFont f = lblHeader->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    lblHeader->setFont(f);
    layout->addWidget(lblHeader);
    imgFormat = new QLabel(this);
    imgFormat->setObjectName(QStringLiteral("imgFormat"));
    imgFormat->setAlignment(Qt::AlignCenter);
    imgFormat->setFrameShape(QFrame::Box);
    imgFormat->setMinimumWidth(ui::twips(6000));
    layout->addWidget(imgFormat, 1);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Buttons in a QDialog are auto-default otherwise, and Enter would then press Close.
    cmdClose->setAutoDefault(false);
    layout->addWidget(cmdClose, 0, Qt::AlignRight);
    connect(cmdClose, &QPushButton::clicked, this, &frmBuildLabForms_View::cmdClose_Click);
}

void frmBuildLabForms_View::showEvent(QShowEvent* e)
{
    // Show events come again at each reopening, but loading happens once, so a title or number set
    // later changes nothing unless Form_Load is called directly.
    if (!m_loaded)
        Form_Load();
    QDialog::showEvent(e);
}

void frmBuildLabForms_View::Form_Load()
{
    m_loaded = true;
    lblHeader->setText(m_title);
    resize(width(), ui::twips(8145));
    EmbossHeader(this);
    imgFormat->clear();
    // Zero is also the starting value: with no number set, the frame stays blank, without the
    // message below.
    if (m_code == 0)
        return;
    const QPixmap picture(formats::samplePicturePath(m_code));
    if (picture.isNull()) {
        // The numbers are the opener's; one without a picture says so
        // instead of showing an empty frame.
        imgFormat->setText(QStringLiteral("No sample picture for this format."));
        return;
    }
    // Uses the same 8145 as the resize above, so change both together: 8145 - 1600 leaves about
    // 6545 twips for the picture, whose width follows its proportions.
    const int h = ui::twips(8145) - ui::twips(1600);
    imgFormat->setPixmap(picture.scaledToHeight(h, Qt::SmoothTransformation));
}

void frmBuildLabForms_View::cmdClose_Click() { close(); }

} // namespace lab
