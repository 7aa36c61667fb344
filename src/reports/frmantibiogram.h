#pragma once

// "Date Entry" of the antibiogram generation report: an organism and a
// specimen (the microbiology interpretation texts of the final report and of
// the specimen, as stored: inactive ones and repeats too), a start and an
// end date with their time of day, and Ok, which prints the antibiogram and
// leaves the dialog open for the next one; only Cancel closes it.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;

namespace lab {

class frmAntiBiogram : public QDialog {
    Q_OBJECT
public:
    // Loads both lists (a list whose query fails is said so and stays
    // empty) and sets the pickers to the server's date, 12:00 AM and
    // 11:59 PM.
    explicit frmAntiBiogram(QWidget* parent = nullptr);

    QLabel* lblTitle;
    QComboBox* cmbOrganism;
    QComboBox* cmbSpecimen;
    QDateTimeEdit* dtStart;
    QDateTimeEdit* dtEnd;
    QPushButton* cmdDate_0;  // "&Ok"
    QPushButton* cmdDate_1;  // "&Cancel"

    // The six values of the report, in its order: start, end (both
    // "MM/dd/yyyy hh:mm AM"), hospital name and address, specimen, organism.
    QVariantList reportValues() const;

    // Ok (index 0) prints; Cancel (index 1) closes.
    void cmdDate_Click(int index);

private:
    void Form_Load();
    void LoadList(QComboBox* list, int criterion);
};

} // namespace lab
