#pragma once

#include <QDialog>

class QComboBox;
#include <QLineEdit>
class QPushButton;

namespace lab {

// Registers a new walk-in (cash) patient. Sets modMain().PatientPicked: true
// after a save, false after Exit. When it closes, the patient picker lists
// the patients under the typed last name, so that a picker that opened it
// shows the new patient at once.
class frmRegisterOPD : public QDialog {
    Q_OBJECT
public:
    explicit frmRegisterOPD(QWidget* parent = nullptr);

    // 0 last, 1 first, 2 middle, 3 house and street, 4 purok,
    // 5 town/province (the address look-up's display), 6 age.
    QLineEdit* txtOPD[7] = {};
    QLineEdit* txtBirth = nullptr;
    QComboBox* cboSex = nullptr;
    QComboBox* cboCivilStatus = nullptr;
    QPushButton* cmdTown = nullptr;
    QPushButton* cmdOPD[2] = {};  // 0 save, 1 exit

    // The zip code of the address chosen in this window (empty until one is).
    const QString& ZipCode() const { return m_zipCode; }
    bool Unsaved() const { return m_unsaved; }

    void cmdOPD_Click(int index);
    void cmdTown_Click() { addressLookup(QString(), false); }
    void txtTown_Enter() { addressLookup(txtOPD[5]->text(), true); }
    void txtBirth_Enter();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void addressLookup(const QString& text, bool fromEnter);
    void save();
    QString m_zipCode;
    bool m_unsaved = false;
};

} // namespace lab
