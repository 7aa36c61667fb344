/*
 * Shows and edits the culture result of one request: a combo box per report part, the organism,
 * and a grid of antibiotic readings. The constructor fills the widgets from the database and ends
 * by taking a snapshot of them through values(). The same flat list from values() serves both for
 * spotting changes and as the arguments of the save. A save takes two steps, store() within the
 * caller's transaction and stored() after the commit, so a rollback leaves the screen still
 * counted as changed.
 */
#include "suite/cultureentry.h"
#include "databases/cultures.h"
#include "platform/ui/prompt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace lab::suite {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

// The constructor runs its own queries within this try, so a failure while filling the widgets
// also ends as a message and null. A caller sees the same null for a line that is not a culture,
// only without the message.
CultureEntry* CultureEntry::forLine(db::ConnectionPtr c, const QString& requestNum, QWidget* parent)
{
    try {
        const db::Recordset line = c->query(L("SELECT ItemID FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {requestNum.trimmed().toLongLong()});
        if (line.isEmpty() || !databases::isCultureExam(*c, line.first().text(L("ItemID"))))
            return nullptr;
        return new CultureEntry(c, requestNum, line.first().text(L("ItemID")).trimmed(), parent);
    } catch (const db::DbError& e) {
        ui::message(e.description(), L("Result Entry"), ui::Icon::Exclamation, parent);
        return nullptr;
    }
}

CultureEntry::CultureEntry(db::ConnectionPtr c, const QString& requestNum, const QString& examId, QWidget* parent)
    : QGroupBox(L("Culture"), parent), m_c(std::move(c)), m_requestNum(requestNum.trimmed())
{
    setObjectName(L("fraCulture"));
    auto* row = new QHBoxLayout(this);
    auto* form = new QFormLayout;
    row->addLayout(form, 3);
    const db::Recordset stored = m_c->call(L("LABORATORY..Lab_CultureResult_Get"), {m_requestNum});
    // A request with no saved culture yields no row, and each column then reads as empty text.
    const auto storedText = [&](const char* column) { return stored.isEmpty() ? QString() : stored.first().text(L(column)).trimmed(); };
    for (const databases::CulturePart& part : databases::cultureParts()) {
        auto* box = new QComboBox(this);
        box->setObjectName(L("cbo") + L(part.column));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        for (const db::Row r : m_c->query(L("SELECT Interpretation FROM LABORATORY..tbLab_BuildInterpretations WHERE ExamID = ? "
                                            "AND Criteria1 = ? AND Active = '1' ORDER BY Code"),
                                          {examId, part.criterion}))
            box->addItem(r.text(L("Interpretation")).trimmed());
        // The box is editable, so a stored text that is no longer among the offered ones still
        // shows.
        box->setCurrentText(storedText(part.column));
        // Adding the first item to an empty combo box makes it current. Index -1 undoes that, so
        // that an unfilled part does not start out on the first offered text.
        if (storedText(part.column).isEmpty())
            box->setCurrentIndex(-1);
        form->addRow(L(part.caption), box);
        cboParts << box;
    }
    cboOrganism = new QComboBox(this);
    cboOrganism->setObjectName(L("cboOrganism"));
    // The blank entry with an empty code stands for no organism, and it must stay at index 0 for
    // the fallback below.
    cboOrganism->addItem(QString(), QString());
    const QString organism = storedText("OrganismCode");
    // The second condition keeps the stored organism in the list even when its status is no longer
    // A.
    for (const db::Row r : m_c->query(L("SELECT Code, Description FROM BUILD_FILE..tbCoBacteria WHERE Status = 'A' OR Code = ? "
                                        "ORDER BY Description"),
                                      {organism}))
        cboOrganism->addItem(r.text(L("Description")).trimmed(), r.text(L("Code")).trimmed());
    // findData gives -1 for a code that is not listed, and max(0, -1) = 0 then selects the blank
    // entry.
    cboOrganism->setCurrentIndex(std::max(0, cboOrganism->findData(organism)));
    form->addRow(L("Organism Isolated"), cboOrganism);

    // Keyed by upper-case code, so that the lookups below match whatever the case in either table.
    QHash<QString, QString> readings;
    for (const db::Row r : m_c->query(L("SELECT AntibioticCode, Reading FROM LABORATORY..tbLabCultureSensitivity WHERE RequestNum = ?"),
                                      {m_requestNum.toLongLong()}))
        readings.insert(r.text(L("AntibioticCode")).trimmed().toUpper(), r.text(L("Reading")).trimmed());
    const db::Recordset antibiotics = m_c->query(L("SELECT Code, Description, Status FROM BUILD_FILE..tbCoAntibiotic ORDER BY Description"));
    grdAntibiotics = new QTableWidget(0, 2, this);
    grdAntibiotics->setObjectName(L("grdAntibiotics"));
    grdAntibiotics->setHorizontalHeaderLabels({L("Antibiotic"), L("Reading (S, I, R)")});
    grdAntibiotics->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (const db::Row r : antibiotics) {
        const QString code = r.text(L("Code")).trimmed();
        // An antibiotic whose status is not A is listed only if this request already has a reading
        // for it; otherwise that reading would drop out of the next save.
        if (r.text(L("Status")).trimmed().toUpper() != L("A") && !readings.contains(code.toUpper()))
            continue;
        const int at = grdAntibiotics->rowCount();
        grdAntibiotics->insertRow(at);
        auto* name = new QTableWidgetItem(r.text(L("Description")).trimmed());
        // The code rides on the name cell, where values() picks it up for the save.
        name->setData(Qt::UserRole, code);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        grdAntibiotics->setItem(at, 0, name);
        grdAntibiotics->setItem(at, 1, new QTableWidgetItem(readings.value(code.toUpper())));
    }
    row->addWidget(grdAntibiotics, 2);
    // Taken from the widgets and not from the rows read, so that trimming and upper-casing do not
    // count as changes: a stored "s" gives "S" both here and in later comparisons.
    m_saved = values();
}

// The order is fixed, since store() passes the list on as arguments: the part texts, the organism
// code, then a code and reading pair for each antibiotic that has a reading. With six parts and
// two readings that makes 6 + 1 + 4 = 11 values. Clearing a reading removes its pair, which
// changed() sees as a difference.
QVariantList CultureEntry::values() const
{
    QVariantList v;
    for (QComboBox* b : cboParts)
        v << b->currentText().trimmed();
    v << cboOrganism->currentData().toString();
    for (int i = 0; i < grdAntibiotics->rowCount(); ++i) {
        const QString reading = grdAntibiotics->item(i, 1) ? grdAntibiotics->item(i, 1)->text().trimmed().toUpper() : QString();
        if (!reading.isEmpty())
            v << grdAntibiotics->item(i, 0)->data(Qt::UserRole).toString() << reading;
    }
    return v;
}

void CultureEntry::store(const QString& employee)
{
    const QVariantList v = values();
    m_c->call(L("LABORATORY..Lab_CultureResult_Save"), QVariantList{m_requestNum, employee} + v);
    // Reached only if the call did not throw. m_saved stays as it is, because the caller may still
    // roll back.
    m_storing = v;
}

CultureEntry* cultureIn(QWidget* window) { return window->findChild<CultureEntry*>(); }

bool cultureChangedIn(const QWidget* window)
{
    // findChild searches nested widgets too, so the culture part may sit at any depth in the
    // window.
    const auto* k = window->findChild<CultureEntry*>();
    return k && k->changed();
}

} // namespace lab::suite
