/*
 * Offers two census choices and turns Ok into a database preparation followed by opening and
 * showing the matching report. Both buttons run through cmdDate_Click, which ends in close(), so
 * closeEvent asks for confirmation after Ok as well as after Cancel. Once a close is accepted the
 * window deletes itself, so it must be created with new, and a plain pointer to it must not be
 * used afterwards.
 */
#include "lookup/frminpatientcensus.h"

#include "lookup/corrections.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lab {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
}

frmInPatientCensus::frmInPatientCensus(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmInPatientCensus"));
    setWindowTitle(L("In-Patient Census"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* report = new QGroupBox(L("Report"), this);
    auto* rl = new QVBoxLayout(report);
    optByStation = new QRadioButton(L("Census By Station"), report);
    optByStation->setObjectName(L("optByStation"));
    optByName = new QRadioButton(L("Grand Census (Sorted By Name)"), report);
    optByName->setObjectName(L("optByName"));
    rl->addWidget(optByStation);
    rl->addWidget(optByName);
    layout->addWidget(report);
    optByStation->setChecked(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const char* captions[] = {"&Ok", "&Cancel"};
    for (int i = 0; i < 2; ++i) {
        cmdDate[i] = new QPushButton(QLatin1String(captions[i]), this);
        cmdDate[i]->setObjectName(QStringLiteral("cmdDate_%1").arg(i));
        cmdDate[i]->setAutoDefault(false);
        buttons->addWidget(cmdDate[i]);
        // The lambda copies i, so each button keeps its own index: 0 for Ok, 1 for Cancel.
        connect(cmdDate[i], &QPushButton::clicked, this, [this, i] { cmdDate_Click(i); });
    }
    layout->addLayout(buttons);
    resize(ui::twips(5000), sizeHint().height());
}

void frmInPatientCensus::cmdDate_Click(int index)
{
    if (index == 0 && (optByStation->isChecked() || optByName->isChecked())) {
        const lookup::CensusKind kind = optByStation->isChecked() ? lookup::CensusKind::ByStation : lookup::CensusKind::ByName;
        try {
            // The day text is built once and handed to both prepareCensus and the report, so the
            // two cannot differ. A DbError from any step skips the remaining ones; its message is
            // shown and the window still goes on to close().
            const QString day = lookup::censusDateText(GetServerDate());
            lookup::prepareCensus(*modMain().Connection, kind, day);
            OpenReport(lookup::censusTemplate(kind), L("Patient_Data"), {day});
            ShowReport(true, L("Census By Station"), false);
        } catch (const db::DbError& e) {
            ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        }
    }
    close();
}

void frmInPatientCensus::closeEvent(QCloseEvent* e)
{
    // Answering no keeps the window open for another census. Escape ends up here too, because
    // reject() calls close().
    if (!ui::ask(L("Are you sure you want to exit?"), L("Message"), true, this)) {
        e->ignore();
        return;
    }
    e->accept();
}

} // namespace lab
