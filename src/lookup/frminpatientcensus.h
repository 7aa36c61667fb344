#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace lab {

// Prints today's in-patient census, by nursing station or as one list of all
// admitted patients sorted by name. Opened without waiting for it (modeless).
class frmInPatientCensus : public QDialog {
    Q_OBJECT
public:
    explicit frmInPatientCensus(QWidget* parent = nullptr);

    QRadioButton* optByStation = nullptr;
    QRadioButton* optByName = nullptr;
    QPushButton* cmdDate[2] = {nullptr, nullptr};

    void cmdDate_Click(int index);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override { close(); }
};

} // namespace lab
