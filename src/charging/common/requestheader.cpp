/*
 * Switches a window's request header between waiting for an admission and taking a request, and
 * fills in a study account. It works only through the widget pointers in RequestHeaderForm, all of
 * which must be set, since none is checked for null.
 */
#include "charging/common/requestheader.h"
#include "charging/common/entrylookup.h"
#include "charging/common/entrysetup.h"
#include "platform/ui/entrygrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lab::entry {

void enableRequestHeader(const RequestHeaderForm& f)
{
    f.browseDoctor->setEnabled(true);
    f.doctorId->setEnabled(true);
    f.table->setEnabled(true);
    f.grid->show();
    for (QPushButton* b : f.saves)
        b->setEnabled(true);
    f.study->setEnabled(true);
    f.grid->setCurrentCellRC(1, colCode);
}

void clearRequestHeader(const RequestHeaderForm& f)
{
    f.table->setEnabled(false);
    f.grid->hide();
    for (QPushButton* b : f.saves)
        b->setEnabled(false);
    for (QLabel* l : f.patient)
        l->clear();
    f.doctorName->clear();
    f.totalRequests->clear();
    f.batchTotal->setText(QStringLiteral("0.00"));
    f.doctorName->setEnabled(true);
    f.rush->setEnabled(false);
    f.admission->clear();
    f.transplant->setEnabled(false);
    f.dialysis->setEnabled(false);
    // Enabled before it takes the focus, because Qt gives no focus to a disabled widget.
    f.admission->setEnabled(true);
    f.admission->setFocus();
    f.studyId->clear();
    f.studyName->clear();
    f.study->setEnabled(false);
    f.package->hide();
}

bool enterStudyAccount(QLineEdit* id, QLineEdit* name, const QString& text)
{
    const StudyAccount s = SearchStudyAccount(text);
    // An empty company is the sign that nothing was picked; both boxes then keep what they held.
    if (s.company.isEmpty())
        return false;
    id->setText(s.accountNum);
    name->setText(s.company);
    // Setting the text leaves the cursor at its end, which would scroll a long name's beginning
    // out of view.
    name->setCursorPosition(0);
    return true;
}

} // namespace lab::entry
