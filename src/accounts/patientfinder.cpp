/*
 * Steers the focus and enabling of a patient-type list and a number box that belong to a window,
 * and fills grids from recordsets. Picking a type, by click or Enter, ends in BeginNumberEntry,
 * which locks the list and opens the box. While load runs, a flag keeps that same path from taking
 * the focus. Search_RegisteredOPD then looks up the box's text and opens the displayer only when
 * rows come back; showRows stands apart and uses none of this state.
 */
#include "accounts/patientfinder.h"
#include "lookup/frmdisplayoutpatient.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/modalrunner.h"
#include "session/formutils.h"
#include "session/modmain.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

namespace lab::accounts {

namespace {

// Enter on the type list begins the number entry as a click does.
class EnterFilter : public QObject {
public:
    EnterFilter(PatientFinder* finder, QObject* parent) : QObject(parent), m_finder(finder) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_finder->BeginNumberEntry();
                // Returning true consumes the key, so the list does not handle Enter a second
                // time.
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    PatientFinder* m_finder;
};

} // namespace

PatientFinder::PatientFinder(QComboBox* patientType, QLineEdit* number, QWidget* window)
    : QObject(window), m_type(patientType), m_number(number), m_window(window)
{
    // The rule maps each key code to its capital, for example 97 ("a") to 65 ("A"); digits have no
    // capital and pass unchanged.
    installKeyRule(m_number, [](int k) { return int(QChar(k).toUpper().unicode()); });
    m_type->installEventFilter(new EnterFilter(this, this));
    // The activated signal comes only from the user's choice, also when the same entry is picked
    // again. Setting the index in code does not send it, which is why load calls BeginNumberEntry
    // itself.
    connect(m_type, qOverload<int>(&QComboBox::activated), this, [this] { BeginNumberEntry(); });
}

void PatientFinder::load(int patientType)
{
    m_loading = true;
    m_type->setCurrentIndex(patientType);
    BeginNumberEntry();
    // This must follow BeginNumberEntry, which has just disabled the list; otherwise the window
    // would open with the type locked.
    m_type->setEnabled(true);
    m_loading = false;
}

void PatientFinder::BeginNumberEntry()
{
    m_type->setEnabled(false);
    m_number->setEnabled(true);
    if (!m_loading)
        m_number->setFocus();
}

bool PatientFinder::Search_RegisteredOPD(bool printMode)
{
    const db::Recordset rs = moduleConnection().call(QStringLiteral("laboratory..sp_Search_SubRegisteredOPD"), {m_number->text()});
    if (rs.isEmpty())
        return false;
    frmDisplayOutPatient list(m_window);
    ShowSelectedItems(&list, 1, 0, 4, 2, 0, 1, QStringLiteral("  FullName       |  BillingDate  |  AdmDate |  Admission#  "),
                      QStringLiteral("Up,Down,PgUp & PgDown Keys to Scroll"), QStringLiteral("3500,1000,1000,1000"), QStringLiteral("600,,,"),
                      QStringLiteral("Registered OPD List"));
    if (printMode)
        modMain().DisplayerPrintMode = true;
    list.setMode(4);
    list.setPrintMode(printMode);
    list.txtSearchStr->setText(m_number->text());
    // The displayer lives on the stack, so its mode and search text are set before this call and
    // it is gone once the function returns.
    ui::runModal(&list);
    return true;
}

void showRows(QTableWidget* grid, const db::Recordset& rows, const QStringList& headings)
{
    const QStringList columns = rows.columns();
    grid->clear();
    // The wider of the two counts wins. With two headings and four columns, the last two take the
    // recordset's names; with more headings than columns, the extra grid columns stay without
    // items.
    grid->setColumnCount(int(qMax(columns.size(), headings.size())));
    QStringList heads = headings;
    for (int c = int(headings.size()); c < columns.size(); ++c)
        heads << columns.at(c);
    grid->setHorizontalHeaderLabels(heads);
    grid->setRowCount(rows.rowCount());
    int r = 0;
    for (const db::Row row : rows) {
        for (int c = 0; c < columns.size(); ++c) {
            bool amount = false;
            // listText also reports through the flag whether the value is an amount, and those
            // cells are aligned right.
            auto* item = new QTableWidgetItem(ui::listText(columns.at(c), row.value(c), &amount));
            if (amount)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The grid takes ownership of the item, so it is not deleted here.
            grid->setItem(r, c, item);
        }
        ++r;
    }
    if (rows.rowCount() > 0)
        grid->setCurrentCell(0, 0);
}

} // namespace lab::accounts
