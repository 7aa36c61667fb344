#pragma once

// The patient-number entry that the ledger and the charge-slip re-printing
// windows share: the patient-type list, the number box with its loading
// flag, BeginNumberEntry and the registered out-patient list.

#include "platform/db/recordset.h"

#include <QObject>

class QComboBox;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace lab::accounts {

class PatientFinder : public QObject {
    Q_OBJECT
public:
    // Wires the list and the box: a click or Enter on an entry of the list
    // begins the number entry; every typed letter becomes a capital.
    PatientFinder(QComboBox* patientType, QLineEdit* number, QWidget* window);

    // Selects the patient type while the window loads: the number entry
    // begins without moving the focus; the list is enabled again after.
    void load(int patientType);
    // Disables the type list and hands the number box the focus (not while
    // loading).
    void BeginNumberEntry();
    bool loading() const { return m_loading; }

    // The registered out-patients matching the number box's text, in the
    // out-patient displayer, which writes a pick back into the window (the
    // re-printing window when printMode). False when none is registered.
    bool Search_RegisteredOPD(bool printMode);

private:
    QComboBox* m_type;
    QLineEdit* m_number;
    QWidget* m_window;
    bool m_loading = false;
};

// Shows the rows in the grid, a grid row for each and a column for each of
// their columns in order, headed by the headings given and then by the
// columns' own names; the first row becomes current.
void showRows(QTableWidget* grid, const db::Recordset& rows, const QStringList& headings = {});

} // namespace lab::accounts
