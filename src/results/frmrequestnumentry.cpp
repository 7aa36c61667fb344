/*
 * Looks up one request line by its number, shows it and, once the user confirms, deletes its
 * result. LoadRequest fills m_line, showLine copies m_line to the boxes and sets the Delete
 * button, and cmdDelete_Click works from m_line rather than from the boxes, apart from the
 * remarks. A look-up must therefore come before a delete. View Reports is a separate path that
 * takes a date range from a dialog by way of modMain() and opens a report with it.
 */
#include "results/frmrequestnumentry.h"
#include "platform/ui/prompt.h"
#include "reports/frmdateentry.h"
#include "session/modmain.h"
#include "session/reportengine.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lab {

frmRequestNumEntry::frmRequestNumEntry(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRequestNumEntry"));
    setWindowTitle(QStringLiteral("Enter the request number"));
    auto* layout = new QVBoxLayout(this);
    txtRequestNum = new QLineEdit(this);
    txtRequestNum->setObjectName(QStringLiteral("txtRequestNum"));
    layout->addWidget(txtRequestNum);
    auto* form = new QFormLayout;
    // The pointer comes in by reference because the lambda sets the member itself; the form's rows
    // follow the order of the calls.
    const auto box = [&](QLineEdit*& w, const char* name, const char* caption, bool readOnly) {
        w = new QLineEdit(this);
        w->setObjectName(QLatin1String(name));
        w->setReadOnly(readOnly);
        w->setMinimumWidth(320);
        form->addRow(QLatin1String(caption), w);
    };
    box(txtTransdate, "txtTransdate", "Transdate :", true);
    box(txtRefnum, "txtRefnum", "Ref.Num. :", true);
    box(txtPatientName, "txtPatientName", "Name :", true);
    box(txtExam, "txtExam", "Exam :", true);
    box(txtRemarks, "txtRemarks", "Remarks :", false);
    txtRemarks->setText(QStringLiteral("Delete Wrong Result"));
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    cmdDelete = new QPushButton(QStringLiteral("Delete"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdDelete->setEnabled(false);
    cmdViewReports = new QPushButton(QStringLiteral("View Reports"), this);
    cmdViewReports->setObjectName(QStringLiteral("cmdViewReports"));
    cmdCancel = new QPushButton(QStringLiteral("Exit"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdViewReports);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(txtRequestNum, &QLineEdit::returnPressed, this, [this] { txtRequestNum_KeyDown(); });
    // Delete acts only on the line a look-up found: a changed number needs
    // a new look-up first.
    connect(txtRequestNum, &QLineEdit::textEdited, this, [this] {
        // The typed text is trimmed first: with 1001 found, a blank typed after it keeps the line,
        // while 1002 drops it and disables Delete.
        if (m_line.found && txtRequestNum->text().trimmed() != m_line.requestNum) {
            m_line = results::WrongResultLine();
            showLine();
        }
    });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdViewReports, &QPushButton::clicked, this, [this] { cmdViewReports_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmRequestNumEntry::txtRequestNum_KeyDown() { LoadRequest(); }

void frmRequestNumEntry::LoadRequest()
{
    try {
        m_line = results::lookUpRequest(*modMain().Connection, txtRequestNum->text());
    } catch (const db::DbError& e) {
        // A failed query also drops the line of an earlier look-up, so Delete cannot act on it
        // after the error.
        m_line = results::WrongResultLine();
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
    showLine();
    // An empty box gets no message. A found line puts the standard reason back, so remarks typed
    // for an earlier request are not carried over to this one.
    if (!m_line.found && !txtRequestNum->text().trimmed().isEmpty())
        ui::message(QStringLiteral("Request number %1 was not found.").arg(txtRequestNum->text().trimmed()), QStringLiteral("Enter the request number"),
                    ui::Icon::Information, this);
    else if (m_line.found)
        txtRemarks->setText(QStringLiteral("Delete Wrong Result"));
}

void frmRequestNumEntry::showLine()
{
    txtTransdate->setText(m_line.transDate);
    txtExam->setText(m_line.exam);
    txtPatientName->setText(m_line.patientName);
    txtRefnum->setText(m_line.refNum);
    cmdDelete->setEnabled(m_line.found);
}

void frmRequestNumEntry::cmdDelete_Click()
{
    if (!m_line.found)
        return;
    if (!ui::ask(QStringLiteral("Are you sure you want to update ") + m_line.requestNum + QStringLiteral("?"), QStringLiteral("RequestNum Update"), true, this))
        return;
    ModMain& m = modMain();
    try {
        // With no current user, an empty employee code is passed.
        results::deleteWrongResult(*m.Connection, m_line, txtRemarks->text(), m.CurrentUser ? m.CurrentUser->Employeecode() : QString());
    } catch (const db::DbError& e) {
        // The window stays open and m_line is kept, so the user can press Delete again.
        ui::message(e.description(), QStringLiteral("Save Error"), ui::Icon::Exclamation, this);
        return;
    }
    ui::message(QStringLiteral("Request already updated. You can now enter new result."), QStringLiteral("Update Successful"), ui::Icon::Information, this);
    accept();
}

void frmRequestNumEntry::cmdViewReports_Click()
{
    ModMain& m = modMain();
    {
        // The block destroys the date dialog before the report opens; its answer is read
        // afterwards from modMain().
        frmDateEntry d(this);
        d.lblTitle->setText(QStringLiteral("Remarks for Deleted Results"));
        d.ShowModal();
    }
    // The start date field doubles as the cancel signal, so it must be tested before it is passed
    // on as a report parameter.
    if (m.ReportStartDate == QLatin1String("CANCEL"))
        return;
    // The parameters go by position: start date, end date, hospital name, hospital address.
    OpenReport(QCoreApplication::applicationDirPath() + QStringLiteral("\\FinishedResults.RPT"), QStringLiteral("Laboratory"),
               {m.ReportStartDate, m.ReportEndDate, m.HospitalName, m.HospitalAddress});
    ShowReport(false, QStringLiteral("List of Finished Results"), false);
}

} // namespace lab
