#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace lab {

// The older editor of three small code lists: ova and parasites,
// antibiotics and amoeba. Entries arrive from the older code browser, which
// its browse buttons open; nothing else opens this window.
class frmLABCodes : public QDialog {
    Q_OBJECT
public:
    explicit frmLABCodes(QWidget* parent = nullptr);

    QTreeWidget* TreeView1 = nullptr;
    QTabWidget* tabLABCodes = nullptr;
    QLineEdit* txtOva[3] = {};         // code, description, classification (never shown)
    QLineEdit* txtAntibiotic[2] = {};  // code, antibiotic
    QLineEdit* txtAmoeba[2] = {};      // code, description
    QRadioButton* optOvaRecStat[2] = {};         // Active, Inactive
    QRadioButton* optAntibioticRecStat[2] = {};
    QRadioButton* optRecordStatus[2] = {};
    QPushButton* cmdSaveOva = nullptr;
    QPushButton* cmdCancelOva = nullptr;
    QPushButton* cmdSaveAntibiotics = nullptr;
    QPushButton* cmdCancelAntibiotics = nullptr;
    QPushButton* cmdSaveAmoeba = nullptr;
    QPushButton* cmdCancelAmoeba = nullptr;
    QPushButton* cmdBrowse[3] = {};
    QPushButton* cmdLABCodes = nullptr;  // "E&xit"

    // Whether the tab's entry is a new one (set by the browser's add and
    // edit), so that its save takes a fresh code.
    bool NewEntry[3] = {false, false, false};

    void cmdBrowse_Click(int index);
    void Save(int tab);
    void Cancel(int tab);
    QLineEdit* codeBox(int tab) const;
    QLineEdit* descriptionBox(int tab) const;
    QRadioButton* statusOption(int tab, int index) const;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void disableCodeBoxes();
};

} // namespace lab
